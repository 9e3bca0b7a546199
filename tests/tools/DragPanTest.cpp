#include "ToolsFixture.h"
#include "tools/DragPan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// On uneven ground, for both diagonals and both halves of a square, the hit point's plan
// position is the barycentric point of the triangle and its height that of the reference
// corner (first for one diagonal, second for the other).
TEST(DragHitPointTest, PlanPositionOfTheHitAndReferenceHeight)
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
        const Vec3& reference = tri.diagonalFlag == 0 ? v0 : v1;
        for (const auto& w : weights) {
            SCOPED_TRACE(testing::Message() << "triangle " << t << ", u " << w[0] << ", v " << w[1]);
            const float u = w[0];
            const float v = w[1];
            const Vec3 h = dragHitPoint(g, 0, t, u, v);
            EXPECT_NEAR(h.x, (1 - u - v) * v0.x + u * v1.x + v * v2.x, 1e-3f);
            EXPECT_NEAR(h.z, (1 - u - v) * v0.z + u * v1.z + v * v2.z, 1e-3f);
            EXPECT_EQ(h.y, reference.y);
        }
    }
}

TEST(PanTowardsTest, StepsAndRegrab)
{
    struct {
        const char* name;
        Vec3 hit, anchor;
        float panX, panZ;  // expected change
        bool regrab;
    } cases[] = {
        {"beyond 17 units: 25", {30, 0, 0}, {0, 0, 0}, 25, 0, false},
        {"beyond 1 unit: 2", {0, 0, -10}, {0, 0, 0}, 0, -2, false},
        {"exactly 17 units: 2", {17, 0, 0}, {0, 0, 0}, 2, 0, false},
        {"within 1 unit: none", {0.5f, 0, 0.5f}, {0, 0, 0}, 0, 0, false},
        {"exactly 1 unit: none", {5, 0, 1}, {5, 0, 0}, 0, 0, false},
        {"on the anchor: none", {7, 3, 7}, {7, 3, 7}, 0, 0, false},
        {"exactly 100 units: no re-grab", {0, 0, 100}, {0, 0, 0}, 0, 25, false},
        {"beyond 100 units: re-grab after the step", {-150, 0, 0}, {0, 0, 0}, -25, 0, true},
        {"on a slope the horizontal step is shorter", {30, 40, 0}, {0, 0, 0}, 15, 0, false},
        {"from an anchor away from the origin", {1000, 0, 1000}, {1000, 0, 1020}, 0, -25, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 anchor = c.anchor;
        float panX = 4600;
        float panZ = 4400;
        panTowards(c.hit, anchor, panX, panZ);
        EXPECT_NEAR(panX - 4600, c.panX, 1e-3f);
        EXPECT_NEAR(panZ - 4400, c.panZ, 1e-3f);
        const Vec3 expectedAnchor = c.regrab ? c.hit : c.anchor;
        EXPECT_EQ(anchor.x, expectedAnchor.x);
        EXPECT_EQ(anchor.y, expectedAnchor.y);
        EXPECT_EQ(anchor.z, expectedAnchor.z);
    }
}

// With the cursor held still, the world point under it moves against the pan. The first
// frame grabs and steps 25 toward the point, the second steps back, then the view rests.
TEST(PanTowardsTest, StillCursorStepsOnceAndBack)
{
    const Vec3 ground{-3000, 10, -2000};  // under the cursor at zero pan
    Vec3 anchor{};
    float panX = 0;
    float panZ = 0;
    const float length = std::sqrt(3000.0f * 3000.0f + 10.0f * 10.0f + 2000.0f * 2000.0f);
    const float expectedX[] = {-25 * 3000 / length, 0, 0, 0};
    const float expectedZ[] = {-25 * 2000 / length, 0, 0, 0};
    for (int frame = 0; frame < 4; ++frame) {
        const Vec3 hit{ground.x - panX, ground.y, ground.z - panZ};
        panTowards(hit, anchor, panX, panZ);
        EXPECT_NEAR(panX, expectedX[frame], 1e-3f) << "frame " << frame;
        EXPECT_NEAR(panZ, expectedZ[frame], 1e-3f) << "frame " << frame;
    }
}

}  // namespace
