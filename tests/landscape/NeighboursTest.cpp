// The neighbour ring of each block and the attribute words stitched across block borders.
#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Neighbours.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

using Ring = std::array<int, 8>;

Ring ringOf(const BlockGeometry& g, int b)
{
    Ring ring;
    for (int s = 0; s < 8; ++s)
        ring[std::size_t(s)] = g.blockInfo[b].neighbours[s];
    return ring;
}

// The plain definition: every pair of blocks, every slot test, a later candidate wins.
void linkNeighboursAllPairs(BlockGeometry& g)
{
    for (int q = 0; q < g.blockCount; ++q)
        for (int& slot : g.blockInfo[q].neighbours)
            slot = -1;
    for (int q = 0; q < g.blockCount; ++q) {
        BlockInfo& Q = g.blockInfo[q];
        for (int r = 0; r < g.blockCount; ++r) {
            const BlockInfo& R = g.blockInfo[r];
            if (Q.maxX == R.minX && Q.maxZ == R.minZ) Q.neighbours[0] = r;
            if (Q.maxX == R.maxX && Q.maxZ == R.minZ) Q.neighbours[1] = r;
            if (Q.minX == R.maxX && Q.maxZ == R.minZ) Q.neighbours[2] = r;
            if (Q.minX == R.maxX && Q.maxZ == R.maxZ) Q.neighbours[3] = r;
            if (Q.minX == R.maxX && Q.minZ == R.maxZ) Q.neighbours[4] = r;
            if (Q.maxX == R.maxX && Q.minZ == R.maxZ) Q.neighbours[5] = r;
            if (Q.maxX == R.minX && Q.minZ == R.maxZ) Q.neighbours[6] = r;
            if (Q.maxX == R.minX && Q.minZ == R.minZ) Q.neighbours[7] = r;
        }
    }
}

