// The main loop, driven by scripted messages: order of messages, frames and Escape; the
// command table with consumed and repeating keys; the question; the file dialogs.
#include "EditorFixture.h"
#include "ScriptedHost.h"
#include "app/FramePacing.h"
#include "app/MainLoop.h"
#include "render/Textures.h"
#include "render/StatusModel.h"
#include "tools/FocusSet.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

using platform::Message;

namespace {

// The menu level the five open flags of a case describe: the deepest one set.
MenuLevel levelOf(bool menu, bool chooserMenu, bool brush, bool texture)
{
    return texture ? MenuLevel::MaterialChooser
           : brush ? MenuLevel::BrushChooser
           : chooserMenu ? MenuLevel::ChooserMenu
           : menu ? MenuLevel::Top
                  : MenuLevel::Closed;
}

class MainLoopGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        session = std::make_unique<FileSession>(*editor, host);
        loop = std::make_unique<MainLoop>(*editor, input, *session, host);
    }

    void passes(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(loop->runPass(), MainLoop::Pass::Continue) << "pass " << i;
    }

    // Presses `code` (one pass dispatches it) and runs one more pass.
    MainLoop::Pass press(int code)
    {
        host.key(code);
        EXPECT_EQ(loop->runPass(), MainLoop::Pass::Continue);
        return loop->runPass();
    }

    SessionFiles& files() { return session->files(); }

    InputState input;
    ScriptedHost host;
    std::unique_ptr<FileSession> session;
    std::unique_ptr<MainLoop> loop;
};

const std::string kSaveAsTitle = "Tellurix 1.0b SE - Save As";

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace

TEST_F(MainLoopGl, WaitingMessagesGoBeforeFrames)
{
    for (int code : {'X', 'Y', 'Z'})
        host.key(code);
    passes(3);
    EXPECT_EQ(host.frames, 0);
    passes(1);
    EXPECT_EQ(host.frames, 1);
}

// An editor with nothing to do rests; every change, and every pass while something moves,
// is drawn. Frames are real here, so the cursor and the messages are seen as the program sees
// them.
TEST_F(MainLoopGl, AnIdleEditorRestsAndDrawsWhatChanges)
{
    startOn(threeByThree());
    // The lists start-up leaves for the rests, compiled now: every rest below waits.
    while (editor->renderCache.buildDeferredTerrainLists(editor->landscape.geometry, kMaxBlocks)) {
    }
    CursorPoint cursor{-100000, -100000};
    editor->cursorSource = [&cursor] { return cursor; };
    ScriptedHost drawing(editor.get());
    MainLoop drawingLoop(*editor, input, *session, drawing);
    const auto run = [&](int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(drawingLoop.runPass(), MainLoop::Pass::Continue);
    };
    const auto button = [&](bool down) {
        Message m;
        m.type = down ? Message::Type::ButtonDown : Message::Type::ButtonUp;
        m.button = platform::MouseButton::Left;
        drawing.messages.push_back(m);
    };
    run(6);
    EXPECT_EQ(drawing.frames, 2) << "the start";
    EXPECT_EQ(drawing.rests, 4);
    EXPECT_EQ(drawing.lastRest, kLongestRestMilliseconds);

    struct Case {
        const char* what;
        std::function<void()> change;
        int frames;  // in the six passes after the change
    } const cases[] = {
        {"a key with no command", [&] { drawing.key('J'); }, 2},
        {"a key command, whose change shows in the frame after it ran", [&] { drawing.key('B'); }, 3},
        {"the window uncovered", [&] { drawing.messages.push_back(Message{Message::Type::Exposed}); }, 2},
        {"the cursor moved", [&] { cursor = {10, 10}; }, 1},
        {"the left button held", [&] { button(true); }, 5},
        {"the left button let go", [&] { button(false); }, 2},
        {"a message posted", [&] { editor->readouts.post("Saved"); }, 1},
        {"the status line would read differently", [&] { editor->tools.radius += 10.0f; }, 1},
    };
    for (const Case& c : cases) {
        const int frames = drawing.frames;
        c.change();
        run(6);
        EXPECT_EQ(drawing.frames - frames, c.frames) << c.what;
    }
    // A message shown rests no longer than until it starts to fade.
    EXPECT_GT(drawing.lastRest, 0);
    EXPECT_LE(drawing.lastRest, kLongestRestMilliseconds);
    editor->readouts.notices = Notices();
    run(2);
    EXPECT_EQ(drawing.lastRest, kLongestRestMilliseconds);
}

// The terrain lists start-up leaves for later are compiled in the passes that would rest, a
// few in each, before the editor waits for input; input still comes first.
TEST_F(MainLoopGl, RestsCompileTheListsStartUpLeftBeforeTheyWait)
{
    startOn(hills(5));
    RenderCache& cache = editor->renderCache;
    const auto left = [&] { return std::count(cache.terrainDeferred, cache.terrainDeferred + kMaxBlocks, true); };
    ASSERT_EQ(left(), 25);
    ScriptedHost drawing(editor.get());
    MainLoop drawingLoop(*editor, input, *session, drawing);
    ASSERT_EQ(drawingLoop.runPass(), MainLoop::Pass::Continue);  // the first frame
    const auto afterFirstFrame = left();
    ASSERT_EQ(drawing.frames, 1);
    drawing.key('J');
    ASSERT_EQ(drawingLoop.runPass(), MainLoop::Pass::Continue);
    EXPECT_EQ(left(), afterFirstFrame) << "a waiting message goes first";
    int passes = 0;
    while (drawing.rests == 0 && passes++ < 40)
        ASSERT_EQ(drawingLoop.runPass(), MainLoop::Pass::Continue);
    EXPECT_EQ(left(), 0);
    EXPECT_GE(passes, int((afterFirstFrame + kDeferredListsPerRest - 1) / kDeferredListsPerRest))
        << "a few lists a pass";
    EXPECT_EQ(drawing.rests, 1);
}

