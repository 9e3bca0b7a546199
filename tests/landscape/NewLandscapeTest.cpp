// New landscapes, border words settled as a load stitches them, and the figures reported
// about a landscape.
#include "landscape/GroundData.h"
#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LandscapeSummary.h"
#include "landscape/NewLandscape.h"
#include "landscape/Records.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

std::size_t pixel(int column, int row) { return std::size_t(row) * kHeightmapSide + std::size_t(column); }

// The image after one more load and stitch, as the editor's start-up would leave it.
std::vector<uint8_t> afterLoadAndStitch(const std::vector<uint8_t>& image)
{
    LandscapeFile file;
    std::string error;
    EXPECT_TRUE(loadImage(file, image, error)) << error;
    deriveAll(file);
    std::vector<uint8_t> out(file.buffer.get(), file.buffer.get() + file.bufferSize);
    const int32_t stored = file.blockRecordCount() + 1;
    std::memcpy(out.data(), &stored, sizeof stored);
    return out;
}

TEST(NewLandscape, BlocksLieWhereAskedInBuildOrderAndLoad)
{
    std::vector<uint16_t> heights(kHeightmapPixels, 0);
    for (int row = 0; row < kHeightmapSide; ++row)
        for (int column = 0; column < kHeightmapSide; ++column)
            heights[pixel(column, row)] = uint16_t((column * 7 + row * 3) % 2000);

    struct Case {
        const char* what;
        NewLandscapePlan plan;
        int records;  // one per square that comes out different
    };
    NewLandscapePlan flat{3, 2, 5, 6, 64, nullptr, nullptr};
    NewLandscapePlan shaped{2, 2, 30, 30, 0, &heights, nullptr};
    NewLandscapePlan wide{15, 17, 0, 0, 0, nullptr, nullptr};
    NewLandscapePlan full{32, 32, 0, 0, 300, nullptr, nullptr};
    // A flat map needs one record inside, one for the last column, one for the last row and
    // one for the corner, whose far edges have no neighbour.
    for (const Case& c : {Case{"flat", flat, 4}, Case{"from a heightmap", shaped, 4}, Case{"255 blocks", wide, 4},
                          Case{"the whole map", full, 4}}) {
        SCOPED_TRACE(c.what);
        const NewLandscapePlan& plan = c.plan;
        LandscapeFile file;
        std::string error;
        ASSERT_TRUE(loadImage(file, makeNewLandscape(plan), error)) << error;
        EXPECT_EQ(file.blockRecordCount(), c.records);
        EXPECT_EQ(file.header->materialCount, ground::kMaterialCount);
        EXPECT_EQ(file.header->textureCount, ground::kSourceImageCount);
        // Records are numbered as their first squares come, column by column.
        int records = 0;
        for (int a = 0; a < kMapSide; ++a)
            for (int c2 = 0; c2 < kMapSide; ++c2) {
                const bool inside = a >= plan.firstColumn && a < plan.firstColumn + plan.columns &&
                                    c2 >= plan.firstRow && c2 < plan.firstRow + plan.rows;
                const int entry = file.header->blockMap[kMapSide * c2 + a];
                if (!inside) {
                    ASSERT_EQ(entry, 0) << "square " << a << "," << c2;
                    continue;
                }
                ASSERT_GE(entry, 1);
                ASSERT_LE(entry, records + 1) << "square " << a << "," << c2;
                records = std::max(records, entry);
                const BlockRecord& block = file.blockRecords[entry - 1];
                EXPECT_EQ(block.recordNumber, entry);
                for (int j = 0; j < kCellsPerSide; ++j)
                    for (int i = 0; i < kCellsPerSide; ++i) {
                        const uint16_t expected =
                            plan.heights ? heights[pixel(16 * a + i, 16 * c2 + j)] : plan.height;
                        ASSERT_EQ(block.cells[i + kCellsPerSide * j].height, expected);
                    }
            }
        EXPECT_EQ(records, file.blockRecordCount());
    }
}

