// Desktop habits of the real program: Ctrl+S saves to the open file without a dialog, the
// wheel zooms within the zoom bound, Home brings a small landscape into the middle of the
// view, and a landscape that cannot be opened at start is shown in a box before the open
// dialog asks again.
#include "SampleSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kClientWidth = e2e::EditorOnDesktop::kClientWidth;
constexpr int kClientHeight = e2e::EditorOnDesktop::kClientHeight;

struct Session : e2e::SampleSession {
    void prepare(const std::vector<std::string>& answers)
    {
        ASSERT_NO_FATAL_FAILURE(SampleSession::prepare());
        editor.answerChooser(answers);
    }

    void start(const std::string& landscape)
    {
        std::string error;
        ASSERT_TRUE(editor.start(landscape, error)) << error;
    }

    // Runs `act`, then waits until `path` is replaced (the safe write renames a whole new file
    // over it, so its inode changes even when the bytes do not) and returns its bytes; empty
    // when it was not. The inode is taken before `act`: a save may be done before the key's
    // sender has even returned.
    template <typename Act>
    std::vector<uint8_t> replacedFile(const std::string& path, Act act) const
    {
        struct stat before {};
        ::stat(path.c_str(), &before);
        act();
        const bool replaced = e2e::waitUntil([&] {
            struct stat now {};
            return ::stat(path.c_str(), &now) == 0 && now.st_ino != before.st_ino;
        });
        return replaced ? readFileBytes(path) : std::vector<uint8_t>();
    }
};

}  // namespace

TEST(DesktopHabits, ControlSWritesTheOpenFileAsASaveAsWouldWithoutAChooser)
{
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.prepare({session.dir.file("saved as.lnd")}));
    ASSERT_NO_FATAL_FAILURE(session.start("sample.lnd"));
    auto& editor = session.editor;

    std::string error;
    ASSERT_TRUE(editor.clickStroke(error)) << error;  // the height brush in the middle of the view

    const std::vector<uint8_t> saved =
        session.replacedFile(session.dir.file("sample.lnd"), [&] { editor.key("ctrl+s"); });
    ASSERT_FALSE(saved.empty()) << "Ctrl+S wrote nothing; the editor said: " << editor.log();
    EXPECT_EQ(saved.size(), session.original.size());
    EXPECT_NE(saved, session.original) << "the stroke was not saved";
    EXPECT_EQ(editor.chooserQuestions(), 0);

    editor.key("ctrl+shift+s");
    ASSERT_TRUE(editor.waitForFile(session.dir.file("saved as.lnd"))) << editor.log();
    ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames)) << "the editor stopped after the save: " << editor.log();
    EXPECT_EQ(editor.chooserQuestions(), 1);
    EXPECT_EQ(readFileBytes(session.dir.file("saved as.lnd")), saved);
    EXPECT_EQ(readFileBytes(session.dir.file("sample.lnd")), saved);
}

TEST(DesktopHabits, TheWheelZoomsAndStopsAtTheZoomBound)
{
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.prepare({}));
    ASSERT_NO_FATAL_FAILURE(session.start("sample.lnd"));
    auto& editor = session.editor;

    const std::vector<unsigned char> start = editor.settledScreenshot();
    session.desktop.tool({"xdotool", "click", "4"});
    const std::vector<unsigned char> nearer = editor.settledChangeFrom(start);
    ASSERT_FALSE(nearer.empty()) << "one notch changed nothing";

    // Far more notches than the way to the bound: the last ones change nothing.
    session.desktop.tool({"xdotool", "click", "--repeat", "40", "--delay", "20", "4"});
    const std::vector<unsigned char> bound = editor.settledChangeFrom(nearer);
    ASSERT_FALSE(bound.empty());
    session.desktop.tool({"xdotool", "click", "--repeat", "5", "--delay", "20", "4"});
    const std::vector<unsigned char> further = editor.settledScreenshot();
    ASSERT_FALSE(further.empty()) << editor.log();
    EXPECT_EQ(difference(further, bound), 0u) << "zoomed past the bound";

    // And back out, toward the start view (at the bound the eye may sit inside the ground,
    // where one notch back shows the same).
    session.desktop.tool({"xdotool", "click", "--repeat", "20", "--delay", "20", "5"});
    EXPECT_FALSE(editor.settledChangeFrom(bound).empty());
    EXPECT_TRUE(editor.process().running());
}

