// Three-way merges of landscapes: edits of different places come together, edits of the same
// place are conflicts that take one side, records split on one side and edited linked on the
// other come out right, seams stay joined, and the merged whole is always a sound landscape.
#include "landscape/LandscapeFile.h"
#include "landscape/ConflictList.h"
#include "landscape/LandscapeMerge.h"
#include "landscape/LandscapeProblems.h"
#include "landscape/LandscapeSummary.h"
#include "landscape/ShareGroups.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pairs a merge's outcome with the landscape loaded back from its image, so the tests can read
// merged cells square by square.
struct Merged {
    MergeOutcome outcome;
    std::unique_ptr<LandscapeFile> file;  // loaded from the outcome's image; null when refused

    // Reads sample k of the block that the square's map entry names. Map entries are record
    // numbers counted from 1, and 0 means the square has no block.
    const CellRecord& cell(int column, int row, int k) const
    {
        const int record = file->header->blockMap[squareIndex(column, row)];
        EXPECT_NE(record, 0) << "no block at " << column << "," << row;
        // On a 0 entry the EXPECT above has already failed, and record 0 is read instead of index
        // -1 so that the test does not read outside the array.
        return file->blockRecords[record == 0 ? 0 : record - 1].cells[k];
    }
};

// Loads the three builders and merges them. When the merge gives an image, it reloads that image
// and fails on any error-level problem, so every merge run through this helper is also checked for
// soundness.
Merged merge(LandscapeBuilder base, const LandscapeBuilder& ours, const LandscapeBuilder& theirs,
             MergeSide side = MergeSide::Ours)
{
    LandscapeFile b, o, t;
    loadOrFail(b, base);
    loadOrFail(o, ours);
    loadOrFail(t, theirs);
    Merged merged;
    merged.outcome = mergeLandscapes(b, o, t, side);
    // An empty image means the merge was refused, and `file` then stays null.
    if (!merged.outcome.image.empty()) {
        merged.file = std::make_unique<LandscapeFile>();
        std::string error;
        EXPECT_TRUE(loadImage(*merged.file, merged.outcome.image, error)) << error;
        for (const LandscapeProblem& problem : landscapeProblems(*merged.file))
            EXPECT_FALSE(problem.error) << problem.text;
    }
    return merged;
}

// Two squares side by side (records 1 and 2) over a slope, two materials.
LandscapeBuilder twoSquares()
{
    // Both squares take their heights from one field over the map, so their shared edge agrees
    // before any edit.
    return fieldLandscape({{3, 3}, {4, 3}}, [](int x, int z) { return uint16_t(10 * x + z); }, 2);
}

// Samples within a block are stored row by row, so cellAt(6, 7) is 6 + 7 * kCellsPerSide.
constexpr int cellAt(int i, int j) { return i + kCellsPerSide * j; }

TEST(LandscapeMerge, EditsOfDifferentPlacesComeTogetherAndEqualEditsAreNoConflict)
{
    LandscapeBuilder base = twoSquares();
    LandscapeBuilder ours = base, theirs = base;
    ours.block(0).cells[cellAt(2, 2)].height = 500;
    ours.block(1).cells[cellAt(5, 5)].attributes = 1;         // painted
    theirs.block(1).cells[cellAt(5, 5)].height = 700;         // the same cell, sculpted
    theirs.block(1).cells[cellAt(5, 5)].attributes = 0x0080;  // and its diagonal turned
    ours.block(1).cells[cellAt(9, 9)].height = 321;           // the same change on both sides
    theirs.block(1).cells[cellAt(9, 9)].height = 321;
    theirs.material(1).bands[3].weight = 77;

    const Merged merged = merge(base, ours, theirs);
    EXPECT_TRUE(merged.outcome.conflicts.empty());
    EXPECT_EQ(merged.cell(3, 3, cellAt(2, 2)).height, 500);
    EXPECT_EQ(merged.cell(4, 3, cellAt(5, 5)).height, 700);
    // The attribute word merges bit by bit against a base without either bit: ours set 0x0001 and
    // theirs set 0x0080, giving 0x0081. The height comes from theirs alone.
    EXPECT_EQ(merged.cell(4, 3, cellAt(5, 5)).attributes, 0x0081);
    EXPECT_EQ(merged.cell(4, 3, cellAt(9, 9)).height, 321);
    EXPECT_EQ(merged.file->materialRecords[1].bands[3].weight, 77);
    // Merging needed no records beyond the base's two.
    EXPECT_EQ(merged.file->blockRecordCount(), 2);
    EXPECT_TRUE(seamMismatches(*merged.file).empty());
}

