// The readouts in the running editor: Escape closes the help panel before the menu, the pointer
// on the status line or the help panel neither picks nor edits, a save posts its message, and
// the window title follows the file and its unsaved changes.
#include "EditorFixture.h"
#include "ScriptedHost.h"
#include "app/HelpRows.h"
#include "app/MainLoop.h"
#include "render/StatusModel.h"
#include "tools/Overview.h"
#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

class ReadoutsWiringGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->cursorSource = [this] { return cursor; };
        editor->readouts.clock = [this] { return seconds; };
        session = std::make_unique<FileSession>(*editor, host);
        loop = std::make_unique<MainLoop>(*editor, input, *session, host);
    }

    void TearDown() override { editor->readouts.layer.reset(); }

    // The fixture landscape under a camera from which it reaches the bottom edge of the view,
    // with the readouts drawn.
    void startWithReadouts()
    {
        startOn(hills(4));
        editor->camera.panX = 544.0f;
        editor->camera.panZ = 544.0f;
        editor->camera.distance = -500.0f;
        editor->readouts.layer = std::make_unique<Readouts>();
    }

    // One frame with the pointer at (x, y) and the left button as given.
    void frameAt(int x, int y, bool left)
    {
        cursor = {x, y};
        editor->pointer.lastCursor = cursor;
        editor->pointer.leftButton = left;
        runFrame(*editor);
    }

    MainLoop::Pass press(int code)
    {
        host.key(code);
        EXPECT_EQ(loop->runPass(), MainLoop::Pass::Continue);
        return loop->runPass();
    }

    CursorPoint cursor;
    double seconds = 100.0;
    InputState input;
    ScriptedHost host;
    std::unique_ptr<FileSession> session;
    std::unique_ptr<MainLoop> loop;
};

TEST_F(ReadoutsWiringGl, EscapeClosesTheHelpBeforeTheChooserAndTheMenu)
{
    editor->menu.level = MenuLevel::BrushChooser;
    editor->readouts.helpOpen = true;
    const struct {
        bool help;
        MenuLevel level;
    } steps[] = {
        {false, MenuLevel::BrushChooser},
        {false, MenuLevel::ChooserMenu},
        {false, MenuLevel::Top},
        {false, MenuLevel::Closed},
    };
    for (const auto& step : steps) {
        press(platform::kKeyEscape);
        EXPECT_EQ(editor->readouts.helpOpen, step.help);
        EXPECT_EQ(editor->menu.level, step.level);
    }
    // With the menu closed, Escape closes the help and does not open the menu.
    editor->readouts.helpOpen = true;
    press(platform::kKeyEscape);
    EXPECT_FALSE(editor->readouts.helpOpen);
    EXPECT_FALSE(editor->menu.open());
}

TEST_F(ReadoutsWiringGl, HShowsAndHidesTheHelpAndTheHintGoesForGood)
{
    EXPECT_FALSE(editor->readouts.helpSeen);
    press('H');
    EXPECT_TRUE(editor->readouts.helpOpen);
    EXPECT_TRUE(editor->readouts.helpSeen);
    press('H');
    EXPECT_FALSE(editor->readouts.helpOpen);
    EXPECT_TRUE(editor->readouts.helpSeen);
    EXPECT_EQ(describeStatus(statusInput(*editor)).hint, "");
}