// The block textures start-up leaves for later are made between frames and in the passes that
// would rest, those in view first, and a frame shows them; the editor waits for input only
// once none is left.
TEST_F(MainLoopGl, TheTexturesStartUpLeftAreMadeBeforeTheEditorWaitsAndThoseInViewAreShown)
{
    for (const bool firstFrameMakesItsView : {true, false}) {
        SCOPED_TRACE(firstFrameMakesItsView ? "the first frame made its view's textures"
                                            : "the first frame drew placeholders");
        if (editor->landscape.geometry.blockCount > 0) {
            unload(*editor);
            EditorTest::SetUp();
        }
        startOn(hills(5));
        editor->camera.distance = -900.0f;
        centreViewOn(0, 0);
        editor->renderCache.texturesForNextFrame = firstFrameMakesItsView;
        ScriptedHost drawing(editor.get());
        MainLoop drawingLoop(*editor, input, *session, drawing);
        ASSERT_EQ(drawingLoop.runPass(), MainLoop::Pass::Continue);  // the first frame, then a piece
        if (firstFrameMakesItsView) {
            for (const int block : visibleBlocks(*editor))
                EXPECT_FALSE(blockTextureDeferred(editor->renderCache.blockTextures[block])) << "block " << block;
        }
        int passes = 0;
        while (drawing.rests == 0 && passes++ < 100)
            ASSERT_EQ(drawingLoop.runPass(), MainLoop::Pass::Continue);
        EXPECT_EQ(deferredBlockTextureCount(), 0);
        // Two frames follow the start; a piece that made textures in view is followed by a
        // frame that shows them.
        if (firstFrameMakesItsView)
            EXPECT_EQ(drawing.frames, 2);
        else
            EXPECT_GT(drawing.frames, 2);
    }
}

TEST_F(MainLoopGl, NoFrameWhileMinimised)
{
    Message minimise;
    minimise.type = Message::Type::Activate;
    minimise.minimised = true;
    host.messages.push_back(minimise);
    host.key('B');
    passes(10);
    EXPECT_EQ(host.frames, 0);
    EXPECT_EQ(host.waits, 8);
    EXPECT_FALSE(editor->renderCache.boxOverlay) << "no commands run without a frame";

    Message restore = minimise;
    restore.minimised = false;
    host.messages.push_back(restore);
    passes(2);
    EXPECT_EQ(host.frames, 1);
    EXPECT_TRUE(editor->renderCache.boxOverlay);
}

TEST_F(MainLoopGl, EscapeStepsTheMenuBackAndDrawsNoFrameInItsPass)
{
    // From closed, four presses: open, close, open, close.
    for (const bool expectedOpen : {true, false, true, false}) {
        host.key(platform::kKeyEscape);
        passes(2);  // dispatch, then Escape
        EXPECT_EQ(host.frames, 0);
        EXPECT_EQ(editor->menu.open(), expectedOpen);
        EXPECT_FALSE(input.keyDown[platform::kKeyEscape]);
    }
    passes(1);
    EXPECT_EQ(host.frames, 1);

    // From an open chooser: back to the second level, the top level, closed.
    editor->menu.level = MenuLevel::MaterialChooser;
    const struct {
        bool menu, chooserMenu, chooser;
    } steps[] = {{true, true, false}, {true, false, false}, {false, false, false}};
    for (const auto& step : steps) {
        host.key(platform::kKeyEscape);
        passes(2);
        EXPECT_EQ(editor->menu.open(), step.menu);
        EXPECT_EQ(editor->menu.chooserMenuOpen(), step.chooserMenu);
        EXPECT_EQ(editor->menu.chooserOpen(), step.chooser);
        EXPECT_FALSE(editor->menu.materialChooserOpen());
        EXPECT_FALSE(editor->menu.brushChooserOpen());
    }
    EXPECT_EQ(host.frames, 1);
}

TEST_F(MainLoopGl, ToggleKeysActOncePerPressAndAreConsumed)
{
    const struct {
        int code;
        bool (*flag)(const EditorState&);
    } toggles[] = {{'W', [](const EditorState& s) { return s.renderCache.brushOverlay; }},
                   {'Q', [](const EditorState& s) { return s.renderCache.liveTextureUpdate; }},
                   {'B', [](const EditorState& s) { return s.renderCache.boxOverlay; }},
                   {'D', [](const EditorState& s) { return s.renderCache.levelOfDetail; }},
                   {'C', [](const EditorState& s) { return s.tools.painting(); }}};
    for (const auto& t : toggles) {
        const bool before = t.flag(*editor);
        host.key(t.code);
        passes(5);  // the key stays physically down; only one command
        EXPECT_EQ(t.flag(*editor), !before) << char(t.code);
        EXPECT_FALSE(input.keyDown[t.code]) << char(t.code);
        press(t.code);
        EXPECT_EQ(t.flag(*editor), before) << char(t.code);
    }

    host.key('I');
    passes(4);
    EXPECT_FLOAT_EQ(editor->tools.strength, -2.0f);
}