// Ours and theirs make the same changes for both chosen sides. Only the winning values depend on
// the side, so the conflict list must come out identical each time.
TEST(LandscapeMerge, EditsOfTheSamePlaceAreListedAndTakeTheChosenSide)
{
    LandscapeBuilder base = twoSquares();
    LandscapeBuilder ours = base, theirs = base;
    const int k = cellAt(6, 7);
    ours.block(0).cells[k].height = 111;
    theirs.block(0).cells[k].height = 222;
    ours.block(0).cells[k + 1].attributes = 1;
    theirs.block(0).cells[k + 1].attributes = 0x0100;  // the same cell, other bits: no conflict
    ours.block(1).cells[k].attributes = 1;
    theirs.block(1).cells[k].attributes = 0;  // unchanged: ours wins
    ours.material(0).bands[0].weight = 1;
    theirs.material(0).bands[0].weight = 2;
    theirs.trailingMapA()[5] = 4;

    for (const MergeSide side : {MergeSide::Ours, MergeSide::Theirs}) {
        const bool oursSide = side == MergeSide::Ours;
        SCOPED_TRACE(oursSide ? "ours" : "theirs");
        const Merged merged = merge(base, ours, theirs, side);
        const auto& conflicts = merged.outcome.conflicts;
        // Only two conflicts are expected. The attribute edits either touch different bits or
        // change only one side, so they merge without conflict.
        ASSERT_EQ(conflicts.size(), 2u);
        EXPECT_EQ(describeConflict(conflicts[0]),
                  "height at square 3,3 sample 6,7: base " + std::to_string(base.block(0).cells[k].height) +
                      ", ours 111, theirs 222");
        // A band edited differently on each side is reported once for its whole material section,
        // not per band.
        EXPECT_EQ(describeConflict(conflicts[1]), "section material 0: changed differently on both sides");
        EXPECT_EQ(merged.cell(3, 3, k).height, oursSide ? 111 : 222);
        EXPECT_EQ(merged.file->materialRecords[0].bands[0].weight, oursSide ? 1 : 2);
        // The bits do not overlap, so the result is 0x0101 whichever side is chosen.
        EXPECT_EQ(merged.cell(3, 3, k + 1).attributes, 0x0101);
        EXPECT_EQ(merged.cell(4, 3, k).attributes, 1);
        EXPECT_EQ(merged.file->trailingMapA[5], 4);
    }
}

// Record 1 shared by squares (0, 0) and (5, 0), record 2 at (1, 0), and a spare record 3 that
// no square names.
LandscapeBuilder sharedRecord()
{
    // Starts with three squares of height 40. It then clears (9, 9), which leaves record 3
    // unnamed, and points (5, 0) at record 1.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 40}, {1, 0, 40}, {9, 9, 40}}, 1, 1);
    builder.setMapEntry(9, 9, 0);
    builder.setMapEntry(5, 0, 1);
    return builder;
}

// Square (5, 0) given a record of its own (the spare record 3) and edited there alone.
LandscapeBuilder splitAndEdited(const LandscapeBuilder& from, int k, uint16_t height)
{
    LandscapeBuilder builder = from;
    // Copies record 1 into the spare slot (index 2, record 3), edits only the copy and points (5,
    // 0) at it. This is what splitting a shared record looks like.
    builder.block(2) = builder.block(0);
    builder.block(2).recordNumber = 3;
    builder.block(2).cells[k].height = height;
    builder.setMapEntry(5, 0, 3);
    return builder;
}

