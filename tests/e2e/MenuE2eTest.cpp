// The menu driven end to end: the real program on an X server of the test's own, keys and
// clicks sent with xdotool at the pixels where the carousel puts its panels, files chosen by
// a scripted file chooser, and the results read from saved files, messages and the exit.
#include "SampleSession.h"
#include "landscape/LandscapeFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const int kSlowdown = e2e::slowdown();
constexpr int kClientWidth = e2e::EditorOnDesktop::kClientWidth;
constexpr int kClientHeight = e2e::EditorOnDesktop::kClientHeight;

// Where the centre of top-level entry `entry` lands in the window with the carousel at
// `spin` degrees: 10 units before the eye, tilted by 5 degrees, the entry turned by
// (entry + 1) quarter turns, seen through the window's 45-degree perspective.
std::pair<double, double> topEntryPixel(int entry, double spin)
{
    const double pi = std::acos(-1.0);
    const double turn = (spin + 5.0 + 90.0 * (entry + 1)) * pi / 180.0;
    const double tilt = 5.0 * pi / 180.0;
    const double x = 3.0 * std::cos(turn);
    const double z0 = -3.0 * std::sin(turn);
    const double y = -z0 * std::sin(tilt);
    const double z = z0 * std::cos(tilt) - 10.0;
    const double focal = 1.0 / std::tan(22.5 * pi / 180.0);
    const double aspect = static_cast<double>(kClientWidth) / kClientHeight;
    return {(focal / aspect * x / -z + 1.0) * kClientWidth / 2.0, (1.0 - focal * y / -z) * kClientHeight / 2.0};
}

class MenuSession : public ::testing::Test, protected e2e::SampleSession {
protected:
    void SetUp() override { prepare(); }

    // Starts the editor on the sample, its file chooser answering `answers` in turn, and
    // waits until the start-up is over and the view stands still.
    void start(const std::vector<std::string>& answers, bool messageBoxes)
    {
        editor.answerChooser(answers);
        std::string error;
        ASSERT_TRUE(editor.start("sample.lnd", error, messageBoxes)) << error;
    }

    // Each input is followed by the frames that draw it.
    void key(const std::string& name)
    {
        editor.key(name);
        drawn();
    }

    // Moves the pointer to client pixel (x, y) of the editor's window.
    void moveTo(double x, double y)
    {
        editor.moveTo(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        drawn();
    }

    void buttonDown()
    {
        editor.buttonDown(1);
        drawn();
    }

    void buttonUp()
    {
        editor.buttonUp(1);
        drawn();
    }

    // A click; a click that opens a box is not followed by frames, the box holds them up.
    void click(bool drawnAfter = true)
    {
        editor.buttonDown(1);
        editor.buttonUp(1);
        if (drawnAfter)
            drawn();
    }

    void clickTopEntry(int entry, double spin, bool drawnAfter = true)
    {
        const auto [x, y] = topEntryPixel(entry, spin);
        moveTo(x, y);
        click(drawnAfter);
    }

    void drawn() { ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames)) << "the editor stopped: " << editor.log(); }

    // Waits until a turn of the carousel has come to rest.
    void carouselAtRest() { ASSERT_FALSE(editor.settledScreenshot().empty()) << editor.log(); }

    // Saves with key V to the chooser's next answer `path` and waits for the file.
    void saveWithKey(const std::string& path)
    {
        key("v");
        ASSERT_TRUE(editor.waitForFile(path)) << "no save to " << path << "; the editor said: " << editor.log();
    }

};

TEST_F(MenuSession, QuitPanelAndYesEndTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(start({}, true));
    key("Escape");
    clickTopEntry(3, 0.0, false);

    ASSERT_FALSE(e2e::focusMessageBox(desktop, "Quit?").empty())
        << "no quit question; the editor said: " << editor.log();
    editor.key("Return");

    EXPECT_EQ(editor.process().wait(60.0 * kSlowdown), 0);
    EXPECT_NE(editor.log().find("Are you sure you want to quit?"), std::string::npos);
}