TEST(LinkNeighbours, RingsOfSmallArrangements)
{
    const Ring none = {-1, -1, -1, -1, -1, -1, -1, -1};
    {
        SCOPED_TRACE("one block");
        LandscapeFile file;
        loadOrFail(file, fixtureLandscape({{3, 3}}));
        auto g = buildAndLink(file);
        EXPECT_EQ(ringOf(*g, 0), none);
    }
    {
        SCOPED_TRACE("two blocks side by side in one row");
        LandscapeFile file;
        loadOrFail(file, fixtureLandscape({{0, 0}, {1, 0}}));
        auto g = buildAndLink(file);
        EXPECT_EQ(ringOf(*g, 0), (Ring{-1, -1, -1, 1, -1, -1, -1, -1}));
        EXPECT_EQ(ringOf(*g, 1), (Ring{-1, -1, -1, -1, -1, -1, -1, 0}));
    }
    {
        SCOPED_TRACE("a 2 x 2 square: blocks 0 (0,0), 1 (0,1), 2 (1,0), 3 (1,1)");
        LandscapeFile file;
        loadOrFail(file, fixtureLandscape({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
        auto g = buildAndLink(file);
        EXPECT_EQ(ringOf(*g, 0), (Ring{-1, -1, -1, 2, 3, 1, -1, -1}));
        EXPECT_EQ(ringOf(*g, 1), (Ring{-1, 0, 2, 3, -1, -1, -1, -1}));
        EXPECT_EQ(ringOf(*g, 2), (Ring{-1, -1, -1, -1, -1, 3, 1, 0}));
        EXPECT_EQ(ringOf(*g, 3), (Ring{0, 2, -1, -1, -1, -1, -1, 1}));
    }
    {
        SCOPED_TRACE("blocks one square apart are not neighbours");
        LandscapeFile file;
        loadOrFail(file, fixtureLandscape({{0, 0}, {2, 0}, {0, 2}}));
        auto g = buildAndLink(file);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(ringOf(*g, b), none);
    }
}

TEST(LinkNeighbours, MatchesTheAllPairsDefinitionOnRandomBounds)
{
    // Bounds drawn from a few values, so identical bounds and self-matches occur; the block
    // that wins a slot must be the same as with the plain all-pairs comparison.
    std::mt19937 random(99);
    auto fast = makeGeometry();
    auto slow = makeGeometry();
    for (int round = 0; round < 20; ++round) {
        const int count = 1 + int(random() % 300);
        fast->blockCount = slow->blockCount = count;
        for (int b = 0; b < count; ++b) {
            BlockInfo& info = fast->blockInfo[b];
            const int32_t values[] = {-544, -272, 0, 272};
            info.maxX = values[random() % 4];
            info.minX = values[random() % 4];
            info.maxZ = values[random() % 4];
            info.minZ = values[random() % 4];
            slow->blockInfo[b] = info;
        }
        linkNeighbours(*fast);
        linkNeighboursAllPairs(*slow);
        for (int b = 0; b < count; ++b)
            ASSERT_EQ(ringOf(*fast, b), ringOf(*slow, b)) << "round " << round << ", block " << b;
    }
}

TEST(LinkNeighbours, MatchesTheAllPairsDefinitionOnARandomMap)
{
    std::mt19937 random(7);
    LandscapeBuilder builder(1, 0, 0);
    for (int a = 0; a < kMapSide; ++a)
        for (int c = 0; c < kMapSide; ++c)
            if (random() % 3 != 0)
                builder.setMapEntry(a, c, 1);
    LandscapeFile file;
    loadOrFail(file, builder);
    auto fast = buildAndLink(file);
    auto slow = makeGeometry();
    *slow = *fast;
    linkNeighboursAllPairs(*slow);
    for (int b = 0; b < fast->blockCount; ++b)
        ASSERT_EQ(ringOf(*fast, b), ringOf(*slow, b)) << "block " << b;
}

// Attribute word of cell k in record r (0-based) after stitching.
uint16_t word(const LandscapeFile& file, int record, int k) { return file.blockRecords[record].cells[k].attributes; }

// Gives every cell of every record a distinct attribute word: record r, cell k -> r * 0x400 + k.
void markCells(LandscapeBuilder& builder, int records)
{
    for (int r = 0; r < records; ++r)
        for (int k = 0; k < kCellsPerBlock; ++k)
            builder.block(r).cells[k].attributes = uint16_t(r * 0x400 + k);
}

TEST(StitchBorderAttributes, LonelyEdgesGetTheBorderWord)
{
    LandscapeBuilder builder = fixtureLandscape({{6, 6}});
    markCells(builder, 1);
    LandscapeFile file;
    loadOrFail(file, builder);
    deriveAll(file);
    for (int n = 0; n < 17; ++n) {
        EXPECT_EQ(word(file, 0, 17 * n + 16), kBorderAttributes) << n;
        EXPECT_EQ(word(file, 0, 272 + n), kBorderAttributes) << n;
    }
    // Column 0 and row 0 are sources for the blocks beyond; only their far ends are written.
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(word(file, 0, 17 * n), 17 * n) << n;
        EXPECT_EQ(word(file, 0, n), n) << n;
    }
    EXPECT_EQ(word(file, 0, 17 * 8 + 8), 17 * 8 + 8);
}

TEST(StitchBorderAttributes, EdgesTakeTheNeighboursFirstColumnAndRow)
{
    {
        SCOPED_TRACE("two blocks side by side: records 1 at (0,0), 2 at (1,0)");
        LandscapeBuilder builder = fixtureLandscape({{0, 0}, {1, 0}});
        markCells(builder, 2);
        builder.block(1).cells[17 * 3].attributes = 0xFFFF;  // bit 7 and material bits are copied too
        LandscapeFile file;
        loadOrFail(file, builder);
        deriveAll(file);
        for (int j = 0; j < 16; ++j)
            EXPECT_EQ(word(file, 0, 17 * j + 16), j == 3 ? 0xFFFF : 0x400 + 17 * j) << j;
        // The far corner belongs to row 16 too, which has no neighbour.
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(word(file, 0, 272 + i), kBorderAttributes) << i;
        for (int n = 0; n < 17; ++n) {
            EXPECT_EQ(word(file, 1, 17 * n + 16), kBorderAttributes) << n;
            EXPECT_EQ(word(file, 1, 272 + n), kBorderAttributes) << n;
        }
    }
    {
        SCOPED_TRACE("2 x 2: the far corner comes from the row neighbour's vertex (16, 0)");
        LandscapeBuilder builder = fixtureLandscape({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        markCells(builder, 4);
        LandscapeFile file;
        loadOrFail(file, builder);
        deriveAll(file);
        EXPECT_EQ(word(file, 0, 288), 2 * 0x400 + 16);          // record 3 at (0,1)
        EXPECT_EQ(word(file, 0, 17 * 15 + 16), 0x400 + 17 * 15);  // record 2 at (1,0)
        EXPECT_EQ(word(file, 0, 272 + 4), 2 * 0x400 + 4);
        EXPECT_EQ(word(file, 1, 288), kBorderAttributes);       // no row neighbour
        EXPECT_EQ(word(file, 1, 272 + 4), 3 * 0x400 + 4);       // record 4 at (1,1) below it
        EXPECT_EQ(word(file, 2, 17 * 4 + 16), 3 * 0x400 + 17 * 4);
        EXPECT_EQ(word(file, 3, 288), kBorderAttributes);
    }
    {
        SCOPED_TRACE("a diagonal neighbour alone gives nothing");
        LandscapeBuilder builder = fixtureLandscape({{0, 0}, {1, 1}});
        markCells(builder, 2);
        LandscapeFile file;
        loadOrFail(file, builder);
        auto g = deriveAll(file);
        EXPECT_EQ(g->blockInfo[0].neighbours[kSlotMinusXMinusZ], 1);
        for (int n = 0; n < 17; ++n) {
            EXPECT_EQ(word(file, 0, 17 * n + 16), kBorderAttributes) << n;
            EXPECT_EQ(word(file, 0, 272 + n), kBorderAttributes) << n;
        }
    }
}

TEST(StitchBorderAttributes, WordsComeFromTheBlocksAsBuiltNotFromRecordsStitchedEarlier)
{
    // Record 1 lies at (0,0) and again at (1,1), below the block at (1,0). Stitching (0,0)
    // first rewrites record 1's cell 16; the corner of (1,0) must still get the loaded word.
    LandscapeBuilder builder = fixtureLandscape({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
    builder.setMapEntry(1, 1, 1);
    markCells(builder, 4);
    LandscapeFile file;
    loadOrFail(file, builder);
    auto g = deriveAll(file);
    ASSERT_EQ(g->blockCount, 5);
    // Before (1,0) is stitched, record 1's cell 16 holds 0x400 (record 2's vertex (0, 0)).
    EXPECT_EQ(word(file, 1, 288), 16);  // record 1's vertex (16, 0) as loaded
}

}  // namespace
