#include "ToolsFixture.h"
#include "support/GlTest.h"
#include "render/GlMatrices.h"
#include "tools/Picking.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {

constexpr float kCell = 17.0f;

struct CameraCase {
    const char* name;
    float pitch, yaw, panX, panZ;
    int column, row;  // map square of the expected block
    int triangle;
    float u, v;
};

// The view centre's ray under the frame camera (distance -2000) meets level ground at
// (-panX, -(100 - panZ)) for pitch 0 and yaw 0, at (-panX, 50 sqrt 2 - panZ) looking straight
// down (pitch 45), and at (-100 - panX, -panZ) for pitch 0 and yaw 90.
const CameraCase cameraCases[] = {
    // (-328, -346): block (1, 1), square (3, 4) at (5, 6) units into it; diagonal (i, j) to
    // (i + 1, j + 1), so the upper triangle 2q + 1 with u = 5/17, v = 1 - 6/17.
    {"straight down", 45, 0, 328, 346 + 50 * std::sqrt(2.0f), 1, 1, 105, 5 / kCell, 11 / kCell},
    // (-396, -40): block (1, 0), square (7, 2) at (5, 6), whose cell has the other diagonal:
    // triangle 2q = (k, k + 17, k + 1) with u = 6/17, v = 5/17.
    {"oblique", 0, 0, 396, 140, 1, 0, 228, 6 / kCell, 5 / kCell},
    // (-56, -74): block (0, 0), square (3, 4) at (5, 6).
    {"oblique, turned 90 degrees", 0, 90, -44, 74, 0, 0, 105, 5 / kCell, 11 / kCell},
};

class PickingGlTest : public GlTest {};

TEST_F(PickingGlTest, FrameCameraPicksTheBlockTriangleAndPointUnderTheCursor)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    builder.block(1).cells[cellIndex(7, 2)].attributes |= kDiagonalBit;
    const auto state = loadLandscape(builder);
    ASSERT_TRUE(state);

    for (const CameraCase& c : cameraCases) {
        SCOPED_TRACE(c.name);
        setFrameCamera(-2000.0f, c.pitch, c.yaw, c.panX, c.panZ);
        PickResult pick;
        pickLandscape(state->geometry, mouseRayFromGl(320, 240, kWidth, kHeight), pick);
        ASSERT_GE(pick.hitCount, 1);
        EXPECT_EQ(pick.hitBlocks[0], blockAt(*state, c.column, c.row));
        EXPECT_EQ(pick.hitTriangles[0], c.triangle);
        EXPECT_NEAR(pick.pickU, c.u, 1e-3f);
        EXPECT_NEAR(pick.pickV, c.v, 1e-3f);
    }
}

// The ray from a client pixel agrees with GLU's unprojection of the same pixel (window y
// runs upward there): origin + direction is the point on the near plane (1 unit in front
// of the eye) and origin + 10000 direction the point on the far plane.
TEST_F(PickingGlTest, MouseRayMatchesUnprojection)
{
    setFrameCamera(-1500.0f, 20.0f, 33.0f, 4600.0f, 4400.0f);
    double modelview[16];
    double projection[16];
    int viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);

    const float pixels[][2] = {{0, 0}, {639, 479}, {320, 240}, {17, 400}, {600, 31}};
    for (const auto& pixel : pixels) {
        SCOPED_TRACE(testing::Message() << "pixel " << pixel[0] << ", " << pixel[1]);
        const Ray ray = mouseRayFromGl(pixel[0], pixel[1], kWidth, kHeight);
        for (const double depth : {0.0, 1.0}) {
            double x, y, z;
            ASSERT_TRUE(gluUnProject(pixel[0], kHeight - pixel[1], depth, modelview, projection,
                                     viewport, &x, &y, &z));
            const float scale = depth == 0.0 ? 1.0f : 10000.0f;
            const double tolerance = depth == 0.0 ? 0.01 : 5.0;
            EXPECT_NEAR(ray.origin.x + scale * ray.direction.x, x, tolerance);
            EXPECT_NEAR(ray.origin.y + scale * ray.direction.y, y, tolerance);
            EXPECT_NEAR(ray.origin.z + scale * ray.direction.z, z, tolerance);
        }
    }
}

}  // namespace
