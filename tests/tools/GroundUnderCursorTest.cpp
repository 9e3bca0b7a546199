// The ground under the cursor read from a pick: the picked block's map square, the cell the
// brush centres on and the height between the triangle's corners; picks that name nothing.
#include "tools/GroundUnderCursor.h"

#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(GroundUnderCursor, ReadsSquareCellAndHeightOfTheChosenHit)
{
    // Two blocks; the second, at map square (3, 5), rises from 100 along i by 17 per cell, so
    // heights between vertices tell the barycentric weights apart.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 50}, {3, 5, 0}});
    for (int j = 0; j < kCellsPerSide; ++j)
        for (int i = 0; i < kCellsPerSide; ++i)
            builder.block(1).cells[i + kCellsPerSide * j].height = uint16_t(100 + 17 * i);
    LandscapeFile file;
    loadOrFail(file, builder);
    auto geometry = buildAndLink(file);
    const int block = geometry->blockInfo[0].recordNumber == 2 ? 0 : 1;
    ASSERT_EQ(geometry->blockInfo[block].recordNumber, 2);

    // Triangle 2 (16 i + j) of square (i, j) = (4, 9); its first vertex is cell (4, 9).
    const int triangle = 2 * (16 * 4 + 9);
    const BlockTriangle& corners = geometry->blockTriangles[block][triangle];
    struct Case {
        const char* what;
        float u, v;
        int centre;  // vertex index the brush centres on
    } const cases[] = {
        {"near the middle: the first vertex", 0.3f, 0.3f, corners.first},
        {"most weight on the second", 0.6f, 0.2f, corners.second},
        {"most weight on the third", 0.1f, 0.7f, corners.third},
    };
    for (const Case& c : cases) {
        PickResult pick;
        pick.hitCount = 1;
        pick.hitBlocks[0] = block;
        pick.hitTriangles[0] = triangle;
        pick.pickU = c.u;
        pick.pickV = c.v;
        const GroundPoint ground = groundUnderCursor(*geometry, pick);
        ASSERT_TRUE(ground.onLandscape) << c.what;
        EXPECT_EQ(ground.blockColumn, 3) << c.what;
        EXPECT_EQ(ground.blockRow, 5) << c.what;
        EXPECT_EQ(ground.cellColumn + kCellsPerSide * ground.cellRow, c.centre) << c.what;
        const Vec3* p = geometry->vertexPositions[block];
        const float expected = (1 - c.u - c.v) * p[corners.first].y + c.u * p[corners.second].y + c.v * p[corners.third].y;
        EXPECT_FLOAT_EQ(ground.height, expected) << c.what;
    }
}

TEST(GroundUnderCursor, PicksThatNameNothingAreOffTheLandscape)
{
    LandscapeFile file;
    loadOrFail(file, fixtureLandscape({{0, 0, 50}}));
    auto geometry = buildAndLink(file);
    struct Case {
        const char* what;
        int hits, block, triangle;
    } const cases[] = {
        {"no hit", 0, 0, 0},
        {"block of a landscape loaded before", 1, 1, 0},
        {"negative block", 1, -1, 0},
        {"triangle past the last", 1, 0, kTrianglesPerBlock},
        {"negative triangle", 1, 0, -1},
    };
    for (const Case& c : cases) {
        PickResult pick;
        pick.hitCount = c.hits;
        pick.hitBlocks[0] = c.block;
        pick.hitTriangles[0] = c.triangle;
        EXPECT_FALSE(groundUnderCursor(*geometry, pick).onLandscape) << c.what;
    }
}

}  // namespace