TEST(LandscapeMerge, ASharedRecordSplitOnOneSideAndEditedLinkedOnTheOtherMergesSquareBySquare)
{
    const LandscapeBuilder base = sharedRecord();
    LandscapeBuilder linked = base;
    linked.block(0).cells[cellAt(3, 3)].height = 90;  // shows on both squares of record 1
    const LandscapeBuilder split = splitAndEdited(base, cellAt(8, 8), 120);

    for (const bool linkedIsOurs : {true, false}) {
        SCOPED_TRACE(linkedIsOurs ? "linked on ours" : "linked on theirs");
        // The sides are swapped in the second pass, so the result must not depend on which side
        // did the split.
        const Merged merged = linkedIsOurs ? merge(base, linked, split) : merge(base, split, linked);
        EXPECT_TRUE(merged.outcome.conflicts.empty());
        EXPECT_EQ(merged.cell(0, 0, cellAt(3, 3)).height, 90);
        // The split side's edit at (8, 8) was made in record 3 alone, so square (0, 0) keeps the
        // base's 40 there.
        EXPECT_EQ(merged.cell(0, 0, cellAt(8, 8)).height, 40);
        EXPECT_EQ(merged.cell(5, 0, cellAt(3, 3)).height, 90);
        EXPECT_EQ(merged.cell(5, 0, cellAt(8, 8)).height, 120);
        EXPECT_EQ(merged.cell(1, 0, cellAt(3, 3)).height, 40);
        const ShareGroups groups = shareGroups(*merged.file);
        // Square (5, 0) carries an edit that (0, 0) lacks, so the two can no longer share one
        // record.
        EXPECT_NE(groups.record[squareIndex(0, 0)], groups.record[squareIndex(5, 0)]);
        // At most 3 records means the split reuses the spare record 3 rather than adding a fourth.
        EXPECT_LE(merged.file->blockRecordCount(), 3);
    }

    // Both sides edit the same sample of the shared record, one of them linked.
    const Merged clash = merge(base, linked, splitAndEdited(base, cellAt(3, 3), 130));
    // Both sides changed sample (3, 3) of square (5, 0): 90 through the link and 130 in the split
    // copy. That gives one conflict. Square (0, 0) is not listed, because only ours changed it
    // there.
    ASSERT_EQ(clash.outcome.conflicts.size(), 1u);
    EXPECT_EQ(describeConflict(clash.outcome.conflicts[0]),
              "height at square 5,0 sample 3,3: base 40, ours 90, theirs 130");
    // Ours is the default side, so both squares of the linked record show ours' 90.
    EXPECT_EQ(clash.cell(5, 0, cellAt(3, 3)).height, 90);
    EXPECT_EQ(clash.cell(0, 0, cellAt(3, 3)).height, 90);
}

TEST(LandscapeMerge, AMergeThatNeedsMoreRecordsThanAMapCanNameIsRefusedWithTheCount)
{
    // 254 records at squares of their own, and two more squares sharing records 1 and 2: each
    // side splits one of them into the 255th record, so the merge needs 256.
    LandscapeBuilder base(255, 1, 1);
    for (int r = 0; r < 254; ++r) {
        // Record r + 1 gets square r of the map in reading order. Squares (20, 20) and (22, 22)
        // are valid, so square (10, 0) holds record 11.
        base.setMapEntry(r % kMapSide, r / kMapSide, r + 1);
        // Each record is given its own heights, so no two records hold the same content.
        base.setBlockHeights(r, uint16_t(r));
    }
    // Squares (20, 20) and (22, 22) come to share records 1 and 2, leaving record 255 (index 254)
    // unnamed.
    base.setMapEntry(20, 20, 1);
    base.setMapEntry(22, 22, 2);
    LandscapeBuilder ours = base, theirs = base;
    auto splitOff = [](LandscapeBuilder& builder, int column, int row, int record) {
        // Each side fills record 255 with different content. The merge must therefore keep both
        // copies: 254 + 2 = 256 records.
        builder.block(254) = builder.block(record - 1);
        builder.block(254).recordNumber = 255;
        builder.block(254).cells[0].height = 999;
        builder.setMapEntry(column, row, 255);
    };
    splitOff(ours, 20, 20, 1);
    splitOff(theirs, 22, 22, 2);

    const Merged merged = merge(base, ours, theirs);
    EXPECT_TRUE(merged.outcome.image.empty());
    EXPECT_EQ(merged.outcome.recordsNeeded, 256);
    EXPECT_EQ(merged.outcome.refusal, "the merged map needs 256 block records, but a block map can name at most 255");

    // Freeing a record on one side makes room.
    theirs.setMapEntry(10, 0, 0);
    const Merged fits = merge(base, ours, theirs);
    ASSERT_FALSE(fits.outcome.image.empty()) << fits.outcome.refusal;
    EXPECT_EQ(fits.cell(20, 20, 0).height, 999);
    EXPECT_EQ(fits.cell(22, 22, 0).height, 999);
    // Square (0, 0) still holds record 1, whose heights setBlockHeights(0, 0) gave. Only the
    // squares that split off changed.
    EXPECT_EQ(fits.cell(0, 0, 0).height, 0);
    EXPECT_EQ(fits.file->header->blockMap[squareIndex(10, 0)], 0);
}

