// Block geometry built from the block map and records: order, positions, triangles, boxes.
#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

namespace {

// Each component is compared exactly, with no tolerance.
void expectVec(const Vec3& v, float x, float y, float z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

// With three records but no map entry set, no block is built.
TEST(BuildBlocks, EmptyMapBuildsNothing)
{
    LandscapeBuilder builder(3, 0, 0);
    LandscapeFile file;
    loadOrFail(file, builder);
    auto geometry = buildAndLink(file);
    EXPECT_EQ(geometry->blockCount, 0);
}

// The map entry (32a + 3c) % 255 + 1 always lies in 1..255, so every square names a record. Entry
// r + 1 selects builder.block(r), whose cell 0 height is r + 1.
TEST(BuildBlocks, FullMapIsNumberedColumnByColumn)
{
    // 1024 squares share 255 records; each record's cell 0 holds its own number as height.
    LandscapeBuilder builder(255, 0, 0);
    for (int r = 0; r < 255; ++r)
        builder.block(r).cells[0].height = uint16_t(r + 1);
    for (int a = 0; a < kMapSide; ++a)
        for (int c = 0; c < kMapSide; ++c)
            builder.setMapEntry(a, c, (32 * a + 3 * c) % 255 + 1);
    LandscapeFile file;
    loadOrFail(file, builder);
    auto geometry = buildAndLink(file);
    ASSERT_EQ(geometry->blockCount, kMaxBlocks);
    // Block b sits at a = b / 32, c = b % 32. For b = 33 that is a = 1, c = 1, record (32 + 3) %
    // 255 + 1 = 36, giving x = -272, z = -272 and y = 36.
    for (int b = 0; b < kMaxBlocks; ++b) {
        const int a = b / 32;
        const int c = b % 32;
        const int record = (32 * a + 3 * c) % 255 + 1;
        ASSERT_EQ(geometry->vertexPositions[b][0].x, -272.0f * float(a)) << b;
        ASSERT_EQ(geometry->vertexPositions[b][0].z, -272.0f * float(c)) << b;
        ASSERT_EQ(geometry->vertexPositions[b][0].y, float(record)) << b;
        ASSERT_EQ(geometry->blockInfo[b].recordNumber, record) << b;
    }
}

// Vertex (i, j) is cell i + 17 * j, placed 17 units apart going negative from the square's corner
// at -272 times its map position. So (5, 11) in square (2, 3) lands at x = -629, z = -1003, with
// texture coordinates i / 16 and j / 16.
TEST(BuildBlocks, VerticesFollowTheGridOfTheirMapSquare)
{
    LandscapeBuilder builder = fixtureLandscape({{2, 3, 0}});
    CellRecord& cell = builder.block(0).cells[5 + 17 * 11];  // vertex (5, 11)
    cell.height = 1500;
    cell.attributes = 0xABCD;
    LandscapeFile file;
    loadOrFail(file, builder);
    auto geometry = buildAndLink(file);
    ASSERT_EQ(geometry->blockCount, 1);
    const int k = 5 + 17 * 11;
    expectVec(geometry->vertexPositions[0][k], -(272.0f * 2 + 17.0f * 5), 1500.0f, -(272.0f * 3 + 17.0f * 11));
    EXPECT_EQ(geometry->vertexTexCoords[0][k].u, 5.0f / 16.0f);
    EXPECT_EQ(geometry->vertexTexCoords[0][k].v, 11.0f / 16.0f);
    // Cell 288 is vertex (16, 16), the far corner, so u reaches 1.
    EXPECT_EQ(geometry->vertexTexCoords[0][288].u, 1.0f);
    EXPECT_EQ(geometry->vertexAttributes[0][k], 0xABCD);
    const BlockInfo& info = geometry->blockInfo[0];
    // The bounds span one square: x from -816 to -544 for column 2, and z from -1088 to -816 for
    // row 3.
    EXPECT_EQ(info.maxX, -544);
    EXPECT_EQ(info.minX, -816);
    EXPECT_EQ(info.maxZ, -816);
    EXPECT_EQ(info.minZ, -1088);
}

TEST(BuildBlocks, FlatBlockAtTheOriginHasAFlatBox)
{
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}});
    LandscapeFile file;
    loadOrFail(file, builder);
    auto geometry = buildAndLink(file);
    const Vec3* box = geometry->blockBoxCorners[0];
    // Corners 0 to 3 are the bottom ring and 4 to 7 the top ring above them; a flat block at
    // height 0 gives both rings y = 0.
    expectVec(box[0], 0, 0, 0);
    expectVec(box[1], -272, 0, 0);
    expectVec(box[2], -272, 0, -272);
    expectVec(box[3], 0, 0, -272);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(box[4 + n].x, box[n].x);
        EXPECT_EQ(box[4 + n].y, 0.0f);
        EXPECT_EQ(box[4 + n].z, box[n].z);
    }
    const BlockInfo& info = geometry->blockInfo[0];
    EXPECT_EQ(info.maxX, 0);
    EXPECT_EQ(info.minX, -272);
    EXPECT_EQ(info.maxZ, 0);
    EXPECT_EQ(info.minZ, -272);
    EXPECT_EQ(info.recordNumber, 1);

    // The box's faces: sides (minZ, minX, maxZ, maxX), top, bottom.
    const int faces[12][3] = {{2, 6, 3}, {7, 3, 6}, {1, 5, 2}, {6, 2, 5}, {0, 4, 1}, {5, 1, 4},
                              {3, 7, 0}, {4, 0, 7}, {6, 5, 7}, {4, 7, 5}, {1, 2, 0}, {3, 0, 2}};
    // There are two triangles per face, and no box triangle ever carries the diagonal flag.
    for (int n = 0; n < 12; ++n) {
        const BlockTriangle& tri = geometry->blockBoxTriangles[0][n];
        EXPECT_EQ(tri.first, faces[n][0]);
        EXPECT_EQ(tri.second, faces[n][1]);
        EXPECT_EQ(tri.third, faces[n][2]);
        EXPECT_EQ(tri.diagonalFlag, 0);
    }
}