// Keys 1, 2, 3 and 5 choose the height tool; C switches painting on and off again to the
// height tool chosen last, and a height key chosen while painting ends painting.
TEST_F(MainLoopGl, DigitKeysChooseTheHeightToolAndPaintingGivesWayToIt)
{
    const struct {
        int code;
        Tool tool;
    } steps[] = {
        {'2', Tool::Smooth}, {'C', Tool::Paint}, {'C', Tool::Smooth}, {'3', Tool::Flatten},
        {'C', Tool::Paint},  {'1', Tool::RaiseLower}, {'C', Tool::Paint}, {'C', Tool::RaiseLower},
        {'5', Tool::Erode},  {'C', Tool::Paint},      {'C', Tool::Erode},
        {'6', Tool::Noise},  {'7', Tool::Terrace},    {'C', Tool::Paint},      {'C', Tool::Terrace},
        {'8', Tool::Sharpen},
    };
    EXPECT_EQ(editor->tools.tool, Tool::RaiseLower);
    for (const auto& step : steps) {
        press(step.code);
        EXPECT_EQ(editor->tools.tool, step.tool) << char(step.code);
        EXPECT_FALSE(input.keyDown[step.code]);
    }
}

// X cycles the mirror modes round to off; the status line names the mode while one is on.
TEST_F(MainLoopGl, KeyXCyclesTheMirrorModes)
{
    const struct {
        MirrorMode mode;
        const char* status;
    } steps[] = {
        {MirrorMode::Vertical, "Mirror: vertical line"}, {MirrorMode::Horizontal, "Mirror: horizontal line"},
        {MirrorMode::Both, "Mirror: both lines"},        {MirrorMode::Point, "Mirror: half turn"},
        {MirrorMode::Off, ""},
    };
    for (const auto& step : steps) {
        press('X');
        EXPECT_EQ(editor->mirror.mode, step.mode);
        EXPECT_EQ(describeStatus(statusInput(*editor)).mirror, step.status);
        EXPECT_FALSE(input.keyDown['X']);
    }
}

TEST_F(MainLoopGl, ArrowKeysRepeatEveryFrameWithinTheRadiusBounds)
{
    // A few hundred frames from each bound, so that holding the key runs into it.
    editor->tools.radius = kLargestBrushRadius - 250.0f;
    host.key(platform::kKeyUp);
    passes(1 + 300);
    EXPECT_FLOAT_EQ(editor->tools.radius, kLargestBrushRadius);
    EXPECT_TRUE(input.keyDown[platform::kKeyUp]) << "arrow keys are not consumed";
    host.key(platform::kKeyUp, false);
    editor->tools.radius = kSmallestBrushRadius + 250.0f;
    host.key(platform::kKeyDown);
    passes(2 + 300);
    EXPECT_FLOAT_EQ(editor->tools.radius, kSmallestBrushRadius);
    host.key(platform::kKeyDown, false);

    // Strength has no bounds: 2.0 goes through zero to a negative strength.
    host.key(platform::kKeyLeft);
    passes(2 + 60);
    EXPECT_NEAR(editor->tools.strength, -1.0f, 1e-4f);
    host.key(platform::kKeyLeft, false);
    host.key(platform::kKeyRight);
    passes(2 + 20);
    EXPECT_NEAR(editor->tools.strength, 0.0f, 1e-4f);
}

TEST_F(MainLoopGl, LeftAndRightTurnAnOpenChooserInsteadOfTheStrength)
{
    editor->menu.level = MenuLevel::BrushChooser;
    editor->menu.chooserStep = 0;
    host.key(platform::kKeyLeft);
    passes(1);
    ASSERT_EQ(loop->runPass(), MainLoop::Pass::Continue);
    EXPECT_EQ(editor->menu.chooserStep, -1);
    EXPECT_FLOAT_EQ(editor->tools.strength, 2.0f);
    host.key(platform::kKeyLeft, false);
    host.key(platform::kKeyRight);
    passes(3);
    EXPECT_EQ(editor->menu.chooserStep, 1);
    EXPECT_FLOAT_EQ(editor->tools.strength, 2.0f);
}

TEST_F(MainLoopGl, F1AndF2OpenAndCloseTheirChooserAndIgnoreTheOther)
{
    struct Flags {
        bool menu, chooserMenu, chooser, brush, texture;
    };
    const struct {
        int code;
        Flags before;
        Flags after;
    } cases[] = {
        {platform::kKeyF1, {false, false, false, false, false}, {true, true, true, true, false}},
        {platform::kKeyF1, {true, true, true, true, false}, {false, false, false, false, false}},
        {platform::kKeyF1, {true, true, true, false, true}, {true, true, true, false, true}},
        {platform::kKeyF1, {true, false, false, false, false}, {true, true, true, true, false}},
        {platform::kKeyF2, {false, false, false, false, false}, {true, true, true, false, true}},
        {platform::kKeyF2, {true, true, true, false, true}, {false, false, false, false, false}},
        {platform::kKeyF2, {true, true, true, true, false}, {true, true, true, true, false}},
    };
    int index = 0;
    for (const auto& c : cases) {
        editor->menu.level = levelOf(c.before.menu, c.before.chooserMenu, c.before.brush, c.before.texture);
        press(c.code);
        EXPECT_EQ(editor->menu.open(), c.after.menu) << "case " << index;
        EXPECT_EQ(editor->menu.chooserMenuOpen(), c.after.chooserMenu) << "case " << index;
        EXPECT_EQ(editor->menu.chooserOpen(), c.after.chooser) << "case " << index;
        EXPECT_EQ(editor->menu.brushChooserOpen(), c.after.brush) << "case " << index;
        EXPECT_EQ(editor->menu.materialChooserOpen(), c.after.texture) << "case " << index;
        EXPECT_FALSE(input.keyDown[c.code]) << "consumed even when ignored, case " << index;
        ++index;
    }
}

