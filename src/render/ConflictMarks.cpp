/*
 * Draws each mark as a 6-pixel point at its block's vertex, coloured by the side the sample holds
 * and raised by a fixed lift plus, when `detail` is given, the drawn error of that mark's block.
 * Lighting and texturing are left off afterwards.
 */
#include "render/ConflictMarks.h"

#include "landscape/BlockGeometry.h"
#include "render/TerrainDetail.h"

#include <GL/gl.h>

void drawConflictMarks(const BlockGeometry& geometry, const std::vector<ConflictMark>& marks,
                       const TerrainDetail* detail)
{
    if (marks.empty())
        return;
    constexpr float kLift = 1.5f;
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // The footprint's points keep the size the zoom chose for them.
    glPushAttrib(GL_POINT_BIT);
    glPointSize(6.0f);
    glBegin(GL_POINTS);
    for (const ConflictMark& mark : marks) {
        switch (mark.holds) {
        case ConflictMark::Holds::Ours: glColor3f(1.0f, 0.55f, 0.1f); break;
        case ConflictMark::Holds::Theirs: glColor3f(0.1f, 0.85f, 1.0f); break;
        case ConflictMark::Holds::Neither: glColor3f(1.0f, 0.2f, 0.9f); break;
        }
        const Vec3& p = geometry.vertexPositions[mark.block][mark.vertex];
        // A block drawn with error 3 puts its mark 4.5 above the stored vertex; with no detail
        // every mark sits 1.5 above.
        const float lift = kLift + (detail ? detail->drawnError(mark.block) : 0.0f);
        glVertex3f(p.x, p.y + lift, p.z);
    }
    glEnd();
    glPopAttrib();
}