// Block 0's heights are all 20000, so the minimum never drops below its start of 10000 and the
// floor stays there. Block 1 spans 300 to 700 because of its one raised cell.
TEST(BuildBlocks, BoxHeightsStartFromTenThousand)
{
    // A block entirely above 10000 keeps the minimum tracker's start value as its floor.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 20000}, {1, 0, 300}});
    builder.block(1).cells[100].height = 700;
    LandscapeFile file;
    loadOrFail(file, builder);
    auto geometry = buildAndLink(file);
    EXPECT_EQ(geometry->blockBoxCorners[0][0].y, 10000.0f);
    EXPECT_EQ(geometry->blockBoxCorners[0][4].y, 20000.0f);
    EXPECT_EQ(geometry->blockBoxCorners[1][0].y, 300.0f);
    EXPECT_EQ(geometry->blockBoxCorners[1][6].y, 700.0f);
}

// Cell k = 4 + 17 * 9 = 157 has its diagonal bit set; the low bits 0x3 must not change which
// triangles are chosen.
TEST(BuildBlocks, DiagonalBitOfEachSquaresFirstCornerChoosesItsTriangles)
{
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}});
    const int i = 4, j = 9, k = i + 17 * j;
    builder.block(0).cells[k].attributes = kDiagonalBit | 0x3;
    // Cells on column 16 and row 16 start no square: their bit 7 must not matter.
    for (int n = 0; n < 17; ++n) {
        // 17 * n + 16 is column 16 of row n, and 272 + n is row 16, since 272 = 17 * 16.
        builder.block(0).cells[17 * n + 16].attributes = kDiagonalBit;
        builder.block(0).cells[272 + n].attributes = kDiagonalBit;
    }
    LandscapeFile file;
    loadOrFail(file, builder);
    auto geometry = buildAndLink(file);
    const BlockTriangle* tris = geometry->blockTriangles[0];

    const auto expectTriangle = [](const BlockTriangle& tri, int p, int q, int r, int flag) {
        EXPECT_EQ(tri.first, p);
        EXPECT_EQ(tri.second, q);
        EXPECT_EQ(tri.third, r);
        EXPECT_EQ(tri.diagonalFlag, flag);
    };
    // Triangles are indexed with i major (2 * (16 * i + j) = 146 here), while vertices are indexed
    // with j major (i + 17 * j).
    const int t = 2 * (16 * i + j);
    // With the bit set the square is split along k+1 to k+17, and the flag is 0.
    expectTriangle(tris[t], k, k + 17, k + 1, 0);
    expectTriangle(tris[t + 1], k + 18, k + 1, k + 17, 0);
    // Every other square, the last column and row included, has the other diagonal.
    for (int si = 0; si < 16; ++si) {
        for (int sj = 0; sj < 16; ++sj) {
            if (si == i && sj == j)
                continue;
            const int sk = si + 17 * sj;
            const int st = 2 * (16 * si + sj);
            SCOPED_TRACE(testing::Message() << "square " << si << ", " << sj);
            // Without the bit the split runs k to k+18 and the flag is 1. This includes si = 15
            // and sj = 15, whose far corners lie on the bit-set column 16 and row 16.
            expectTriangle(tris[st], sk + 1, sk, sk + 18, 1);
            expectTriangle(tris[st + 1], sk + 17, sk + 18, sk, 1);
        }
    }
}

// Both map squares name record 2 and so build two blocks with the same heights. The square at a =
// 4 is shifted 4 * 272 = 1088 units further in negative x.
TEST(BuildBlocks, TwoSquaresNamingOneRecordBuildTwoIdenticalBlocks)
{
    LandscapeBuilder builder(2, 0, 0);
    builder.setMapEntry(0, 0, 2);
    builder.setMapEntry(4, 0, 2);
    builder.block(1).cells[77].height = 321;
    LandscapeFile file;
    loadOrFail(file, builder);
    auto geometry = buildAndLink(file);
    ASSERT_EQ(geometry->blockCount, 2);
    EXPECT_EQ(geometry->blockInfo[0].recordNumber, 2);
    EXPECT_EQ(geometry->blockInfo[1].recordNumber, 2);
    EXPECT_EQ(geometry->vertexPositions[0][77].y, 321.0f);
    EXPECT_EQ(geometry->vertexPositions[1][77].y, 321.0f);
    EXPECT_EQ(geometry->vertexPositions[1][77].x, geometry->vertexPositions[0][77].x - 4 * 272.0f);
}

}  // namespace