TEST_F(MainLoopGl, ReturnWithTheMenuClosedIsConsumedAndChangesNothing)
{
    press(platform::kKeyReturn);
    EXPECT_FALSE(input.keyDown[platform::kKeyReturn]);
    EXPECT_FALSE(editor->menu.open());
    EXPECT_FALSE(editor->menu.quitRequested || editor->menu.loadRequested || editor->menu.saveAsRequested);
    EXPECT_EQ(editor->tools.material, 2);
}

TEST_F(MainLoopGl, LeftOrRightThenReturnTakesTheNeighbourOfTheFrontEntry)
{
    // The top level opens with "quit" (entry 3) in front; "open the choosers" (entry 0) comes
    // after it and "save as" (entry 2) before it. The chooser menu opens with its ground
    // entry in front, the brushes after it.
    const struct {
        const char* what;
        MenuLevel level;
        int arrow;
        MenuLevel levelAfter;
        bool saveAsAfter;
    } cases[] = {
        {"Right at the top", MenuLevel::Top, platform::kKeyRight, MenuLevel::ChooserMenu, false},
        {"Left at the top", MenuLevel::Top, platform::kKeyLeft, MenuLevel::Top, true},
        {"Right in the chooser menu", MenuLevel::ChooserMenu, platform::kKeyRight, MenuLevel::BrushChooser, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor->menu = MenuState{};
        editor->menu.level = c.level;
        host.dialogAnswers = {std::nullopt};  // the save dialog, when it comes to that
        host.key(c.arrow);
        passes(10);  // held: one turn, which waits to arrive before the next
        host.key(c.arrow, false);
        passes(1);
        press(platform::kKeyReturn);
        host.key(platform::kKeyReturn, false);
        passes(2);
        EXPECT_FLOAT_EQ(editor->tools.strength, 2.0f) << "the arrows turned the menu, not the strength";
        EXPECT_EQ(editor->menu.level, c.levelAfter);
        EXPECT_EQ(host.dialogTitles.size(), c.saveAsAfter ? 1u : 0u);
        EXPECT_FALSE(editor->menu.quitRequested);
        host = ScriptedHost();
    }
}

// A key command over the whole landscape that runs out of block records asks the budget box in
// the pass that ran it, not a frame later.
TEST_F(MainLoopGl, ARulesPassRefusedRecordsAsksTheBudgetBoxInThePassOfItsKey)
{
    startOn(fullRecordsLandscape(5, 100, 1, 500));
    TempDir dir;
    std::ofstream(dir.file("steep.txt")) << "4 slope 30 90\n";
    editor->rules.path = dir.file("steep.txt");
    const std::vector<uint16_t> before = attributeWords();
    host.choiceAnswers = {0, 2};  // Give Records, then Cancel
    host.key(platform::kKeyShift);
    host.key('R');
    passes(3);
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[1].substr(host.questions[1].rfind('|') + 1), "Linked editing/Compact/Cancel");
    EXPECT_FALSE(editor->refusedEdit);
    EXPECT_TRUE(attributeWords() == before);
    host.key('R', false);
    host.key(platform::kKeyShift, false);
    passes(2);
    EXPECT_EQ(host.questions.size(), 2u) << "asked once";
}

