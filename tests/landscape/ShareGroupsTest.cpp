// Share groups: which squares name the same block record, how many records are held and in
// use, and the seams that lie beside shared squares.
#include "landscape/LandscapeFile.h"
#include "landscape/ShareGroups.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(ShareGroups, SquaresNamingOneRecordFormAGroup)
{
    // Record 1 at four squares, record 2 at two, record 3 alone, record 4 held but unused.
    LandscapeBuilder builder = fixtureLandscape({{5, 0, 10}, {0, 3, 20}, {9, 9, 30}, {31, 31, 40}});
    builder.setMapEntry(31, 31, 0);
    for (const auto& [a, c] : {std::pair{7, 1}, std::pair{2, 30}, std::pair{31, 0}})
        builder.setMapEntry(a, c, 1);
    builder.setMapEntry(1, 1, 2);
    LandscapeFile file;
    loadOrFail(file, builder);

    const ShareGroups groups = shareGroups(file);
    EXPECT_EQ(groups.recordsHeld, 4);
    EXPECT_EQ(groups.recordsInUse, 3);
    EXPECT_EQ(groups.sharedRecords, 2);
    EXPECT_EQ(groups.sharingSquares, 6);
    EXPECT_EQ(groups.squaresNaming[1], 4);
    EXPECT_EQ(groups.squaresNaming[4], 0);

    struct Case {
        int column, row, record, size, group;
    } const cases[] = {
        {5, 0, 1, 4, 1},  {7, 1, 1, 4, 1},  {2, 30, 1, 4, 1}, {31, 0, 1, 4, 1},
        // Groups are numbered as their first squares come, column by column: (0, 3) first.
        {0, 3, 2, 2, 0},  {1, 1, 2, 2, 0},
        {9, 9, 3, 1, -1}, {31, 31, 0, 0, -1}, {4, 4, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "square " << c.column << "," << c.row);
        const int square = squareIndex(c.column, c.row);
        EXPECT_EQ(groups.record[square], c.record);
        EXPECT_EQ(groups.groupSize[square], c.size);
        EXPECT_EQ(groups.sharedGroup[square], c.group);
    }
}

TEST(ShareGroups, SeamsBesideSharedSquaresAreSingledOut)
{
    // (0, 0) and (1, 0) name records of their own; (0, 2) names record 1, shared with (0, 0),
    // and lies above (0, 3), record 3. Both seams differ in one height.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 50}, {1, 0, 50}, {0, 3, 50}});
    builder.setMapEntry(0, 2, 1);
    builder.block(1).cells[17 * 4].height = 60;  // (1, 0) column 0: the seam with (0, 0)
    builder.block(2).cells[5].height = 45;       // (0, 3) row 0: the seam with (0, 2)
    LandscapeFile file;
    loadOrFail(file, builder);

    ASSERT_EQ(seamMismatches(file).size(), 2u);
    const std::vector<SharedSeam> seams = seamsBesideSharedRecords(file);
    ASSERT_EQ(seams.size(), 2u) << "(0, 0) shares its record, so both of its seams count";
    EXPECT_EQ(seams[0].seam.column, 0);
    EXPECT_EQ(seams[0].seam.row, 0);
    EXPECT_TRUE(seams[0].seam.alongRow);
    EXPECT_EQ(seams[0].record, 1);
    EXPECT_EQ(seams[0].groupSize, 2);
    EXPECT_EQ(seams[0].otherRecord, 2);
    EXPECT_EQ(seams[0].otherGroupSize, 1);
    EXPECT_EQ(seams[1].seam.row, 2);
    EXPECT_FALSE(seams[1].seam.alongRow);
    EXPECT_EQ(seams[1].otherRecord, 3);

    // Without the second square on record 1 nothing is shared.
    builder.setMapEntry(0, 2, 0);
    LandscapeFile alone;
    loadOrFail(alone, builder);
    EXPECT_EQ(seamMismatches(alone).size(), 1u);
    EXPECT_TRUE(seamsBesideSharedRecords(alone).empty());
}

}  // namespace