TEST_F(ReadoutsWiringGl, ThePointerOnTheReadoutsNeitherPicksNorEdits)
{
    startWithReadouts();
    const int statusY = kHeight - 5;
    // Without the readouts the landscape lies under both points.
    auto layer = std::move(editor->readouts.layer);
    frameAt(kWidth / 2, statusY, false);
    ASSERT_GT(editor->pick.hitCount, 0) << "the ground should reach under the status line";
    editor->readouts.layer = std::move(layer);
    frameAt(kWidth / 2, kHeight / 2, false);
    ASSERT_GT(editor->pick.hitCount, 0);

    const std::vector<float> untouched = vertexHeights();
    // On the status line, with the button held for a few frames.
    frameAt(kWidth / 2, statusY, false);
    for (int i = 0; i < 3; ++i)
        frameAt(kWidth / 2, statusY, true);
    EXPECT_EQ(editor->pick.hitCount, 0);
    EXPECT_TRUE(vertexHeights() == untouched);
    // Pressed there and dragged on to the landscape: still no stroke.
    for (int y = statusY; y >= kHeight / 2; y -= 40)
        frameAt(kWidth / 2, y, true);
    frameAt(kWidth / 2, kHeight / 2, true);
    EXPECT_TRUE(vertexHeights() == untouched);
    // Released and pressed again over the landscape: the brush edits.
    frameAt(kWidth / 2, kHeight / 2, false);
    frameAt(kWidth / 2, kHeight / 2, true);
    EXPECT_TRUE(vertexHeights() != untouched);

    // The help panel covers the middle of the view while it is open.
    editor->readouts.helpOpen = true;
    frameAt(kWidth / 2, kHeight / 2, false);
    const std::vector<float> edited = vertexHeights();
    for (int i = 0; i < 3; ++i)
        frameAt(kWidth / 2, kHeight / 2, true);
    EXPECT_EQ(editor->pick.hitCount, 0);
    EXPECT_TRUE(vertexHeights() == edited);
}

TEST_F(ReadoutsWiringGl, TheEditorsHelpFitsTheSmallestWindowAndTheWheelOverItScrollsIt)
{
    startWithReadouts();
    ASSERT_EQ(kWidth, 640);
    ASSERT_EQ(kHeight, 480);
    editor->readouts.helpOpen = true;
    frameAt(kWidth / 2, kHeight / 2, false);
    const Readouts& layer = *editor->readouts.layer;
    const PixelRect panel = layer.helpRect();
    EXPECT_GE(panel.left, 0);
    EXPECT_GE(panel.top, 0);
    EXPECT_LE(panel.left + panel.width, kWidth);
    EXPECT_LE(panel.top + panel.height, layer.statusRect().top);
    EXPECT_EQ(std::size_t(layer.helpView().rowCount), helpRows(keyCommands()).size());
    EXPECT_EQ(layer.helpView().firstRow, 0);

    // The wheel over the panel scrolls it to its last row and leaves the camera alone.
    const float distance = editor->camera.distance;
    for (int i = 0; i < 30; ++i) {
        editor->pointer.wheelNotches = -1;  // toward the user: further down the list
        frameAt(kWidth / 2, kHeight / 2, false);
    }
    EXPECT_FLOAT_EQ(editor->camera.distance, distance);
    const HelpView end = layer.helpView();
    EXPECT_EQ(end.firstRow, end.scrollRange);
    EXPECT_EQ(end.firstRow + end.rowsShown, end.rowCount) << "the last row can be reached";
    editor->pointer.wheelNotches = 100;
    frameAt(kWidth / 2, kHeight / 2, false);
    EXPECT_EQ(layer.helpView().firstRow, 0);

    // Closed, the wheel zooms again.
    editor->readouts.helpOpen = false;
    editor->pointer.wheelNotches = 1;
    frameAt(kWidth / 2, kHeight / 2, false);
    EXPECT_NE(editor->camera.distance, distance);
}