TEST_F(MainLoopGl, ControlSSavesToTheOpenFileAndShiftAddsTheDialog)
{
    startOn(threeByThree());
    TempDir dir;
    const struct {
        const char* what;
        std::vector<int> keys;  // held in this order, then S
        bool shadingToggled;
        bool dialog;
        bool openFileWritten;
    } cases[] = {
        {"S", {}, true, false, false},
        {"Ctrl+S", {platform::kKeyControl}, false, false, true},
        {"Ctrl+Shift+S", {platform::kKeyControl, platform::kKeyShift}, false, true, false},
        {"Shift+S", {platform::kKeyShift}, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files() = SessionFiles();
        files().fileName = dir.file("open.lnd");
        std::remove(files().fileName.c_str());
        host = ScriptedHost();
        host.dialogAnswers = {dir.file("other.lnd")};
        editor->landscape.geometry.vertexPositions[4][100].y = 222.0f;
        const bool shading = editor->renderCache.smoothShading;
        for (const int key : c.keys)
            host.key(key);
        host.key('S');
        passes(static_cast<int>(c.keys.size()) + 2);
        EXPECT_FALSE(input.keyDown['S']);
        for (const int key : c.keys)
            host.key(key, false);
        host.key('S', false);
        passes(static_cast<int>(c.keys.size()) + 1);

        EXPECT_EQ(editor->renderCache.smoothShading != shading, c.shadingToggled);
        EXPECT_EQ(host.dialogTitles.size(), c.dialog ? 1u : 0u);
        EXPECT_EQ(fileExists(files().fileName), c.openFileWritten);
        EXPECT_TRUE(host.shownMessages.empty());
        if (c.openFileWritten) {
            LandscapeFile saved;
            std::string error;
            ASSERT_TRUE(saved.load(files().fileName, error)) << error;
            const int record = editor->landscape.geometry.blockInfo[4].recordNumber;
            EXPECT_EQ(saved.blockRecords[record - 1].cells[100].height, 222);
        }
    }

    // After a save as, Ctrl+S writes to the file saved as, not to the one loaded.
    files() = SessionFiles();
    files().fileName = dir.file("loaded.lnd");
    files().saveFileName = dir.file("saved as.lnd");
    host = ScriptedHost();
    host.key(platform::kKeyControl);
    host.key('S');
    passes(3);
    EXPECT_TRUE(fileExists(files().saveFileName));
    EXPECT_FALSE(fileExists(files().fileName));
    EXPECT_TRUE(host.dialogTitles.empty());
}

TEST_F(MainLoopGl, BracketsScaleTheRadiusAndWithShiftTheStrengthsMagnitude)
{
    const float grown = std::min(53.0f * std::pow(1.25f, 5.0f), kLargestBrushRadius);
    const struct {
        const char* what;
        bool shift;
        int key;
        int presses;
        float startStrength;
        float radius;
        float strength;
    } cases[] = {
        {"] five times", false, platform::kKeyCloseBracket, 5, 2.0f, grown, 2.0f},
        {"] up to the largest", false, platform::kKeyCloseBracket, 15, 2.0f, kLargestBrushRadius, 2.0f},
        {"[ once", false, platform::kKeyOpenBracket, 1, 2.0f, 53.0f / 1.25f, 2.0f},
        {"[ down to the smallest", false, platform::kKeyOpenBracket, 12, 2.0f, kSmallestBrushRadius, 2.0f},
        {"Shift+] raising", true, platform::kKeyCloseBracket, 2, 2.0f, 53.0f, 2.0f * 1.25f * 1.25f},
        {"Shift+] lowering keeps the sign", true, platform::kKeyCloseBracket, 1, -2.0f, 53.0f, -2.5f},
        {"Shift+[ lowering keeps the sign", true, platform::kKeyOpenBracket, 1, -2.0f, 53.0f, -1.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor->tools.radius = 53.0f;
        editor->tools.strength = c.startStrength;
        if (c.shift) {
            host.key(platform::kKeyShift);
            passes(1);
        }
        for (int i = 0; i < c.presses; ++i) {
            press(c.key);
            passes(1);  // still held: one press is one step
            host.key(c.key, false);
            passes(1);
        }
        if (c.shift) {
            host.key(platform::kKeyShift, false);
            passes(1);
        }
        EXPECT_NEAR(editor->tools.radius, c.radius, 1e-3f);
        EXPECT_NEAR(editor->tools.strength, c.strength, 1e-5f);
    }
}

TEST_F(MainLoopGl, TheWheelZoomsWithinTheBoundOrTurnsTheOpenMenu)
{
    startOn(threeByThree());
    host = ScriptedHost(editor.get());  // frames are drawn: the frame acts on the wheel
    const auto wheel = [this](int notches) {
        Message m;
        m.type = Message::Type::Wheel;
        m.wheel = notches;
        host.messages.push_back(m);
    };
    const float start = editor->camera.distance;
    wheel(1);
    passes(2);
    EXPECT_FLOAT_EQ(editor->camera.distance, start + 3.0f * kWheelNotchPixels);
    wheel(-2);
    passes(2);
    EXPECT_FLOAT_EQ(editor->camera.distance, start - 3.0f * kWheelNotchPixels);
    for (int i = 0; i < 40; ++i)
        wheel(1);
    passes(41);
    EXPECT_FLOAT_EQ(editor->camera.distance, 300.0f) << "the wheel stops where the Ctrl gesture stops";
    EXPECT_EQ(editor->pointer.wheelNotches, 0);

    // In the open menu a notch toward the user brings the next entry to the front.
    editor->menu.level = MenuLevel::Top;
    ASSERT_EQ(frontEntry(editor->menu), 3);
    wheel(-1);
    passes(2);
    EXPECT_EQ(frontEntry(editor->menu), 0);
    EXPECT_FLOAT_EQ(editor->camera.distance, 300.0f);
}


TEST_F(MainLoopGl, ChoosersOpenAtTheItemInUseAndMarkIt)
{
    startOn(threeByThree());  // two materials; the build's brush file names its profiles
    selectProfile(*editor, 4);
    editor->tools.material = 1;
    const struct {
        int key;
        MenuLevel level;
        int item;
        const char* caption;
    } cases[] = {
        {platform::kKeyF1, MenuLevel::BrushChooser, 4, "Brush 4 \u00b7 crater rim"},
        {platform::kKeyF2, MenuLevel::MaterialChooser, 1, "Material 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        press(c.key);
        EXPECT_EQ(editor->menu.level, c.level);
        EXPECT_EQ(editor->menu.chooserIndex, c.item);
        std::optional<ChooserCaption> caption = chooserCaption(*editor);
        ASSERT_TRUE(caption.has_value());
        EXPECT_EQ(caption->title, c.caption);
        EXPECT_TRUE(caption->inUse);
        editor->menu.chooserIndex = 0;  // turned to another item
        caption = chooserCaption(*editor);
        ASSERT_TRUE(caption.has_value());
        EXPECT_FALSE(caption->inUse);
        // Escape from a chooser opened by its key goes straight back to editing.
        press(platform::kKeyEscape);
        EXPECT_FALSE(editor->menu.open());
        EXPECT_FALSE(chooserCaption(*editor).has_value());
    }
}

TEST_F(MainLoopGl, TheMenuOpensOnTheWayToTheChoosersAndEscapeStepsBackLevelByLevel)
{
    startOn(threeByThree());
    selectProfile(*editor, 3);
    // Escape then Return never quits: the front entry opens the chooser menu, whose front
    // entry opens the brush chooser at the profile in use.
    press(platform::kKeyEscape);
    ASSERT_EQ(editor->menu.level, MenuLevel::Top);
    EXPECT_EQ(frontEntry(editor->menu), 0);
    press(platform::kKeyReturn);
    ASSERT_EQ(editor->menu.level, MenuLevel::ChooserMenu);
    EXPECT_EQ(frontEntry(editor->menu), 0);
    press(platform::kKeyReturn);
    ASSERT_EQ(editor->menu.level, MenuLevel::BrushChooser);
    EXPECT_EQ(editor->menu.chooserIndex, 3);
    EXPECT_FALSE(editor->menu.quitRequested);

    // Opened from the menu, Escape goes back through the menu, its own entry in front.
    press(platform::kKeyEscape);
    EXPECT_EQ(editor->menu.level, MenuLevel::ChooserMenu);
    EXPECT_EQ(frontEntry(editor->menu), 0);
    press(platform::kKeyEscape);
    EXPECT_EQ(editor->menu.level, MenuLevel::Top);
    EXPECT_EQ(frontEntry(editor->menu), 0);
    press(platform::kKeyEscape);
    EXPECT_FALSE(editor->menu.open());
}

TEST_F(MainLoopGl, TheChooserMenusGroundEntryOpensTheGroundPanelAndClosesTheMenu)
{
    startOn(threeByThree());
    // By the keys: the ground entry stands before the brushes.
    press(platform::kKeyEscape);
    press(platform::kKeyReturn);
    ASSERT_EQ(editor->menu.level, MenuLevel::ChooserMenu);
    host.key(platform::kKeyLeft);
    passes(10);
    host.key(platform::kKeyLeft, false);
    passes(1);
    ASSERT_EQ(frontEntry(editor->menu), kGroundEntry);
    press(platform::kKeyReturn);
    passes(1);  // the request Return left is run after the next frame
    EXPECT_TRUE(editor->readouts.groundOpen);
    EXPECT_FALSE(editor->menu.open());
    EXPECT_FALSE(editor->menu.groundPanelRequested);

    // By a click, which the panel must not take as its own; an open panel stays open.
    editor->menu.level = MenuLevel::ChooserMenu;
    editor->menu.groundPanelRequested = editor->pointer.leftButton = true;
    passes(1);
    EXPECT_TRUE(editor->readouts.groundOpen);
    EXPECT_FALSE(editor->menu.open());
    EXPECT_FALSE(editor->pointer.leftButton);
}

TEST_F(MainLoopGl, ReturnSelectsTheChoosersItemAndClosesTheMenu)
{
    startOn(threeByThree());
    // Brush chooser: profile 1 becomes current.
    editor->menu.level = MenuLevel::BrushChooser;
    editor->menu.chooserIndex = 1;
    press(platform::kKeyReturn);
    for (int j = 0; j < 10; ++j)
        EXPECT_FLOAT_EQ(editor->landscape.tables.currentProfile[j], editor->brushes.table[10 + j]) << j;
    EXPECT_FALSE(editor->menu.open() || editor->menu.chooserMenuOpen() || editor->menu.chooserOpen() || editor->menu.brushChooserOpen());

    // Material chooser: material 1 becomes current and its highlight lists are rebuilt.
    editor->landscape.file.blockRecords[0].cells[0].attributes = 1;
    editor->menu.level = MenuLevel::MaterialChooser;
    editor->menu.chooserIndex = 1;
    press(platform::kKeyReturn);
    EXPECT_EQ(editor->tools.material, 1);
    EXPECT_FALSE(editor->menu.open() || editor->menu.chooserMenuOpen() || editor->menu.chooserOpen() || editor->menu.materialChooserOpen());
    EXPECT_TRUE(glIsList(editor->renderCache.highlightListBase));

    // An index past the landscape's materials selects nothing.
    editor->menu.level = MenuLevel::MaterialChooser;
    editor->menu.chooserIndex = 9;
    press(platform::kKeyReturn);
    EXPECT_EQ(editor->tools.material, 1);
    EXPECT_FALSE(editor->menu.open());
}

TEST_F(MainLoopGl, QuitQuestionNoCarriesOnYesEndsAfterTheRestOfThePass)
{
    editor->menu.quitRequested = true;
    host.yesNoAnswers = {false};
    passes(1);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "Quit?|Are you sure you want to quit?");
    EXPECT_FALSE(editor->menu.quitRequested);

    editor->menu.quitRequested = true;
    host.yesNoAnswers = {true};
    host.key('B');
    passes(1);
    EXPECT_EQ(loop->runPass(), MainLoop::Pass::Quit);
    EXPECT_TRUE(editor->renderCache.boxOverlay) << "the commands after the question still ran";
}

TEST_F(MainLoopGl, ClosingTheWindowEndsWithoutAskingAndReturnsZero)
{
    Message close;
    close.type = Message::Type::Close;
    host.key('B');
    host.messages.push_back(close);
    EXPECT_EQ(loop->run(), 0);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(host.frames, 0);
}

TEST_F(MainLoopGl, KeyVSavesThroughTheSaveDialog)
{
    startOn(threeByThree());
    TempDir dir;
    files().fileName = dir.file("original.lnd");
    editor->landscape.geometry.vertexPositions[4][100].y = 321.75f;  // an edit not yet in the image
    const std::string target = dir.file("saved copy.lnd");
    host.dialogAnswers = {target};
    press('V');
    ASSERT_EQ(host.dialogTitles.size(), 1u);
    EXPECT_EQ(host.dialogTitles[0], kSaveAsTitle);
    EXPECT_EQ(host.dialogInitialNames[0], files().fileName);
    EXPECT_EQ(files().saveFileName, target);
    EXPECT_TRUE(host.shownMessages.empty());

    LandscapeFile saved;
    std::string error;
    ASSERT_TRUE(saved.load(target, error)) << error;
    const int record = editor->landscape.geometry.blockInfo[4].recordNumber;
    EXPECT_EQ(saved.blockRecords[record - 1].cells[100].height, 321);
    ASSERT_EQ(saved.bufferSize, editor->landscape.file.bufferSize);

    // The next save offers the last target.
    host.dialogAnswers = {std::nullopt};
    press('V');
    EXPECT_EQ(host.dialogInitialNames[1], target);
}

TEST_F(MainLoopGl, AFailedSaveIsReportedAndTheEditorCarriesOn)
{
    startOn(threeByThree());
    TempDir dir;
    const std::string target = dir.file("missing folder/x.lnd");
    host.dialogAnswers = {target};
    press('V');
    ASSERT_EQ(host.shownMessages.size(), 1u);
    EXPECT_NE(host.shownMessages[0].find(target), std::string::npos) << host.shownMessages[0];
    EXPECT_EQ(press('B'), MainLoop::Pass::Continue);
    EXPECT_TRUE(editor->renderCache.boxOverlay);
}

TEST_F(MainLoopGl, MenuSaveAsCancelledLeavesTheMenuOpenAndClearsTheButton)
{
    startOn(threeByThree());
    editor->menu.level = MenuLevel::Top;
    editor->menu.saveAsRequested = true;
    editor->pointer.leftButton = true;
    host.dialogAnswers = {std::nullopt};
    passes(1);
    ASSERT_EQ(host.dialogTitles.size(), 1u);
    EXPECT_EQ(host.dialogTitles[0], "Tellurix 1.0b SE - Save as");
    EXPECT_EQ(files().dialogTitle, "Tellurix 1.0b SE - Save as");
    EXPECT_FALSE(editor->menu.saveAsRequested);
    EXPECT_FALSE(editor->pointer.leftButton);
    EXPECT_TRUE(editor->menu.open());
    EXPECT_TRUE(files().saveFileName.empty());

    TempDir dir;
    host.dialogAnswers = {dir.file("menu.lnd")};
    editor->menu.saveAsRequested = true;
    editor->pointer.leftButton = true;
    passes(1);
    EXPECT_FALSE(editor->menu.open());
    EXPECT_FALSE(editor->pointer.leftButton);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"menu.lnd"});
}

