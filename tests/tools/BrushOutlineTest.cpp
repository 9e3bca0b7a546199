#include "ToolsFixture.h"
#include "tools/BrushOutline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two blocks side by side, the ground rising along x: every outline point lies at the radius
// from the centre in plan, on the ground as the triangles build it; points past the landscape
// have no block.
TEST(BrushOutlineTest, LiesOnTheGroundAtTheRadiusAndBreaksOffTheLandscape)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 0}, {1, 0, 0}});
    for (const int record : {0, 1})
        for (int k = 0; k < kCellsPerBlock; ++k)
            builder.block(record).cells[k].height = static_cast<uint16_t>(100 + 8 * (k % kCellsPerSide) + 128 * record);
    const auto state = loadLandscape(builder);
    ASSERT_TRUE(state);
    const BlockGeometry& g = state->geometry;
    // The ground height straight from the build: x = -17 i - 272 a, so height 100 + 8 i + 128 a
    // = 100 - 8 x / 17 on both blocks.
    const auto expected = [](float x) { return 100.0f - 8.0f * x / 17.0f; };

    const Vec3 centre{-272.0f, 0.0f, -136.0f};  // on the seam of the two blocks
    BrushOutline outline;
    brushOutline(g, centre, 100.0f, outline);
    for (int k = 0; k < kOutlinePoints; ++k) {
        const Vec3& p = outline.points[k];
        EXPECT_NEAR(std::hypot(p.x - centre.x, p.z - centre.z), 100.0f, 1e-2f) << k;
        ASSERT_GE(outline.blocks[k], 0) << k;
        EXPECT_NEAR(p.y, expected(p.x), 1e-2f) << k;
    }

    // A radius past the blocks' far side (z below -272) and their near side (z above 0).
    brushOutline(g, centre, 200.0f, outline);
    int off = 0;
    for (int k = 0; k < kOutlinePoints; ++k) {
        const Vec3& p = outline.points[k];
        const bool onBlocks = p.z < 0.0f && p.z > -272.0f && p.x < 0.0f && p.x > -544.0f;
        if (!onBlocks) {
            ++off;
            EXPECT_EQ(outline.blocks[k], -1) << k;
        } else if (outline.blocks[k] >= 0) {
            EXPECT_NEAR(p.y, expected(p.x), 1e-2f) << k;
        }
    }
    EXPECT_GT(off, 0);
}

}  // namespace