TEST_F(MenuSession, MaterialChosenInTheChooserIsWhatTheBrushPaints)
{
    const std::string unedited = dir.file("unedited.lnd");
    const std::string painted = dir.file("painted.lnd");
    ASSERT_NO_FATAL_FAILURE(start({unedited, painted}, false));
    ASSERT_NO_FATAL_FAILURE(saveWithKey(unedited));

    // F2 opens the material chooser at material 0, and Left swings it round to the last one
    // (Right twice would land on the material already selected at start).
    key("F2");
    key("Left");
    // The swing lasts a quarter of a second of the editor's frames; the item changes half way.
    ASSERT_TRUE(editor.waitAnimation(0.5)) << editor.log();
    key("Return");
    // Paint mode, one click in the middle of the view, then save with V.
    key("c");
    moveTo(kClientWidth / 2.0, kClientHeight / 2.0);
    click();
    ASSERT_NO_FATAL_FAILURE(saveWithKey(painted));

    LandscapeFile before;
    LandscapeFile after;
    std::string error;
    ASSERT_TRUE(before.load(unedited, error)) << error;
    ASSERT_TRUE(after.load(painted, error)) << error;
    ASSERT_EQ(before.blockRecordCount(), after.blockRecordCount());
    const int lastMaterial = before.header->materialCount - 1;
    ASSERT_NE(lastMaterial, 2) << "the sample's last material must differ from the one selected at start";

    int changed = 0;
    for (int b = 0; b < before.blockRecordCount(); ++b) {
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const CellRecord& old = before.blockRecords[b].cells[k];
            const CellRecord& now = after.blockRecords[b].cells[k];
            EXPECT_EQ(now.height, old.height) << "block " << b << " cell " << k;
            if (now.attributes == old.attributes)
                continue;
            ++changed;
            EXPECT_EQ(now.attributes & kMaterialMask, lastMaterial) << "block " << b << " cell " << k;
            EXPECT_EQ(now.attributes & ~kMaterialMask, old.attributes & ~kMaterialMask);
        }
    }
    EXPECT_GT(changed, 0) << "the click painted nothing";
}

TEST_F(MenuSession, LoadingADamagedFileFromTheMenuKeepsTheLandscape)
{
    // The sample cut off in the middle of its block records.
    const std::string damaged = dir.file("damaged.lnd");
    std::vector<uint8_t> bytes = readFileBytes(dir.file("sample.lnd"));
    ASSERT_GT(bytes.size(), 200000u);
    bytes.resize(200000);
    ASSERT_TRUE(writeFileBytes(damaged, bytes));
    const std::string before = dir.file("before.lnd");
    const std::string after = dir.file("after.lnd");
    ASSERT_NO_FATAL_FAILURE(start({before, damaged, after}, false));
    ASSERT_NO_FATAL_FAILURE(saveWithKey(before));

    // Spin the carousel half a turn so that Load faces the viewer: a drag with the left
    // button along the top edge, clear of the panels, 180 pixels to the right, then held
    // still for a while, so that the carousel does not coast on.
    key("Escape");
    moveTo(5, 5);
    buttonDown();
    moveTo(185, 5);
    buttonUp();
    carouselAtRest();
    clickTopEntry(1, 180.0);

    e2e::waitUntil([&] { return editor.log().find(damaged) != std::string::npos; });
    EXPECT_NE(editor.log().find("Error: " + damaged), std::string::npos) << editor.log();
    EXPECT_TRUE(editor.process().running());

    // The landscape still in the editor is the one it started with.
    ASSERT_NO_FATAL_FAILURE(saveWithKey(after));
    EXPECT_EQ(readFileBytes(after), readFileBytes(before));
}

TEST_F(MenuSession, ArrowsTurnTheMenuAndReturnTakesTheFrontEntry)
{
    // The menu opens with Quit in front; Right twice brings Open the choosers, then Load. A
    // Right while the carousel still turns is not another step (held, the key steps once a
    // turn), so each waits for the turn before it to end.
    const std::string saved = dir.file("saved.lnd");
    ASSERT_NO_FATAL_FAILURE(start({"", saved}, false));
    key("Escape");
    key("Right");
    carouselAtRest();
    key("Right");
    carouselAtRest();
    key("Return");
    EXPECT_EQ(editor.chooserQuestions(), 1) << "Return did not take Load; the editor said: " << editor.log();

    // The cancelled dialog leaves the menu open at Load; Right brings Save as.
    key("Right");
    carouselAtRest();
    key("Return");
    EXPECT_TRUE(editor.waitForFile(saved)) << "Return did not take Save as; the editor said: " << editor.log();
    EXPECT_EQ(editor.chooserQuestions(), 2);
}

TEST_F(MenuSession, AClickOnASidePanelTurnsItToTheFrontAndASecondClickTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(start({}, false));
    key("Escape");
    // Load stands on the far side, seen from behind.
    clickTopEntry(1, 0.0);
    carouselAtRest();
    EXPECT_EQ(editor.chooserQuestions(), 0) << "the first click took the panel";
    // Now Load stands in the front frame, where Quit stood.
    clickTopEntry(3, 0.0);
    EXPECT_EQ(editor.chooserQuestions(), 1) << "the second click did not take Load; the editor said: " << editor.log();
    EXPECT_TRUE(editor.process().running());
}

}  // namespace
