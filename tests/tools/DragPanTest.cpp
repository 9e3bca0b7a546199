#include "ToolsFixture.h"
#include "tools/DragPan.h"

#include <gtest/gtest.h>

namespace {

// On uneven ground, for both diagonals and both halves of a square, the hit point is the
// barycentric point of the triangle, height included.
TEST(GroundHitPointTest, BarycentricPointOfTheTriangle)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 0}});
    for (int k = 0; k < kCellsPerBlock; ++k)
        builder.block(0).cells[k].height = static_cast<uint16_t>(3 * k % 41);
    builder.block(0).cells[cellIndex(4, 6)].attributes |= kDiagonalBit;
    const auto state = loadLandscape(builder);
    ASSERT_TRUE(state);
    const BlockGeometry& g = state->geometry;

    const int q = 16 * 4 + 6;  // square (4, 6) has the other diagonal, square (5, 6) the usual one
    const int triangles[] = {2 * q, 2 * q + 1, 2 * (q + 16), 2 * (q + 16) + 1};
    const float weights[][2] = {{0.2f, 0.3f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.45f, 0.55f}};
    for (const int t : triangles) {
        const BlockTriangle& tri = g.blockTriangles[0][t];
        const Vec3& v0 = g.vertexPositions[0][tri.first];
        const Vec3& v1 = g.vertexPositions[0][tri.second];
        const Vec3& v2 = g.vertexPositions[0][tri.third];
        for (const auto& w : weights) {
            SCOPED_TRACE(testing::Message() << "triangle " << t << ", u " << w[0] << ", v " << w[1]);
            const float u = w[0];
            const float v = w[1];
            const Vec3 h = groundHitPoint(g, 0, t, u, v);
            EXPECT_NEAR(h.x, (1 - u - v) * v0.x + u * v1.x + v * v2.x, 1e-3f);
            EXPECT_NEAR(h.y, (1 - u - v) * v0.y + u * v1.y + v * v2.y, 1e-3f);
            EXPECT_NEAR(h.z, (1 - u - v) * v0.z + u * v1.z + v * v2.z, 1e-3f);
        }
    }
}

// The pan moves the grabbed point to where the ray meets the grabbed point's level; a ray
// that never gets there in front of the eye leaves the pan alone.
TEST(PanToHoldTest, GrabbedPointGoesOntoTheRay)
{
    const Vec3 grabbed{100, 50, 200};
    struct {
        const char* name;
        Ray ray;
        bool held;
        float panX, panZ;  // expected change
    } cases[] = {
        {"straight down onto the grabbed point", {{100, 500, 200}, {0, -1, 0}}, true, 0, 0},
        {"straight down beside it", {{130, 500, 160}, {0, -2, 0}}, true, 30, -40},
        {"slanting: met at the grabbed level, not at zero", {{0, 150, 0}, {1, -1, 1}}, true, 0, -100},
        {"from below, looking up", {{100, -50, 200}, {0, 1, 0}}, true, 0, 0},
        {"level ray: never meets", {{0, 150, 0}, {1, 0, 0}}, false, 0, 0},
        {"above the horizon: met behind the eye", {{0, 150, 0}, {1, 0.5f, 0}}, false, 0, 0},
        {"so flat the pan is not finite", {{0, 150, 0}, {3e38f, -1e-30f, 0}}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float panX = 4600;
        float panZ = 4400;
        EXPECT_EQ(panToHold(grabbed, c.ray, panX, panZ), c.held);
        EXPECT_NEAR(panX - 4600, c.panX, 1e-3f);
        EXPECT_NEAR(panZ - 4400, c.panZ, 1e-3f);
    }
}

}  // namespace