// A map that is flat, or shaped so that squares repeat, fits in a few records however large;
// one whose squares all differ needs a record each and is refused beyond 255, with the count.
TEST(NewLandscape, SquaresThatComeOutTheSameShareARecord)
{
    std::vector<uint16_t> distinct(kHeightmapPixels, 0);
    std::vector<uint16_t> sea(kHeightmapPixels, 0);
    for (int row = 0; row < kHeightmapSide; ++row)
        for (int column = 0; column < kHeightmapSide; ++column) {
            // Every square its own height inside.
            distinct[pixel(column, row)] = uint16_t(100 + 32 * (column / 16) + row / 16);
            // A sea at height 2 with an island of distinct squares in columns 8 .. 11.
            const bool island = column >= 16 * 8 && column <= 16 * 12 && row >= 16 * 8 && row <= 16 * 12;
            sea[pixel(column, row)] = island ? distinct[pixel(column, row)] : 2;
        }
    struct Case {
        const char* what;
        NewLandscapePlan plan;
        int fewest, most;  // records needed
    } const cases[] = {
        {"flat 32 x 32", {32, 32, 0, 0, 64, nullptr, nullptr}, 4, 4},
        {"flat under the sea", {20, 16, 12, 16, 0, nullptr, nullptr}, 4, 4},
        // The island's 16 squares each differ, and so do the sea squares whose edges meet
        // them; the rest of the sea shares a few records.
        {"a sea with an island", {32, 32, 0, 0, 0, &sea, nullptr}, 20, 40},
        {"distinct squares, 16 x 15", {16, 15, 0, 0, 0, &distinct, nullptr}, 240, 240},
        {"distinct squares, 32 x 32", {32, 32, 0, 0, 0, &distinct, nullptr}, 1024, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NewLandscape made = buildNewLandscape(c.plan);
        EXPECT_EQ(made.squares, c.plan.columns * c.plan.rows);
        EXPECT_GE(made.recordsNeeded, c.fewest);
        EXPECT_LE(made.recordsNeeded, c.most);
        if (made.recordsNeeded > kMaxBlockRecords) {
            EXPECT_FALSE(made.fits());
            EXPECT_TRUE(made.image.empty());
            continue;
        }
        ASSERT_TRUE(made.fits());
        LandscapeFile file;
        std::string error;
        ASSERT_TRUE(loadImage(file, made.image, error)) << error;
        EXPECT_EQ(file.blockRecordCount(), made.recordsNeeded);
        EXPECT_TRUE(seamMismatches(file).empty());
        EXPECT_TRUE(afterLoadAndStitch(made.image) == made.image) << "an unedited save keeps every byte";
    }
}

TEST(NewLandscape, MaterialsComeFromAnotherLandscape)
{
    LandscapeBuilder source = fixtureLandscape({{0, 0, 10}, {1, 0, 10}}, 3, 2);
    for (int b = 0; b < 2; ++b)
        for (CellRecord& cell : source.block(b).cells)
            cell.attributes = 2;
    for (int k = 0; k < 100; ++k)
        source.block(0).cells[k].attributes = 1;
    source.material(2).bands[40] = {1, 0, 17};
    source.texture(1).texels[100] = 0x1234;
    source.trailingMapA()[9] = 77;
    LandscapeFile from;
    loadOrFail(from, source);

    NewLandscapePlan plan;
    plan.materialsFrom = &from;
    LandscapeFile file;
    std::string error;
    ASSERT_TRUE(loadImage(file, makeNewLandscape(plan), error)) << error;
    EXPECT_EQ(file.header->materialCount, 3);
    EXPECT_EQ(file.header->textureCount, 2);
    EXPECT_EQ(file.materialRecords[2].bands[40].weight, 17);
    EXPECT_EQ(file.textureRecords[1].texels[100], 0x1234);
    EXPECT_EQ(file.trailingMapA[9], 77);
    // Material 2 is the one the source uses most; the new block's far edges carry the border
    // word of a block without neighbours.
    for (const CellRecord& cell : file.blockRecords[0].cells) {
        if (cell.attributes != kBorderAttributes) {
            ASSERT_EQ(cell.attributes & ~kDiagonalBit, 2);
        }
    }
}

// The start-up stitches border words; a settled image is one that stitching leaves as it is,
// so a save without an edit writes the same bytes.
TEST(SettledBorderWords, AnotherLoadChangesNothing)
{
    // Record 1 repeats at squares whose neighbours differ, as in a tiled map; one record at
    // the map's far corner; a 2 x 2 square whose corner cell takes a word stitched itself.
    LandscapeBuilder builder(5, 1, 0);
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < kCellsPerBlock; ++k)
            builder.block(r).cells[k].attributes = uint16_t((r * 3 + k) % 16 | (k % 5 == 0 ? kDiagonalBit : 0));
    builder.setMapEntry(0, 0, 1);
    builder.setMapEntry(1, 0, 2);
    builder.setMapEntry(0, 1, 3);
    builder.setMapEntry(1, 1, 4);
    builder.setMapEntry(3, 0, 1);
    builder.setMapEntry(31, 31, 5);

    std::vector<uint8_t> image = builder.bytes();
    ASSERT_FALSE(afterLoadAndStitch(image) == image);
    settleBorderWords(image);
    EXPECT_TRUE(afterLoadAndStitch(image) == image);

    NewLandscapePlan plan{4, 3, 0, 29, 100, nullptr, nullptr};
    const std::vector<uint8_t> fresh = makeNewLandscape(plan);
    EXPECT_TRUE(afterLoadAndStitch(fresh) == fresh);
}