TEST_F(MainLoopGl, MenuLoadReplacesTheLandscapeOrKeepsItWhenTheFileIsRefused)
{
    startOn(threeByThree());
    TempDir dir;
    files().fileName = dir.file("first.lnd");
    editor->landscape.geometry.vertexPositions[0][0].y = 555.0f;  // unsaved edit

    // A damaged file: refused with a message, the current landscape stays with its edit.
    const std::string damaged = dir.file("damaged.lnd");
    ASSERT_TRUE(writeFileBytes(damaged, std::vector<uint8_t>(3000, 0x7f)));
    const unsigned lists = editor->renderCache.terrainListBase;
    editor->menu.level = MenuLevel::Top;
    editor->menu.loadRequested = editor->pointer.leftButton = true;
    host.dialogAnswers = {damaged};
    passes(1);
    EXPECT_EQ(host.dialogTitles.back(), "Tellurix 1.0b SE - Load");
    ASSERT_EQ(host.shownMessages.size(), 1u);
    EXPECT_NE(host.shownMessages[0].find(damaged), std::string::npos) << host.shownMessages[0];
    EXPECT_EQ(editor->landscape.geometry.blockCount, 9);
    EXPECT_EQ(editor->renderCache.terrainListBase, lists);
    EXPECT_TRUE(glIsList(lists + 8));
    EXPECT_FLOAT_EQ(editor->landscape.geometry.vertexPositions[0][0].y, 555.0f);
    EXPECT_EQ(files().fileName, dir.file("first.lnd"));
    EXPECT_FALSE(editor->menu.loadRequested);
    EXPECT_FALSE(editor->pointer.leftButton);

    // A good file replaces it.
    const std::string other = dir.file("other.lnd");
    ASSERT_TRUE(fixtureLandscape({{5, 5, 40}, {6, 5, 40}}).writeTo(other));
    editor->menu.level = MenuLevel::Top;
    editor->menu.loadRequested = editor->pointer.leftButton = true;
    host.dialogAnswers = {other};
    passes(1);
    EXPECT_EQ(host.shownMessages.size(), 1u);
    EXPECT_EQ(editor->landscape.geometry.blockCount, 2);
    EXPECT_FLOAT_EQ(editor->landscape.geometry.vertexPositions[0][0].y, 40.0f);
    EXPECT_TRUE(glIsList(editor->renderCache.terrainListBase + 1));
    EXPECT_FALSE(editor->menu.open());
    EXPECT_FALSE(editor->pointer.leftButton);
    EXPECT_EQ(files().fileName, other);

    // Cancelled: the menu stays open.
    editor->menu.level = MenuLevel::Top;
    editor->menu.loadRequested = editor->pointer.leftButton = true;
    host.dialogAnswers = {std::nullopt};
    passes(1);
    EXPECT_TRUE(editor->menu.open());
    EXPECT_FALSE(editor->pointer.leftButton);
    EXPECT_EQ(editor->landscape.geometry.blockCount, 2);
}

