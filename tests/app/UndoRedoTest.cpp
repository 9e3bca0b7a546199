// Strokes through the real frame driver, undone and redone: the saved file after an undo is
// the file saved before the stroke, byte for byte, and after a redo the file saved after it;
// the frame drawn after an undo is the frame drawn before the stroke, read back pixel for pixel
// (textures made again from the cells, or kept where they lagged behind them).
#include "EditorFixture.h"

#include "ScriptedHost.h"
#include "app/MainLoop.h"
#include "app/Strokes.h"
#include "app/WindowProc.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr CursorPoint kCentre{320, 240};  // the middle of the 640 x 480 test window

class UndoRedoGl : public EditorTest {
protected:
    // A fresh editor on `builder`, the camera looking down at world point (x, z).
    void startLookingAt(const LandscapeBuilder& builder, float x, float z)
    {
        restartLookingDown(builder, kCentre, -x, -z);
    }

    std::vector<uint8_t> saved(const std::string& name)
    {
        std::string error;
        EXPECT_TRUE(saveLandscape(*editor, dir.file(name), error)) << error;
        return readFileBytes(dir.file(name));
    }

    TempDir dir;
};

// Level ground at height 2 on the patterned hills fixture: lowering it crosses the low-height
// bits, which the textures show.
LandscapeBuilder lowGround()
{
    LandscapeBuilder builder = hills(3);
    for (int r = 0; r < 9; ++r)
        builder.setBlockHeights(r, 2);
    return builder;
}

// The patterned fixture with its middle column's three squares on one record.
LandscapeBuilder sharedRecords()
{
    LandscapeBuilder builder = hills(3);
    for (int c = 0; c < 3; ++c)
        builder.setMapEntry(1, c, 4);
    return builder;
}

// Block records that differ between two saves of the same landscape; a record only one of
// them has counts as changed.
int changedRecords(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    LandscapeFile first, second;
    std::string error;
    EXPECT_TRUE(loadImage(first, a, error) && loadImage(second, b, error)) << error;
    const int common = std::min(first.blockRecordCount(), second.blockRecordCount());
    int changed = std::abs(first.blockRecordCount() - second.blockRecordCount());
    for (int r = 0; r < common; ++r)
        changed += std::memcmp(&first.blockRecords[r], &second.blockRecords[r], sizeof(BlockRecord)) != 0;
    return changed;
}

