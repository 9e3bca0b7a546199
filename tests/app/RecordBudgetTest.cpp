// The record budget in the editor, through the main loop with a scripted desktop: the status
// line's figures, the box a stroke refused a record asks with its ways on, and compaction by
// key Shift+K.
#include "EditorFixture.h"

#include "ScriptedHost.h"
#include "app/MainLoop.h"
#include "app/RecordBudget.h"
#include "app/SelectionTool.h"
#include "support/LandscapeFixtures.h"

#include <deque>
#include <string>
#include <vector>

namespace {

// A map that names all 255 records, each with a depth of its own at its middle cell; square
// (31, 7) names record 1 again, like square (0, 0). With `copies`, records 2 and 3 (squares (1, 0)
// and (2, 0), which have the same neighbours) are the same, so that compaction frees one.
LandscapeBuilder fullMap(bool copies)
{
    LandscapeBuilder builder = fullRecordsLandscape(2, 300);
    // Dips rather than spikes, which would hide the square behind them from the cursor.
    for (int r = 0; r < 255; ++r)
        builder.block(r).cells[8 + 17 * 8].height = uint16_t(299 - (copies && r == 2 ? 1 : r));
    return builder;
}

class RecordBudgetGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->cursorSource = [this] { return cursor; };
        editor->readouts.clock = [] { return 0.0; };
        host = std::make_unique<ScriptedHost>(editor.get());
        session = std::make_unique<FileSession>(*editor, *host);
        loop = std::make_unique<MainLoop>(*editor, input, *session, *host);
    }

    // A fresh editor on `builder` with square (column, row) in the middle of the view, under the cursor.
    void startLookingAt(const LandscapeBuilder& builder, int column, int row)
    {
        if (editor->landscape.geometry.blockCount > 0) {
            unload(*editor);
            SetUp();
        }
        startOn(builder);
        editor->fileName = "/maps/full.lnd";
        centreViewOn(column, row);
        cursor = {kWidth / 2, kHeight / 2};
        editor->pointer.lastCursor = cursor;
    }

    void passes(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(loop->runPass(), MainLoop::Pass::Continue);
    }

    float middleHeight(int column, int row) const
    {
        return editor->landscape.geometry.vertexPositions[blockAt(column, row)][8 + 17 * 8].y;
    }

    std::vector<float> heightsOf(int column, int row) const
    {
        std::vector<float> heights;
        for (const Vec3& p : editor->landscape.geometry.vertexPositions[blockAt(column, row)])
            heights.push_back(p.y);
        return heights;
    }

    CursorPoint cursor;
    InputState input;
    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<FileSession> session;
    std::unique_ptr<MainLoop> loop;
};

const std::string kQuestion =
    "Tellurix 1.0b SE|\u201Cfull.lnd\u201D holds 255 of the 255 block records a map can name: this edit needs 1 more "
    "and none is left. This square shares its ground with 1 other and cannot be changed on its own.\n\nLinked editing changes the record they share: all 2 "
    "squares change together.";

}  // namespace

TEST_F(RecordBudgetGl, TheStatusLineCountsTheRecordsAndTheSquaresSharingTheOneUnderTheCursor)
{
    startLookingAt(fullMap(false), 31, 7);
    passes(1);
    StatusInput status = statusInput(*editor);
    EXPECT_EQ(status.recordsHeld, 255);
    EXPECT_EQ(status.sharedBy, 2);
    EXPECT_FALSE(status.linked);
    startLookingAt(fullMap(false), 12, 3);
    editor->tools.linkedEditing = true;
    passes(1);
    status = statusInput(*editor);
    EXPECT_EQ(status.sharedBy, 1);
    EXPECT_TRUE(status.linked);
}

