// Marks drawn as points of a size of their own (the paste's ghost heights, the merge conflict
// marks) leave GL's point size as they found it: the brush footprint drawn after them keeps
// the size the zoom chose, instead of shrinking to one pixel until the next zoom.
#include "landscape/LandscapeBuilder.h"
#include "render/ConflictMarks.h"
#include "render/GroundMarks.h"
#include "support/GlTest.h"
#include "support/LandscapeFixtures.h"

#include <GL/gl.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

class MarkPointsGl : public GlTest {};

}  // namespace

TEST_F(MarkPointsGl, MarksDrawnAsPointsLeaveThePointSizeAsTheyFoundIt)
{
    LandscapeBuilder builder(1, 1, 0);
    builder.setMapEntry(0, 0, 1);
    LandscapeFile file;
    loadOrFail(file, builder);
    const std::unique_ptr<BlockGeometry> geometry = deriveAll(file);
    GroundMarks marks;
    marks.ghost = {geometry->vertexPositions[0][0], geometry->vertexPositions[0][1]};
    const std::vector<ConflictMark> conflicts = {{0, 0, ConflictMark::Holds::Ours}};

    const std::pair<const char*, std::function<void()>> draws[] = {
        {"ghost heights", [&] { drawGroundMarks(marks); }},
        {"conflict marks", [&] { drawConflictMarks(*geometry, conflicts); }},
    };
    for (const auto& [name, draw] : draws) {
        SCOPED_TRACE(name);
        glPointSize(7.0f);
        draw();
        GLfloat size = 0.0f;
        glGetFloatv(GL_POINT_SIZE, &size);
        EXPECT_EQ(size, 7.0f);
    }
    glPointSize(1.0f);
}
