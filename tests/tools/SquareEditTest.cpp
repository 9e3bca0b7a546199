// The squares tool's data side: a square added or taken off through the edit history comes
// back byte for byte with one undo and goes again with one redo, with every shared sample of
// edges and corners equal after each step; what the cursor is over decides add or take off;
// refusals change nothing and say why.
#include "ToolsFixture.h"

#include "landscape/LandscapeFile.h"
#include "landscape/MapSquares.h"
#include "landscape/NewLandscape.h"
#include "support/LandscapeFixtures.h"
#include "tools/EditHistory.h"
#include "tools/SquareEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Rolling ground over an L of three squares, so that a new square has edges to continue, with
// materials and diagonals that differ cell by cell: as stored, a load's stitching of the border
// words has not settled (a second load would move corner words).
LandscapeBuilder rollingL()
{
    // The lambda is a closed form of the grid x and z, so copies of a point on a shared edge get
    // one height in each record; for x = 3, z = 4 it gives 200 + 21 + 12 + 12 = 245.
    LandscapeBuilder builder = fieldLandscape(
        {{3, 3}, {4, 3}, {3, 4}}, [](int x, int z) { return uint16_t(200 + 7 * x + 3 * z + (x * z) % 23); }, 2);
    // The material bit alternates by cell and record parity and every third cell sets
    // kDiagonalBit: in record 0, cell 3 gets 1 | kDiagonalBit and cell 4 gets 0.
    for (int record = 0; record < 3; ++record)
        for (int k = 0; k < kCellsPerBlock; ++k)
            builder.block(record).cells[k].attributes = uint16_t((k + record) % 2 | (k % 3 == 0 ? kDiagonalBit : 0));
    return builder;
}

// The same with its border words settled, as every file this program writes holds them.
std::unique_ptr<Landscape> settledL()
{
    // Settling works on the serialized image before loadImage, so the loaded file already holds
    // the words its own save writes, and the byte comparisons against the first save can hold
    // after changes are taken back.
    std::vector<uint8_t> image = rollingL().bytes();
    settleBorderWords(image);
    auto landscape = std::make_unique<Landscape>();
    std::string error;
    // EXPECT rather than ASSERT because gtest's fatal assertions only work in void functions; on a
    // failed load the landscape is still derived and returned.
    EXPECT_TRUE(loadImage(landscape->file, image, error)) << error;
    deriveLandscape(*landscape);
    return landscape;
}

// States are compared through the file bytes copyLandscapeFileBytes writes, so the undo and redo
// checks cover records and attributes as well as heights.
std::vector<uint8_t> savedBytes(Landscape& landscape)
{
    std::vector<uint8_t> bytes;
    copyLandscapeFileBytes(landscape, bytes);
    return bytes;
}

// Every grid point's copies in the blocks hold one height: no seam on an edge or a corner.
void expectNoSeams(const Landscape& landscape)
{
    // Counts each copy that differs from the first copy of its point: a point with three copies,
    // one of them off, adds 1.
    int open = 0;
    for (const auto& [point, heights] : gridHeights(landscape))
        for (const float height : heights)
            open += height != heights.front() ? 1 : 0;
    EXPECT_EQ(open, 0) << "grid points whose copies differ";
}

