#include "ToolsFixture.h"
#include "tools/Picking.h"

#include <gtest/gtest.h>

namespace {

constexpr float kCell = 17.0f;

struct PickCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    int hitCount;
    int triangle;  // chosen hit, checked when hitCount > 0
    float u, v;
};

// One block at map (0, 0), level at height 0 except a 100-unit peak at cell (8, 8) that
// makes its box 100 units tall. Every square has the diagonal from (i, j) to (i + 1, j + 1):
// square (i, j) holds triangles t = 2q: (k + 1, k, k + 18) and 2q + 1: (k + 17, k + 18, k)
// with q = 16 i + j, k = i + 17 j.
const PickCase pickCases[] = {
    // (-42.5, -93.5) lies on the diagonal of square (2, 5): both of its triangles are hit,
    // their first vertices are equally far, and the first recorded (t = 74) wins.
    {"tie on a shared edge keeps the earlier hit", {-42.5f, 300, -93.5f}, {0, -1, 0}, 2, 74, 0.5f, 0.5f},
    // The same point seen from above vertex k + 17: triangle 75's first vertex is nearer,
    // though it was recorded second and both hits have the same t.
    {"nearest first vertex wins over recording order", {-34, 300, -102}, {-8.5f, -300, 8.5f}, 2, 75, 0.5f, 0.5f},
    {"looking up from below hits nothing", {-40, -100, -90}, {0, 1, 0}, 0, 0, 0, 0},
    {"above the box", {-200, 300, -195}, {0, -1, 0}, 1, 374, 4 / kCell, 8 / kCell},
    // Inside the box the faces ahead are seen from behind, but the top face behind the
    // origin faces the ray and hits count at any t, so the terrain below is still found.
    {"from inside the box", {-200, 50, -195}, {0, -1, 0}, 1, 374, 4 / kCell, 8 / kCell},
    {"beside the landscape", {100, 300, 100}, {0, -1, 0}, 0, 0, 0, 0},
    // Every hit is farther than ten million units; the nearest is still chosen.
    {"camera beyond ten million units", {-40, 2.0e7f, -90}, {0, -1, 0}, 1, 74, 11 / kCell, 5 / kCell},
};

TEST(PickLandscapeTest, Cases)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 0}});
    builder.block(0).cells[cellIndex(8, 8)].height = 100;
    const auto state = loadLandscape(builder);
    ASSERT_TRUE(state);

    for (const PickCase& c : pickCases) {
        SCOPED_TRACE(c.name);
        PickResult pick;
        pick.hitCount = 99;
        pickLandscape(state->geometry, {c.origin, c.direction}, pick);
        ASSERT_EQ(pick.hitCount, c.hitCount);
        if (c.hitCount == 0)
            continue;
        EXPECT_EQ(pick.hitBlocks[0], 0);
        EXPECT_EQ(pick.hitTriangles[0], c.triangle);
        EXPECT_NEAR(pick.pickU, c.u, 1e-5f);
        EXPECT_NEAR(pick.pickV, c.v, 1e-5f);
    }
}

// Twenty level layers stacked 10 units apart over the same ground: a vertical ray hits each
// once. The lists keep the first 16 hits, and the nearest (the top layer, found 20th) is
// still the one chosen.
TEST(PickLandscapeTest, MoreHitsThanTheListsHold)
{
    const auto state = loadLandscape(toolsLandscape({{0, 0, 0}}));
    ASSERT_TRUE(state);
    BlockGeometry& g = state->geometry;
    constexpr int kLayers = 20;
    for (int b = 1; b < kLayers; ++b) {
        for (int k = 0; k < kCellsPerBlock; ++k) {
            g.vertexPositions[b][k] = g.vertexPositions[0][k];
            g.vertexPositions[b][k].y += 10.0f * b;
        }
        for (int t = 0; t < kTrianglesPerBlock; ++t)
            g.blockTriangles[b][t] = g.blockTriangles[0][t];
        for (int k = 0; k < 8; ++k) {
            g.blockBoxCorners[b][k] = g.blockBoxCorners[0][k];
            g.blockBoxCorners[b][k].y += 10.0f * b;
        }
        for (int k = 0; k < 12; ++k)
            g.blockBoxTriangles[b][k] = g.blockBoxTriangles[0][k];
    }
    g.blockCount = kLayers;

    PickResult pick;
    pickLandscape(g, {{-40, 1000, -90}, {0, -1, 0}}, pick);
    ASSERT_EQ(pick.hitCount, kHitCapacity);
    EXPECT_EQ(pick.hitBlocks[0], kLayers - 1);
    EXPECT_EQ(pick.hitTriangles[0], 74);
    for (int i = 1; i < kHitCapacity; ++i) {
        EXPECT_EQ(pick.hitBlocks[i], i) << "entry " << i;
        EXPECT_EQ(pick.hitTriangles[i], 74) << "entry " << i;
    }
    EXPECT_NEAR(pick.pickU, 11 / kCell, 1e-5f);
    EXPECT_NEAR(pick.pickV, 5 / kCell, 1e-5f);
}

}  // namespace