TEST(DesktopHabits, HomeBringsATinyLandscapeIntoTheMiddleOfTheView)
{
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.prepare({}));
    std::filesystem::copy_file(std::string(TELLURIX_BINARY_DIR) + "/tiny.lnd", session.dir.file("tiny.lnd"));
    ASSERT_NO_FATAL_FAILURE(session.start("tiny.lnd"));
    auto& editor = session.editor;

    const std::vector<unsigned char> before = editor.settledScreenshot();
    const std::array<int, 3> sky = editor.clientPixel(before, 2, 2);
    editor.key("Home");
    const std::vector<unsigned char> framed = editor.settledChangeFrom(before);
    ASSERT_FALSE(framed.empty()) << "Home changed nothing";

    // The landscape's pixels: all that is not sky, left of the strength bar at the right edge.
    int low[2] = {kClientWidth, kClientHeight};
    int high[2] = {-1, -1};
    for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth - 40; ++x) {
            if (editor.clientPixel(framed, x, y) == sky)
                continue;
            low[0] = std::min(low[0], x);
            low[1] = std::min(low[1], y);
            high[0] = std::max(high[0], x);
            high[1] = std::max(high[1], y);
        }
    }
    ASSERT_GE(high[0], 0) << "no landscape in view";
    const int size[2] = {kClientWidth, kClientHeight};
    for (int axis = 0; axis < 2; ++axis) {
        const int middle = (low[axis] + high[axis]) / 2;
        EXPECT_GT(middle, size[axis] / 3) << "axis " << axis << ": " << low[axis] << ".." << high[axis];
        EXPECT_LT(middle, 2 * size[axis] / 3) << "axis " << axis << ": " << low[axis] << ".." << high[axis];
    }
}

TEST(DesktopHabits, ALandscapeThatCannotBeOpenedAtStartIsShownInABoxThenTheDialogAsks)
{
    const struct {
        const char* what;
        const char* name;
        const char* reason;
        bool chooseSample;  // the dialog's answer: the sample, or a cancel
    } cases[] = {
        {"missing, then a cancel", "no such.lnd", "No such file or directory", false},
        {"a directory, then the sample", "folder.lnd", "Is a directory", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        ASSERT_NO_FATAL_FAILURE(session.prepare({c.chooseSample ? session.dir.file("sample.lnd") : ""}));
        std::filesystem::create_directory(session.dir.file("folder.lnd"));
        const std::string path = session.dir.file(c.name);
        ChildProcess editor;
        ASSERT_TRUE(editor.start({TELLURIX_BINARY_DIR "/tellurix", path},
                                 {{"DISPLAY", session.desktop.display()},
                                  {"TELLURIX_FILE_CHOOSER", session.dir.file("chooser.sh")},
                                  {"XDG_CONFIG_HOME", session.editor.configDirectory()}},
                                 session.dir.path(), session.editor.logPath()));

        ASSERT_FALSE(e2e::focusMessageBox(session.desktop, "Error").empty())
            << "no box; the editor said: " << session.editor.log();
        EXPECT_NE(session.editor.log().find(path + ": " + c.reason), std::string::npos) << session.editor.log();
        EXPECT_EQ(session.editor.chooserQuestions(), 0) << "the dialog came before the box was closed";
        session.editor.key("Return");

        if (c.chooseSample) {
            EXPECT_FALSE(session.desktop.findWindow(editor.pid(), "Tellurix 1.0b SE", 60.0 * e2e::slowdown()).empty())
                << "the landscape chosen in the dialog did not open; the editor said: " << session.editor.log();
            editor.stop();
        } else {
            EXPECT_EQ(editor.wait(60.0 * e2e::slowdown()), 1) << session.editor.log();
        }
        EXPECT_EQ(session.editor.chooserQuestions(), 1);
    }
}