TEST(LandscapeMerge, ASquareAddedBesideASampleTheOtherSideMovedTakesThatSampleToo)
{
    // Base: square (3, 3). Ours adds (4, 3), whose first column copies the base's edge; theirs
    // raises that edge.
    const LandscapeBuilder base = fieldLandscape({{3, 3}, {4, 3}}, [](int, int) { return uint16_t(50); });
    // The builder with both squares plays ours, and the one without (4, 3) is the merge base.
    LandscapeBuilder withoutSecond = base;
    withoutSecond.setMapEntry(4, 3, 0);
    LandscapeBuilder theirs = withoutSecond;
    for (int j = 0; j < kCellsPerSide; ++j)
        theirs.block(0).cells[cellAt(16, j)].height = uint16_t(60 + j);

    const Merged merged = merge(withoutSecond, base, theirs);
    EXPECT_TRUE(merged.outcome.conflicts.empty());
    for (int j = 0; j < kCellsPerSide; ++j) {
        EXPECT_EQ(merged.cell(3, 3, cellAt(16, j)).height, 60 + j);
        // The added square's first column follows theirs' raised edge instead of keeping the 50 it
        // copied, so the seam stays joined.
        EXPECT_EQ(merged.cell(4, 3, cellAt(0, j)).height, 60 + j);
    }
    EXPECT_TRUE(seamMismatches(*merged.file).empty());
}

TEST(LandscapeMerge, SquaresAddedAndRemovedFollowTheSideThatDidIt)
{
    const LandscapeBuilder base = sharedRecord();
    LandscapeBuilder added = base, removed = base, changed = base;
    // The added square names the spare record 3.
    added.setMapEntry(9, 9, 3);
    removed.setMapEntry(1, 0, 0);
    changed.block(1).cells[0].height = 7;

    // The addition on ours and the removal on theirs both apply, with no conflict.
    const Merged both = merge(base, added, removed);
    EXPECT_TRUE(both.outcome.conflicts.empty());
    EXPECT_EQ(both.file->header->blockMap[squareIndex(9, 9)], 3);
    EXPECT_EQ(both.file->header->blockMap[squareIndex(1, 0)], 0);

    // Removed on one side and changed on the other: the chosen side's square.
    for (const MergeSide side : {MergeSide::Ours, MergeSide::Theirs}) {
        // Removing a square on one side and editing its record on the other is a conflict. The
        // chosen side decides whether the square survives.
        const Merged clash = merge(base, removed, changed, side);
        ASSERT_EQ(clash.outcome.conflicts.size(), 1u);
        EXPECT_EQ(describeConflict(clash.outcome.conflicts[0]), "square at square 1,0: removed on ours, changed on theirs");
        if (side == MergeSide::Ours)
            EXPECT_EQ(clash.file->header->blockMap[squareIndex(1, 0)], 0);
        else
            EXPECT_EQ(clash.cell(1, 0, 0).height, 7);
    }
}