// A stroke on square (31, 7), which shares record 1 with (0, 0), on a map that names 255
// records: the box asks once, offers Compact only when compaction frees a record, and every
// answer but Cancel lets the stroke go on from the frame that was refused.
TEST_F(RecordBudgetGl, TheBudgetBoxOffersTheWaysOnAndTheStrokeGoesOn)
{
    struct Case {
        const char* what;
        bool copies;
        int answer;
        std::string buttons;
        bool linkedAfter;
        int records;    // once the stroke has ended
        bool changes;   // the square under the brush
        bool twinFollows;
        std::size_t steps;  // to undo
    } const cases[] = {
        {"linked editing", false, 0, "Linked editing/Cancel", true, 255, true, true, 1},
        {"compact", true, 1, "Linked editing/Compact/Cancel", false, 255, true, false, 1},
        {"cancel", false, 1, "Linked editing/Cancel", false, 255, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startLookingAt(fullMap(c.copies), 31, 7);
        const float before = middleHeight(31, 7);
        host->choiceAnswers = {c.answer};
        editor->pointer.leftButton = true;
        passes(3);
        ASSERT_EQ(host->questions.size(), 1u) << "asked once a stroke";
        EXPECT_EQ(host->questions[0].substr(0, kQuestion.size()), kQuestion);
        EXPECT_EQ(host->questions[0].substr(host->questions[0].rfind('|') + 1), c.buttons);
        EXPECT_EQ(editor->tools.linkedEditing, c.linkedAfter);
        editor->pointer.leftButton = false;
        passes(1);

        EXPECT_EQ(editor->landscape.file.blockRecordCount(), c.records);
        EXPECT_EQ(middleHeight(31, 7) != before, c.changes);
        EXPECT_EQ(middleHeight(0, 0) == middleHeight(31, 7), c.twinFollows || !c.changes);
        EXPECT_EQ(editor->history.undoDepth(), c.steps);
        EXPECT_EQ(editor->history.modified(), c.changes);
    }
}

// A ramp dragged over square (31, 7), or over (0, 7) with its mirrored copy over (31, 7), is
// refused a record: nothing of it is made (what the first copy made is taken back), and the box
// asks once after the release. Its ways on make the whole ramp again, linked or after
// compaction, as one step to undo; Cancel leaves the map as it was.
TEST_F(RecordBudgetGl, ARefusedRampAsksTheBudgetBoxAndIsMadeAgain)
{
    struct Case {
        const char* what;
        bool copies;
        int column;  // where the drag is
        MirrorMode mirror;
        int answer;
        std::string buttons;
        bool linkedAfter;
        bool changes;
        bool twinFollows;
    } const cases[] = {
        {"linked editing", false, 31, MirrorMode::Off, 0, "Linked editing/Cancel", true, true, true},
        {"compact", true, 31, MirrorMode::Off, 1, "Linked editing/Compact/Cancel", false, true, false},
        {"cancel", false, 31, MirrorMode::Off, 1, "Linked editing/Cancel", false, false, false},
        {"mirrored, linked editing", false, 0, MirrorMode::Vertical, 0, "Linked editing/Cancel", true, true, true},
        {"mirrored, cancel", false, 0, MirrorMode::Vertical, 1, "Linked editing/Cancel", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startLookingAt(fullMap(c.copies), c.column, 7);
        editor->mirror.mode = c.mirror;
        const std::vector<float> dragged = heightsOf(c.column, 7);
        editor->tools.tool = Tool::Ramp;
        const std::vector<float> before = heightsOf(31, 7);
        host->choiceAnswers = {c.answer};
        const auto button = [&](platform::Message::Type type) {
            platform::Message m;
            m.type = type;
            host->messages.push_back(m);
        };
        button(platform::Message::Type::ButtonDown);
        passes(2);
        cursor.x += 40;
        passes(2);
        EXPECT_TRUE(host->questions.empty()) << "nothing is asked before the release";
        button(platform::Message::Type::ButtonUp);
        passes(2);

        ASSERT_EQ(host->questions.size(), 1u) << "asked once a ramp";
        EXPECT_EQ(host->questions[0].substr(0, kQuestion.size()), kQuestion);
        EXPECT_EQ(host->questions[0].substr(host->questions[0].rfind('|') + 1), c.buttons);
        EXPECT_EQ(editor->tools.linkedEditing, c.linkedAfter);
        EXPECT_EQ(editor->landscape.file.blockRecordCount(), 255);
        EXPECT_EQ(heightsOf(31, 7) != before, c.changes);
        EXPECT_EQ(heightsOf(c.column, 7) != dragged, c.changes);
        EXPECT_EQ(heightsOf(0, 0) == heightsOf(31, 7), c.twinFollows || !c.changes);
        EXPECT_EQ(editor->history.undoDepth(), c.changes ? 1u : 0u);
        EXPECT_EQ(editor->history.modified(), c.changes);
    }
}

// A paste over square (31, 7) is refused a record: nothing of it stays, and the box asks once
// after the frame. Linked editing lays it again on the shared record; Cancel leaves the map.
TEST_F(RecordBudgetGl, ARefusedPasteAsksTheBudgetBoxAndIsLaidAgain)
{
    struct Case {
        const char* what;
        int answer;
        bool changes;
    } const cases[] = {{"linked editing", 0, true}, {"cancel", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startLookingAt(fullMap(false), 31, 7);
        editor->selection.selected = GroundSelection{{20, 20, 30, 30}, false};
        copySelection(*editor);
        startPaste(*editor);
        const std::vector<float> before = heightsOf(31, 7);
        host->choiceAnswers = {c.answer};
        EXPECT_FALSE(placePaste(*editor, 31 * 16 + 8, 7 * 16 + 8));
        EXPECT_EQ(heightsOf(31, 7), before) << "nothing of the refused paste stays";
        passes(1);
        ASSERT_EQ(host->questions.size(), 1u);
        EXPECT_EQ(host->questions[0].substr(0, kQuestion.size()), kQuestion);
        EXPECT_EQ(heightsOf(31, 7) != before, c.changes);
        EXPECT_EQ(heightsOf(0, 0), heightsOf(31, 7)) << "the twin follows a linked paste";
        EXPECT_EQ(editor->history.undoDepth(), c.changes ? 1u : 0u);
        EXPECT_EQ(editor->landscape.file.blockRecordCount(), 255);
    }
}

// Shift+K compacts: without a history to lose at once, with one only after a Yes; the undo
// history goes, the landscape counts as changed and the ground stays.
TEST_F(RecordBudgetGl, ShiftKCompactsAfterAskingWhenUndoStepsWouldGo)
{
    struct Case {
        const char* what;
        bool copies;
        bool stroke;        // one stroke first, somewhere the budget allows
        std::deque<bool> answers;
        std::size_t questions;
        int records;
        std::vector<std::string> notices;
    } const cases[] = {
        {"no history", true, false, {}, 0, 254, {"Compacted: 1 record freed, 254 of 255 in use"}},
        {"history kept", true, true, {false}, 1, 255, {}},
        {"history given up", true, true, {true}, 1, 254, {"Compacted: 1 record freed, 254 of 255 in use"}},
        {"nothing to compact", false, false, {}, 0, 255, {"Nothing to compact: no two block records are the same"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startLookingAt(fullMap(c.copies), 12, 3);
        if (c.stroke) {
            editor->pointer.leftButton = true;
            passes(2);
            editor->pointer.leftButton = false;
            passes(1);
            ASSERT_EQ(editor->history.undoDepth(), 1u);
        }
        const float height = middleHeight(12, 3);
        host->yesNoAnswers = c.answers;
        host->key(platform::kKeyShift);
        host->key('K');
        passes(3);
        host->key('K', false);
        host->key(platform::kKeyShift, false);
        passes(2);
        EXPECT_EQ(host->questions.size(), c.questions);
        EXPECT_EQ(editor->landscape.file.blockRecordCount(), c.records);
        EXPECT_EQ(noticeTexts(), c.notices);
        EXPECT_EQ(middleHeight(12, 3), height);
        EXPECT_FALSE(editor->tools.linkedEditing) << "K with Shift is not K";
        if (c.records < 255) {
            EXPECT_EQ(editor->history.undoDepth(), 0u);
            EXPECT_TRUE(editor->history.modified());
        }
    }
}