TEST(SquareEdit, AddOrTakeOffIsOneUndoStepThatGivesBackTheFileWithNoSeamOpen)
{
    // blocksAfter is the block count after the change: four after any add to the L of three, two
    // after any removal.
    struct Case {
        const char* name;
        MapSquare square;
        SquareAction action;
        int blocksAfter;
    };
    // Taking off the corner at 3, 3 leaves the blocks at 4, 3 and 3, 4 touching only at a corner;
    // the square at 2, 2 lies above and left of the L's first block at 3, 3.
    const Case cases[] = {
        {"added beside one block", {5, 3}, SquareAction::Add, 4},
        {"added in the corner of the L, three neighbours", {4, 4}, SquareAction::Add, 4},
        {"added touching at a corner only", {5, 2}, SquareAction::Add, 4},
        {"added above and left of the first block", {2, 2}, SquareAction::Add, 4},
        {"the corner of the L taken off", {3, 3}, SquareAction::Remove, 2},
        {"an end of the L taken off", {4, 3}, SquareAction::Remove, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reloads the unsettled L, so no case sees another's edits, and one undo must
        // still give back the bytes of this load.
        const std::unique_ptr<Landscape> landscape = loadLandscape(rollingL());
        ASSERT_TRUE(landscape);
        const std::vector<uint8_t> before = savedBytes(*landscape);
        EditHistory history;
        // The change runs inside its own stroke so that changeSquare's recording becomes one undo
        // step when endStroke closes it.
        history.beginStroke(landscape->file, landscape->geometry, "Squares");
        const SquareEditResult result = changeSquare(*landscape, c.square, c.action, {}, "l.lnd", &history);
        ASSERT_TRUE(result.applied) << result.refusal;
        history.endStroke();
        EXPECT_EQ(landscape->geometry.blockCount, c.blocksAfter);
        // blockAt finds a block at the square after an add and none after a removal.
        EXPECT_EQ(blockAt(*landscape, c.square.column, c.square.row) >= 0, c.action == SquareAction::Add);
        expectNoSeams(*landscape);
        const std::vector<uint8_t> after = savedBytes(*landscape);
        // Without a real change the byte comparison after undo would pass however undo behaved.
        ASSERT_NE(after, before);
        EXPECT_TRUE(history.modified());

        RestoredBlocks restored;
        ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
        // layoutChanged reports that the set of blocks changed, not only their contents; the
        // height-only step in the next test leaves it false.
        EXPECT_TRUE(restored.layoutChanged);
        EXPECT_EQ(landscape->geometry.blockCount, 3);
        EXPECT_TRUE(savedBytes(*landscape) == before) << "one undo gives back the file byte for byte";
        // After the undo the history stands where it began, so it no longer counts as modified.
        EXPECT_FALSE(history.modified());
        expectNoSeams(*landscape);

        ASSERT_TRUE(history.redo(landscape->file, landscape->geometry, restored));
        EXPECT_EQ(landscape->geometry.blockCount, c.blocksAfter);
        EXPECT_TRUE(savedBytes(*landscape) == after) << "one redo makes the change again";
        expectNoSeams(*landscape);
    }
}

TEST(SquareEdit, SquaresAddedThenTakenOffGiveBackTheFileAndOlderStepsStillUndo)
{
    // The settled L is used so that adding squares and taking them off again can give back the
    // exact bytes of the raised state.
    const std::unique_ptr<Landscape> landscape = settledL();
    const std::vector<uint8_t> original = savedBytes(*landscape);
    EditHistory history;

    // A height step before the square changes: its block indices belong to the map of three.
    const int corner = blockAt(*landscape, 4, 3);
    // beforeBlockChange is called before the vertex moves so the history holds the block as it
    // was; the edit raises cell 8, 8 of the block at 4, 3 by 40 units.
    history.beginStroke(landscape->file, landscape->geometry, "Raise ground");
    history.beforeBlockChange(corner);
    landscape->geometry.vertexPositions[corner][cellIndex(8, 8)].y += 40.0f;
    history.endStroke();
    const std::vector<uint8_t> raised = savedBytes(*landscape);

    // Both adds share one stroke, so the map goes from three blocks to five in one undo step.
    history.beginStroke(landscape->file, landscape->geometry, "Add squares");
    ASSERT_TRUE(changeSquare(*landscape, {5, 3}, SquareAction::Add, {}, "l.lnd", &history).applied);
    ASSERT_TRUE(changeSquare(*landscape, {5, 4}, SquareAction::Add, {}, "l.lnd", &history).applied);
    history.endStroke();
    EXPECT_EQ(landscape->geometry.blockCount, 5);
    // The squares come off in the reverse order of their adding, again as one step.
    history.beginStroke(landscape->file, landscape->geometry, "Take squares off");
    ASSERT_TRUE(changeSquare(*landscape, {5, 4}, SquareAction::Remove, {}, "l.lnd", &history).applied);
    ASSERT_TRUE(changeSquare(*landscape, {5, 3}, SquareAction::Remove, {}, "l.lnd", &history).applied);
    history.endStroke();
    EXPECT_TRUE(savedBytes(*landscape) == raised) << "taking the added squares off gives back the file";
    // Three steps: the raise, the two adds, the two removals.
    EXPECT_EQ(history.undoDepth(), 3u);

    RestoredBlocks restored;
    // The first undo brings back both added squares; the second takes them off to the raised
    // state; the third undoes only the height change.
    ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
    EXPECT_EQ(landscape->geometry.blockCount, 5);
    ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
    EXPECT_TRUE(savedBytes(*landscape) == raised);
    ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
    EXPECT_FALSE(restored.layoutChanged);
    EXPECT_TRUE(savedBytes(*landscape) == original);
    // Redoing all three ends on the removal step, which is the raised state again.
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(history.redo(landscape->file, landscape->geometry, restored));
    EXPECT_TRUE(savedBytes(*landscape) == raised);
    expectNoSeams(*landscape);
}

TEST(SquareEdit, ANewSquareFillsFromItsEdgesOrFromTheChosenHeightAndMaterial)
{
    const std::unique_ptr<Landscape> landscape = loadLandscape(rollingL());
    ASSERT_TRUE(landscape);
    // The fill sets a flat height and a material for the new square; the test reads an inner cell
    // for both.
    SquareFill fill;
    fill.height = 900;
    fill.material = 1;
    ASSERT_TRUE(changeSquare(*landscape, {5, 3}, SquareAction::Add, fill, "l.lnd", nullptr).applied);
    const int block = blockAt(*landscape, 5, 3);
    ASSERT_GE(block, 0);
    EXPECT_EQ(landscape->geometry.vertexPositions[block][cellIndex(12, 8)].y, 900.0f) << "flat inside";
    // recordNumber counts from 1, so one is taken off to index blockRecords.
    const BlockRecord& record = landscape->file.blockRecords[landscape->geometry.blockInfo[block].recordNumber - 1];
    // The material is read from the record's attribute word through kMaterialMask, not from the
    // geometry.
    EXPECT_EQ(record.cells[cellIndex(12, 8)].attributes & kMaterialMask, 1);
    expectNoSeams(*landscape);
}

TEST(SquareEdit, RefusalsChangeNothingAndSayWhy)
{
    {
        SCOPED_TRACE("the last square");
        // A landscape of one block: taking its only square off must be refused.
        const std::unique_ptr<Landscape> landscape = loadLandscape(toolsLandscape({{6, 6, 100}}));
        ASSERT_TRUE(landscape);
        const std::vector<uint8_t> before = savedBytes(*landscape);
        EditHistory history;
        history.beginStroke(landscape->file, landscape->geometry, "Take squares off");
        const SquareEditResult result = changeSquare(*landscape, {6, 6}, SquareAction::Remove, {}, "one.lnd", &history);
        history.endStroke();
        EXPECT_FALSE(result.applied);
        // outOfRecords stays false here, which tells this refusal apart from the record-limit
        // refusal below.
        EXPECT_FALSE(result.outOfRecords);
        EXPECT_NE(result.refusal.find("would leave no block"), std::string::npos) << result.refusal;
        EXPECT_EQ(landscape->geometry.blockCount, 1);
        EXPECT_TRUE(savedBytes(*landscape) == before);
        // A stroke begun and ended around a refused change leaves nothing to undo.
        EXPECT_FALSE(history.canUndo()) << "a refused change is no step";
    }
    {
        SCOPED_TRACE("no record left");
        const std::unique_ptr<Landscape> landscape = loadLandscape(fullRecordsLandscape(2, 100));
        ASSERT_TRUE(landscape);
        // The same ground as every record: the new square names one of them.
        EXPECT_TRUE(changeSquare(*landscape, {0, 8}, SquareAction::Add, {}, "full.lnd", nullptr).applied);
        // After the first add the file holds kMaxBlockRecords records, so any square that needs a
        // new record must be refused.
        EXPECT_EQ(landscape->file.blockRecordCount(), kMaxBlockRecords);
        const std::vector<uint8_t> before = savedBytes(*landscape);
        SquareFill higher;
        higher.height = 300;
        // A fill of height 300 matches no existing record, so this add needs a record the file
        // cannot hold.
        const SquareEditResult result = changeSquare(*landscape, {1, 8}, SquareAction::Add, higher, "full.lnd", nullptr);
        EXPECT_FALSE(result.applied);
        EXPECT_TRUE(result.outOfRecords);
        EXPECT_NE(result.refusal.find("255"), std::string::npos) << result.refusal;
        EXPECT_TRUE(savedBytes(*landscape) == before);
    }
}

// A ray straight down through the middle of map square (column, row).
Ray downThrough(float column, float row)
{
    // kSpan is one map square's width in world units; positions run negative as in the grid, so
    // column 5.5 puts the ray at -5.5 * kSpan, the middle of square 5.
    constexpr float kSpan = float(kSquaresPerSide * kCellSpacing);
    return {{-kSpan * column, 5000.0f, -kSpan * row}, {0.0f, -1.0f, 0.0f}};
}

TEST(SquareEdit, TheCursorAddsBesideTheLandAndTakesOffOnIt)
{
    const std::unique_ptr<Landscape> landscape = loadLandscape(rollingL());
    ASSERT_TRUE(landscape);
    struct Case {
        const char* name;
        float column, row;
        SquareAction action;
        MapSquare square;
    };
    const Case cases[] = {
        {"empty, beside the land", 5.5f, 3.5f, SquareAction::Add, {5, 3}},
        {"empty, at a corner of the land", 2.5f, 2.5f, SquareAction::Add, {2, 2}},
        {"empty, two squares away", 7.5f, 3.5f, SquareAction::None, {}},
        {"off the map", -0.5f, 3.5f, SquareAction::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty pick no land is hit and the ray alone decides: an empty square beside the
        // land or at its corner is offered for adding, one two squares away or off the map gets
        // None and no outline.
        const SquareTarget target = squareUnderCursor(*landscape, PickResult{}, downThrough(c.column, c.row));
        EXPECT_EQ(target.action, c.action);
        if (c.action == SquareAction::None) {
            EXPECT_TRUE(target.outline.empty());
            continue;
        }
        EXPECT_EQ(target.square.column, c.square.column);
        EXPECT_EQ(target.square.row, c.square.row);
        // The outline holds kSquaresPerSide points for each of the square's four sides.
        EXPECT_EQ(target.outline.size(), std::size_t(4 * kSquaresPerSide));
    }
    const int block = blockAt(*landscape, 4, 3);
    // A pick on the land at 4, 3 makes the cursor take that square off and names the picked block
    // as the one to remove.
    const SquareTarget onLand = squareUnderCursor(*landscape, pickAt(*landscape, block, cellIndex(8, 8)),
                                                  downThrough(4.5f, 3.5f));
    EXPECT_EQ(onLand.action, SquareAction::Remove);
    EXPECT_EQ(onLand.block, block);
    EXPECT_EQ(onLand.square.column, 4);
    // The outline lies on the block's edge.
    EXPECT_EQ(onLand.outline.front().y, landscape->geometry.vertexPositions[block][0].y);
}

}  // namespace