TEST(LandscapeMerge, CellsPaintedWithAMaterialTheOtherSideRemovedAreAConflictNotASilentFault)
{
    const LandscapeBuilder base = fixtureLandscape({{0, 0, 10}}, 3, 1);
    const LandscapeBuilder fewer = fixtureLandscape({{0, 0, 10}}, 2, 1);  // material 2 removed
    LandscapeBuilder painted = base;
    painted.block(0).cells[0].attributes = 2;

    LandscapeFile b, o, t;
    loadOrFail(b, base);
    loadOrFail(o, fewer);
    loadOrFail(t, painted);
    // Calls mergeLandscapes directly, so the image is neither reloaded nor checked for problems
    // the way merge() does.
    const MergeOutcome outcome = mergeLandscapes(b, o, t, MergeSide::Ours);
    ASSERT_FALSE(outcome.image.empty());
    ASSERT_EQ(outcome.conflicts.size(), 1u);
    // The painted cell names a material that the other side removed. The merge reports this as a
    // Fault conflict but still produces an image.
    EXPECT_EQ(outcome.conflicts[0].kind, MergeConflict::Kind::Fault);
    EXPECT_NE(describeConflict(outcome.conflicts[0]).find("material 2"), std::string::npos)
        << describeConflict(outcome.conflicts[0]);
}

TEST(ConflictList, ReadsBackWhatTheMergeWroteAndRefusesAnythingElse)
{
    std::vector<MergeConflict> written(4);
    written[0] = {MergeConflict::Kind::Height, 31, 0, 288, -1, 65535, 0, ""};
    written[1] = {MergeConflict::Kind::Attributes, 4, 5, 20, 0x0210, 0x0011, 0xfd00, ""};
    written[2].kind = MergeConflict::Kind::Square;
    written[2].column = 2;
    written[2].row = 3;
    written[2].base = 1;
    written[2].ours = 0;
    written[2].theirs = 2;
    // The Section conflict is written with its text and -1 in every numeric field.
    written[3] = {MergeConflict::Kind::Section, -1, -1, -1, -1, -1, -1, "material 2"};
    std::vector<MergeConflict> read;
    std::string error;
    ASSERT_TRUE(parseConflictList(conflictListText(written, MergeSide::Ours), "m.conflicts", read, error)) << error;
    ASSERT_EQ(read.size(), 4u);
    // The Height and Attributes conflicts must read back with the same kind and description.
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(read[n].kind, written[n].kind);
        EXPECT_EQ(describeConflict(read[n]), describeConflict(written[n]));
    }
    // A Square conflict comes back as a Section conflict whose text is the line the list held for
    // it.
    EXPECT_EQ(read[2].kind, MergeConflict::Kind::Section);  // kept as its line
    EXPECT_EQ(read[2].section, describeConflict(written[2]));

    const std::string first = "tellurix merge conflicts, 1, the landscape holds ours at each\n";
    // Rejected forms are: a square column or sample column one past the range, a number too long,
    // a value over 16 bits, a word in place of a number, trailing text, a negative column, an
    // attributes line written in height form, and a missing side.
    for (const char* wrong : {"height at square 32,0 sample 1,1: base 1, ours 2, theirs 3",
                              "height at square 1,1 sample 17,1: base 1, ours 2, theirs 3",
                              "height at square 99999999999,1 sample 1,1: base 1, ours 2, theirs 3",
                              "height at square 1,1 sample 1,1: base 1, ours 65536, theirs 3",
                              "height at square 1,1 sample 1,1: base 1, ours none, theirs 3",
                              "height at square 1,1 sample 1,1: base 1, ours 2, theirs 3 and more",
                              "height at square -1,1 sample 1,1: base 1, ours 2, theirs 3",
                              "attributes at square 1,1 sample 1,1: base 1, ours 2, theirs 3",
                              "height at square 1,1 sample 1,1: base 1, ours 2"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(parseConflictList(first + wrong + "\n", "m.conflicts", read, error));
        EXPECT_EQ(error, "m.conflicts, line 2: this is not a conflict the merge writes");
    }
    // Text with no valid header gets a message without a line number. Empty text is refused as
    // well.
    EXPECT_FALSE(parseConflictList("not a list\n", "m.conflicts", read, error));
    EXPECT_EQ(error, "m.conflicts: this is not a list of merge conflicts");
    EXPECT_FALSE(parseConflictList("", "m.conflicts", read, error));
}

}  // namespace