TEST_F(MainLoopGl, RebuildKeysRecomputeNormalsShadingAndTextures)
{
    startOn(threeByThree());
    Vec3& normal = editor->landscape.geometry.vertexNormals[4][144];
    normal = {0.0f, 0.0f, 0.0f};
    press('M');
    EXPECT_NEAR(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z, 1.0f, 1e-4f);
    EXPECT_TRUE(glIsList(editor->renderCache.terrainListBase + 8));

    press('S');
    EXPECT_FALSE(editor->renderCache.smoothShading);
    EXPECT_TRUE(glIsList(editor->renderCache.terrainListBase + 8));

    glDeleteTextures(9, editor->renderCache.blockTextures);
    press('T');
    for (int b = 0; b < 9; ++b)
        EXPECT_TRUE(glIsTexture(editor->renderCache.blockTextures[b])) << b;
    glCallList(editor->renderCache.terrainListBase + 8);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), editor->renderCache.blockTextures[8]) << "lists rebuilt with the new textures";
}

TEST_F(MainLoopGl, HomeFramesEveryBlockFromTheDefaultPitchAndYaw)
{
    const struct {
        const char* what;
        LandscapeBuilder landscape;
        int width;
        int height;
        const char* file = nullptr;  // a sample of the build's instead of `landscape`
    } cases[] = {
        {"one block far from the start view", fixtureLandscape({{27, 3, 900}}), 640, 480},
        {"three by three level blocks", threeByThree(), 640, 480},
        {"a strip of blocks in a tall window", fixtureLandscape({{4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {4, 5, 2000}}),
         300, 600},
        {"the large sample, all of the map", fixtureLandscape({{0, 0, 0}}), 640, 480, "large.lnd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file) {
            std::string error;
            ASSERT_TRUE(editor->landscape.file.load(binaryDir() + "/" + c.file, error)) << error;
            ASSERT_TRUE(startUp(*editor, error)) << error;
        } else {
            startOn(c.landscape);
        }
        editor->renderCache.window.resize(c.width, c.height);
        editor->camera.pitch = 30.0f;
        editor->camera.yaw = 70.0f;
        editor->camera.distance = -6000.0f;
        press(platform::kKeyHome);
        EXPECT_EQ(editor->camera.pitch, 0.0f);
        EXPECT_EQ(editor->camera.yaw, 0.0f);
        EXPECT_LE(editor->camera.distance, 300.0f);
        // The frame after Home reaches the far plane out to the farthest ground.
        runFrame(*editor);

        glLoadIdentity();
        applyViewTransform(*editor);
        GLdouble model[16];
        GLdouble projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        double low[2] = {1e9, 1e9};
        double high[2] = {-1e9, -1e9};
        const BlockGeometry& geometry = editor->landscape.geometry;
        for (int block = 0; block < geometry.blockCount; ++block) {
            for (const Vec3& corner : geometry.blockBoxCorners[block]) {
                GLdouble x = 0, y = 0, z = 0;
                ASSERT_TRUE(gluProject(corner.x, corner.y, corner.z, model, projection, viewport, &x, &y, &z));
                EXPECT_GT(z, 0.0);
                EXPECT_LT(z, 1.0) << "in front of the far plane";
                low[0] = std::min(low[0], x);
                low[1] = std::min(low[1], y);
                high[0] = std::max(high[0], x);
                high[1] = std::max(high[1], y);
            }
        }
        const double size[2] = {static_cast<double>(c.width), static_cast<double>(c.height)};
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_GE(low[axis], -0.5) << "axis " << axis;
            EXPECT_LE(high[axis], size[axis] + 0.5) << "axis " << axis;
            const double middle = (low[axis] + high[axis]) / 2;
            EXPECT_NEAR(middle, size[axis] / 2, size[axis] / 6) << "axis " << axis;
        }
        // Unless the zoom bound stops it, the box touches an edge of the view and spans most of
        // it (perspective makes the near side larger, so the box need not touch both edges).
        if (editor->camera.distance < 300.0f) {
            bool touches = false;
            bool spans = false;
            for (int axis = 0; axis < 2; ++axis) {
                // The box round every block's box touches; the blocks' own corners (of uneven
                // heights) may stay a few pixels short of it.
                const double slack = 1.0 + 0.03 * size[axis];
                touches = touches || low[axis] < slack || high[axis] > size[axis] - slack;
                spans = spans || high[axis] - low[axis] > 0.75 * size[axis];
            }
            EXPECT_TRUE(touches && spans) << low[0] << ".." << high[0] << " x " << low[1] << ".." << high[1];
        }
        unload(*editor);
    }
}
