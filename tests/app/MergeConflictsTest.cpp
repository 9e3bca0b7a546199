// A merge's conflicts in the editor: the list beside the landscape is read when it opens, every
// block copy of a conflicting sample is marked by the side it holds, and N / Shift+N take
// theirs or ours at the square under the cursor as one undo step, seams included.
#include "EditorFixture.h"

#include "app/MergeConflicts.h"
#include "app/Strokes.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

class MergeConflictsGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->readouts.clock = [] { return 0.0; };
        LandscapeBuilder ground = threeByThree();  // level ground at height 100
        ground.block(4).cells[5 + 17 * 5].attributes = 1;  // square (1, 1) painted with material 1
        startOn(ground);
        // The middle of square (1, 1) under the cursor.
        centreViewOn(1, 1);
        editor->cursorSource = [] { return CursorPoint{kWidth / 2, kHeight / 2}; };
        editor->pointer.lastCursor = {kWidth / 2, kHeight / 2};
    }

    void writeList(const std::string& text)
    {
        std::ofstream(dir.file("map.lnd.conflicts")) << text;
    }

    std::vector<ConflictMark::Holds> marks() const
    {
        std::vector<ConflictMark::Holds> holds;
        for (const ConflictMark& mark : conflictMarks(*editor))
            holds.push_back(mark.holds);
        return holds;
    }

    uint16_t word(int column, int row, int i, int j)
    {
        return recordOfBlock(editor->landscape.file, editor->landscape.geometry, blockAt(column, row))
            .cells[i + 17 * j]
            .attributes;
    }

    float height(int column, int row, int i, int j) const
    {
        return editor->landscape.geometry.vertexPositions[blockAt(column, row)][i + 17 * j].y;
    }

    TempDir dir;
};

using Holds = ConflictMark::Holds;

TEST_F(MergeConflictsGl, NTakesTheirsAtTheSquareUnderTheCursorAndUndoGivesOursBack)
{
    // Two inner samples of square (1, 1) and one on its seam with (2, 1), which both hold.
    writeList("tellurix merge conflicts, 6, the landscape holds ours at each\n"
              "height at square 1,1 sample 4,4: base 90, ours 100, theirs 130\n"
              "height at square 1,1 sample 16,6: base 90, ours 100, theirs 140\n"
              "height at square 2,1 sample 0,6: base 90, ours 100, theirs 140\n"
              "height at square 0,0 sample 3,3: base none, ours 100, theirs 120\n"
              "attributes at square 1,1 sample 5,5: base 0x0000, ours 0x0001, theirs 0x0082\n"
              "section material 1: changed differently on both sides\n");
    openConflictList(*editor, dir.file("map.lnd"));
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{
                                 "5 merge conflicts at 3 squares (map.lnd.conflicts): N takes theirs at "
                                 "the square under the cursor, Shift+N ours; 1 other is in the list"});
    // One mark per block copy: the seam sample twice for each of its two lines; one for the cell.
    EXPECT_EQ(marks(), std::vector<Holds>(7, Holds::Ours));

    runFrame(*editor);  // the pick under the cursor
    const std::size_t undoBefore = editor->history.undoDepth();
    takeSideAtCursor(*editor, MergeSide::Theirs);
    EXPECT_EQ(height(1, 1, 4, 4), 130.0f);
    EXPECT_EQ(height(1, 1, 16, 6), 140.0f);
    EXPECT_EQ(height(2, 1, 0, 6), 140.0f);  // the seam stays closed
    EXPECT_EQ(height(0, 0, 3, 3), 100.0f);  // another square's conflict waits
    EXPECT_EQ(word(1, 1, 5, 5), 0x0002);    // theirs in the material, the one field both sides changed
    EXPECT_EQ(editor->history.undoDepth(), undoBefore + 1);
    EXPECT_EQ(editor->history.undoLabel(), "Take theirs at square 1,1");
    EXPECT_EQ(marks(), (std::vector<Holds>{Holds::Theirs, Holds::Theirs, Holds::Theirs, Holds::Theirs,
                                           Holds::Theirs, Holds::Ours, Holds::Theirs}));

    EXPECT_TRUE(undoStroke(*editor));
    EXPECT_EQ(height(1, 1, 4, 4), 100.0f);
    EXPECT_EQ(height(2, 1, 0, 6), 100.0f);
    EXPECT_EQ(word(1, 1, 5, 5), 0x0001);
    EXPECT_TRUE(redoStroke(*editor));
    takeSideAtCursor(*editor, MergeSide::Ours);
    EXPECT_EQ(height(1, 1, 16, 6), 100.0f);
    EXPECT_EQ(height(2, 1, 0, 6), 100.0f);
    EXPECT_EQ(word(1, 1, 5, 5), 0x0001);
    EXPECT_EQ(marks(), std::vector<Holds>(7, Holds::Ours));
    takeSideAtCursor(*editor, MergeSide::Ours);
    EXPECT_EQ(noticeTexts().back(), "Square 1,1 holds ours already");
}

TEST_F(MergeConflictsGl, ALandscapeWithoutAListOrWithADamagedOneMarksNothing)
{
    openConflictList(*editor, dir.file("map.lnd"));
    EXPECT_TRUE(marks().empty());
    EXPECT_TRUE(noticeTexts().empty());
    runFrame(*editor);
    takeSideAtCursor(*editor, MergeSide::Theirs);
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{"No merge conflicts to choose between"});

    writeList("tellurix merge conflicts, 1, the landscape holds ours at each\n"
              "height at square 40,1 sample 4,4: base 90, ours 100, theirs 130\n");
    openConflictList(*editor, dir.file("map.lnd"));
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(noticeTexts().back(), "Merge conflicts not shown: " + dir.file("map.lnd.conflicts") +
                                        ", line 2: this is not a conflict the merge writes");
}

}  // namespace