TEST_F(ReadoutsWiringGl, TheTitleMarksUnsavedChangesAndASaveSaysSo)
{
    startOn(threeByThree());
    TempDir dir;
    session->files().fileName = dir.file("island.lnd");
    editor->fileName = session->files().fileName;
    std::vector<std::string> titles;
    editor->readouts.title = WindowTitle([&titles](const std::string& title) { titles.push_back(title); });

    loop->runPass();
    loop->runPass();
    // A stroke as the brush records it: one block copied, then changed.
    EditHistory& history = editor->history;
    history.beginStroke(editor->landscape.file, editor->landscape.geometry, "Raise ground");
    history.beforeBlockChange(0);
    editor->landscape.geometry.vertexPositions[0][0].y += 1.0f;
    history.endStroke();
    loop->runPass();
    loop->runPass();
    host.dialogAnswers = {dir.file("saved.lnd")};
    press('V');
    EXPECT_EQ(titles, (std::vector<std::string>{"Tellurix 1.0b SE \u2014 island.lnd",
                                                "Tellurix 1.0b SE \u2014 island.lnd *",
                                                "Tellurix 1.0b SE \u2014 saved.lnd"}));

    const std::vector<Notices::Shown> shown = editor->readouts.notices.shownAt(seconds);
    ASSERT_EQ(shown.size(), 1u);
    const std::uintmax_t bytes = std::filesystem::file_size(dir.file("saved.lnd"));
    EXPECT_EQ(shown[0].text, "Saved saved.lnd (" + fileSizeText(bytes) + ")");
    EXPECT_TRUE(host.shownMessages.empty()) << "a save is told in the view, not in a box";

    // A save that fails says so in a box, and no message claims it was saved.
    editor->readouts.notices = Notices();
    host.dialogAnswers = {dir.file("no such folder/saved.lnd")};
    press('V');
    EXPECT_EQ(host.shownMessages.size(), 1u);
    EXPECT_TRUE(editor->readouts.notices.shownAt(seconds).empty());
}

}  // namespace

// O pressed with the pointer still: the first frame that shows the overview names, in the
// status line it draws, the square and cell that this very view puts under the pointer, as its
// mapping of the map into the view (clear of the status line as drawn) gives them.
TEST_F(ReadoutsWiringGl, TheCursorReadoutFollowsOInTheFrameThatShowsTheOverview)
{
    startWithReadouts();
    ScriptedHost drawing(editor.get());
    MainLoop drawingLoop(*editor, input, *session, drawing);
    cursor = {400, 150};
    editor->pointer.lastCursor = cursor;
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(drawingLoop.runPass(), MainLoop::Pass::Continue);
    const StatusFields before = describeStatus(statusInput(*editor));
    ASSERT_TRUE(statusInput(*editor).ground.onLandscape) << "the camera shows ground under the pointer";

    drawing.key('O');
    for (int pass = 0; pass < 10 && !editor->overview; ++pass)
        ASSERT_EQ(drawingLoop.runPass(), MainLoop::Pass::Continue);
    ASSERT_TRUE(editor->overview);
    const int framesBefore = drawing.frames;
    for (int pass = 0; pass < 10 && drawing.frames == framesBefore; ++pass)
        ASSERT_EQ(drawingLoop.runPass(), MainLoop::Pass::Continue);
    ASSERT_EQ(drawing.frames, framesBefore + 1);

    const GroundPoint ground = statusInput(*editor).ground;
    ASSERT_TRUE(ground.onLandscape);
    Vec3 low, high;
    ASSERT_TRUE(landscapeBounds(editor->landscape.geometry, low, high));
    const OverviewFrame view =
        overviewFrame(low, high, kWidth, kHeight, editor->readouts.layer->statusRect().height, 8);
    // The ground point at the pointer, in grid steps (16 a cell per block) from map square (0, 0).
    const float x = view.centreX - (float(cursor.x) + 0.5f - 0.5f * kWidth) / (0.5f * kWidth) * view.halfWidth;
    const float z = view.centreZ - (float(cursor.y) + 0.5f - 0.5f * kHeight) / (0.5f * kHeight) * view.halfHeight;
    const float gridX = -x / kCellSpacing, gridZ = -z / kCellSpacing;
    EXPECT_NEAR(float(16 * ground.blockColumn + ground.cellColumn), gridX, 1.0f);
    EXPECT_NEAR(float(16 * ground.blockRow + ground.cellRow), gridZ, 1.0f);
    const StatusFields after = describeStatus(statusInput(*editor));
    EXPECT_NE(after.cursor, before.cursor);
    EXPECT_NE(after.cursor.find("Block " + std::to_string(ground.blockColumn) + ", " + std::to_string(ground.blockRow)),
              std::string::npos)
        << after.cursor;
}