TEST(LandscapeSummary, CountsSharedRecordsExtentAndHeights)
{
    LandscapeBuilder builder = fixtureLandscape({{3, 4, 100}, {4, 4, 100}, {9, 2, 7}}, 2, 1);
    builder.block(0).cells[30].height = 900;
    builder.setMapEntry(5, 20, 1);  // record 1 at a second square
    LandscapeFile file;
    loadOrFail(file, builder);
    const LandscapeSummary s = summarise(file);
    EXPECT_EQ(s.blockRecords, 3);
    EXPECT_EQ(s.recordsInUse, 3);
    EXPECT_EQ(s.squaresInUse, 4);
    EXPECT_EQ(s.squaresSharing, 2);
    EXPECT_EQ(s.firstColumn, 3);
    EXPECT_EQ(s.lastColumn, 9);
    EXPECT_EQ(s.firstRow, 2);
    EXPECT_EQ(s.lastRow, 20);
    EXPECT_EQ(s.lowestHeight, 7);
    EXPECT_EQ(s.highestHeight, 900);
    EXPECT_EQ(s.materials, 2);
    EXPECT_EQ(s.textures, 1);
    EXPECT_EQ(s.fileSize, builder.bytes().size());

    LandscapeFile empty;
    loadOrFail(empty, LandscapeBuilder(0, 0, 0));
    const LandscapeSummary none = summarise(empty);
    EXPECT_EQ(none.squaresInUse, 0);
    EXPECT_EQ(none.firstColumn, -1);
    EXPECT_EQ(none.lowestHeight, -1);
}

TEST(LandscapeSummary, SeamsThatDisagreeAreFound)
{
    // (0, 0) and (1, 0) agree; (0, 0) and (0, 1) differ in two heights of their shared row;
    // (5, 5) and (7, 5) are not neighbours.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 50}, {1, 0, 50}, {0, 1, 50}, {5, 5, 1}, {7, 5, 2}});
    builder.block(2).cells[3].height = 58;   // (0, 1) row 0, column 3
    builder.block(2).cells[16].height = 45;  // (0, 1) row 0, column 16
    LandscapeFile file;
    loadOrFail(file, builder);
    const std::vector<SeamMismatch> seams = seamMismatches(file);
    ASSERT_EQ(seams.size(), 1u);
    EXPECT_EQ(seams[0].column, 0);
    EXPECT_EQ(seams[0].row, 0);
    EXPECT_FALSE(seams[0].alongRow);
    EXPECT_EQ(seams[0].differing, 2);
    EXPECT_EQ(seams[0].largestStep, 8);
}

}  // namespace