TEST_F(UndoRedoGl, UndoGivesBackTheSavedFileAndTheFrameRedoTheStroke)
{
    const struct {
        const char* name;
        std::function<LandscapeBuilder()> landscape;
        float x, z;  // where the brush goes: a block edge unless said otherwise
        std::function<void(EditorState&)> tools;
        int changedRecords;  // at least this many block records change (an added one counts)
        int addedRecords;
        bool raisedFirst = false;  // a raise without the live refresh first: textures lag behind
    } cases[] = {
        {"raise across a block edge", [] { return hills(3); }, -272.0f, -400.0f,
         [](EditorState& s) {
             s.tools.radius = 120.0f;
             s.tools.strength = 15.0f;
         },
         2, 0},
        {"lower into the clamp at 0", lowGround, -272.0f, -400.0f,
         [](EditorState& s) {
             s.tools.radius = 120.0f;
             s.tools.strength = -1.5f;
         },
         2, 0},
        {"paint across two blocks", [] { return hills(3); }, -272.0f, -400.0f,
         [](EditorState& s) {
             s.tools.tool = Tool::Paint;
             s.tools.material = 1;
             s.tools.radius = 120.0f;
         },
         2, 0},
        {"raise with the live texture refresh", [] { return hills(3); }, -400.0f, -400.0f,
         [](EditorState& s) {
             s.renderCache.liveTextureUpdate = true;
             s.tools.radius = 90.0f;
             s.tools.strength = 25.0f;
         },
         1, 0},
        {"paint where a raise left the textures behind", [] { return hills(3); }, -272.0f, -400.0f,
         [](EditorState& s) {
             s.tools.tool = Tool::Paint;
             s.tools.material = 1;
             s.tools.radius = 60.0f;
         },
         2, 0, true},
        {"live refresh where a raise left the textures behind", [] { return hills(3); }, -272.0f, -400.0f,
         [](EditorState& s) {
             s.renderCache.liveTextureUpdate = true;
             s.tools.radius = 60.0f;
             s.tools.strength = -20.0f;
         },
         1, 0, true},
        {"smooth across a block edge", [] { return hills(3); }, -272.0f, -400.0f,
         [](EditorState& s) {
             s.tools.tool = Tool::Smooth;
             s.tools.radius = 120.0f;
             s.tools.strength = 4.0f;
         },
         1, 0},
        {"flatten across a block edge", [] { return hills(3); }, -272.0f, -400.0f,
         [](EditorState& s) {
             s.tools.tool = Tool::Flatten;
             s.tools.radius = 120.0f;
             s.tools.strength = 4.0f;
         },
         1, 0},
        {"raise a square whose record two others share", sharedRecords, -400.0f, -400.0f,
         [](EditorState& s) {
             s.tools.radius = 60.0f;
             s.tools.strength = 25.0f;
         },
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startLookingAt(c.landscape(), c.x, c.z);
        if (c.raisedFirst) {
            editor->tools.radius = 120.0f;
            editor->tools.strength = 30.0f;
            stroke(4);
        }
        c.tools(*editor);
        runFrame(*editor);
        const std::vector<unsigned char> frameBefore = drawnFrame();
        const std::vector<uint8_t> fileBefore = saved("before.lnd");
        const int recordsBefore = editor->landscape.file.blockRecordCount();

        stroke(4);
        EXPECT_TRUE(editor->history.modified());
        EXPECT_TRUE(editor->history.canUndo());
        const std::vector<uint8_t> fileAfter = saved("after.lnd");
        EXPECT_GE(changedRecords(fileBefore, fileAfter), c.changedRecords);
        EXPECT_EQ(editor->landscape.file.blockRecordCount(), recordsBefore + c.addedRecords);

        ASSERT_TRUE(undoStroke(*editor));
        EXPECT_EQ(editor->landscape.file.blockRecordCount(), recordsBefore);
        EXPECT_TRUE(saved("undone.lnd") == fileBefore);
        EXPECT_TRUE(drawnFrame() == frameBefore);

        ASSERT_TRUE(redoStroke(*editor));
        EXPECT_TRUE(saved("redone.lnd") == fileAfter);
        EXPECT_FALSE(editor->history.modified()) << "saved right after the stroke";
    }
}

// A stroke ends, and can be undone whole, when the button comes up, when the menu opens, when
// the window loses the focus and when Ctrl+Z is pressed while the button is still held.
TEST_F(UndoRedoGl, StrokeEndsWithTheButtonTheMenuTheFocusOrAnUndo)
{
    startLookingAt(hills(3), -400.0f, -400.0f);
    editor->tools.radius = 80.0f;
    editor->tools.strength = 10.0f;
    runFrame(*editor);
    const std::vector<uint8_t> start = saved("start.lnd");

    editor->pointer.leftButton = true;
    runFrame(*editor);
    runFrame(*editor);
    editor->menu.level = MenuLevel::Top;
    runFrame(*editor);
    EXPECT_FALSE(editor->history.strokeActive()) << "the menu opened";
    editor->menu.level = MenuLevel::Closed;
    runFrame(*editor);  // the button is still held: a second stroke
    EXPECT_TRUE(editor->history.strokeActive());
    EXPECT_TRUE(undoStroke(*editor)) << "Ctrl+Z while the button is held";
    EXPECT_FALSE(editor->history.strokeActive());
    editor->pointer.leftButton = false;
    runFrame(*editor);
    EXPECT_EQ(editor->history.undoLabel(), "Raise ground");

    editor->pointer.leftButton = true;
    runFrame(*editor);
    InputState input;
    platform::Message focusLost;
    focusLost.type = platform::Message::Type::FocusLost;
    windowProcedure(*editor, input, focusLost);  // the release will go to the other window
    runFrame(*editor);
    EXPECT_FALSE(editor->history.strokeActive()) << "the focus went elsewhere";
    EXPECT_TRUE(input.windowActive);

    for (int n = 0; n < 2; ++n)
        ASSERT_TRUE(undoStroke(*editor));
    EXPECT_FALSE(editor->history.canUndo());
    EXPECT_TRUE(saved("undone.lnd") == start);
}

// The keys through the main loop. Ctrl may be let go before the frame that runs the command:
// what was held when Z went down counts.
TEST_F(UndoRedoGl, CtrlZUndoesCtrlYAndCtrlShiftZRedo)
{
    startLookingAt(hills(3), -400.0f, -400.0f);
    editor->tools.strength = 10.0f;
    stroke(2);
    stroke(2);
    InputState input;
    ScriptedHost host;
    FileSession session(*editor, host);
    MainLoop loop(*editor, input, session, host);
    const auto press = [&](std::initializer_list<int> modifiers, int key) {
        for (const int m : modifiers)
            host.key(m);
        host.key(key);
        for (const int m : modifiers)
            host.key(m, false);
        while (!host.messages.empty())
            loop.runPass();
        loop.runPass();  // the frame and the commands
        host.key(key, false);
        loop.runPass();
    };
    press({platform::kKeyControl}, 'Z');
    press({platform::kKeyControl}, 'Z');
    EXPECT_FALSE(editor->history.canUndo());
    press({platform::kKeyControl}, 'Y');
    press({platform::kKeyControl, platform::kKeyShift}, 'Z');
    EXPECT_FALSE(editor->history.canRedo());
    press({}, 'Z');  // Z alone is no command
    EXPECT_TRUE(editor->history.canUndo());
    EXPECT_TRUE(editor->history.modified());
}

}  // namespace
