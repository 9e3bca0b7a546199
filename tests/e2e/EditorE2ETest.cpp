// The real program on an X server of the test's own, driven with xdotool and watched with
// screenshots: it starts on the sample, keys change the view, V saves through the file
// chooser, Escape opens and closes the menu, the close box ends it; bad starts fail loudly.
#include "SampleSession.h"
#include "landscape/LandscapeFile.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// The window names the program, then the file.
const std::string kTitle = "Tellurix 1.0b SE( .+)?";

// TELLURIX_BINARY_DIR is the build folder, which holds the tellurix program and the landscape
// files that tests copy or open in place.
std::string binaryDir() { return TELLURIX_BINARY_DIR; }
std::string program() { return binaryDir() + "/tellurix"; }
using e2e::readText;

// The fixture pairs a gtest test with SampleSession, which supplies the desktop, the editor, its
// directory `dir` and `view`, the last settled screenshot that afterKey measures each change
// against.
class EditorSession : public ::testing::Test, protected e2e::SampleSession {
protected:
    // ASSERT_NO_FATAL_FAILURE stops the test here when prepare() fails, so that no test drives an
    // editor in a directory that was never set up.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(prepare()); }

    // Starts the editor on `file` (copied from the build when it is not the sample) and waits
    // for its first settled view.
    void start(const std::string& file)
    {
        // The copy is made only when the file is absent, so a file already in the directory
        // (sample.lnd, placed by prepare()) is not overwritten; tiny.lnd, for example, comes from
        // the build folder.
        if (!std::filesystem::exists(dir.file(file)))
            std::filesystem::copy_file(binaryDir() + "/" + file, dir.file(file));
        std::string error;
        ASSERT_TRUE(editor.start(file, error)) << error;
        // The first settled view becomes the baseline that afterKey compares with.
        view = editor.settledScreenshot();
        ASSERT_FALSE(view.empty()) << "the view did not settle";
    }

    // The settled view once a key has changed it.
    std::vector<unsigned char> afterKey(const std::string& name)
    {
        editor.key(name);
        // settledChangeFrom returns empty when the view is still `view` after kChangeFrames
        // frames; the result, empty or not, becomes the next baseline, so each key is judged
        // against the state left by the key before it.
        std::vector<unsigned char> after = editor.settledChangeFrom(view);
        EXPECT_FALSE(after.empty()) << "key " << name << " changed nothing; the editor said: " << editor.log();
        view = after;
        return after;
    }
};

}  // namespace

TEST_F(EditorSession, ShadingAndBoxKeysChangeWhatIsDrawn)
{
    ASSERT_NO_FATAL_FAILURE(start("sample.lnd"));
    const std::vector<unsigned char> smooth = view;

    // Pressing S twice must bring back exactly the smooth picture (a difference of 0), so drawing
    // the same state twice must give the same pixels.
    const std::vector<unsigned char> flat = afterKey("s");
    EXPECT_GT(difference(smooth, flat), 10000u) << "flat shading looks different";
    const std::vector<unsigned char> again = afterKey("s");
    EXPECT_EQ(difference(smooth, again), 0u) << "smooth again";

    const std::vector<unsigned char> boxes = afterKey("b");
    EXPECT_GT(difference(smooth, boxes), 1000u) << "box overlay";
    // The second B must remove the overlay completely, again with no pixel left different.
    EXPECT_EQ(difference(smooth, afterKey("b")), 0u);
    EXPECT_TRUE(editor.process().running());
}

TEST_F(EditorSession, EscapeOpensAndClosesTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(start("sample.lnd"));
    const std::vector<unsigned char> closed = view;
    // The open menu keeps animating, so a settled screenshot would never come; one plain
    // screenshot is taken once kInputFrames frames have shown the key.
    editor.key("Escape");
    // The open menu's panels keep turning: its frames are taken as they come.
    ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames)) << editor.log();
    const std::vector<unsigned char> menu = desktop.screenshot();
    EXPECT_GT(difference(closed, menu), 100000u) << "the menu dims the view and shows its panels";
    // The menu screenshot becomes the baseline, so the closing Escape counts as a change and its
    // settled view must equal the view from before the menu opened.
    view = menu;
    EXPECT_EQ(difference(closed, afterKey("Escape")), 0u);
}

TEST_F(EditorSession, KeyVSavesWhereTheFileChooserSays)
{
    const std::string target = dir.file("saved sample.lnd");
    // The answers are set before the editor starts, so the chooser's first question (asked by V)
    // gets `target` and any later question is cancelled.
    editor.answerChooser({target});
    ASSERT_NO_FATAL_FAILURE(start("sample.lnd"));

    editor.key("v");
    // The test waits for the file to appear rather than for a fixed time, and fails only after the
    // failure limit or when the editor ends.
    ASSERT_TRUE(editor.waitForFile(target)) << editor.log();
    EXPECT_TRUE(editor.process().running());

    // Unedited, the saved file is the input with the block borders' attribute words
    // stitched from their neighbours.
    LandscapeFile saved;
    LandscapeFile expected;
    std::string error;
    ASSERT_TRUE(saved.load(target, error)) << error;
    ASSERT_TRUE(expected.load(dir.file("sample.lnd"), error)) << error;
    // deriveAll stitches the block borders' attribute words in the expected copy, so the
    // comparison can be made byte for byte with memcmp.
    deriveAll(expected);
    ASSERT_EQ(saved.bufferSize, expected.bufferSize);
    EXPECT_EQ(0, std::memcmp(saved.buffer.get(), expected.buffer.get(), saved.bufferSize));
}

TEST_F(EditorSession, TheCloseBoxEndsTheProgramWithCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(start("tiny.lnd"));
    ASSERT_TRUE(desktop.closeWindow(editor.window()));
    // The wait's limit is stretched by the slowdown factor; a clean close must give exit code 0.
    EXPECT_EQ(editor.process().wait(60.0 * e2e::slowdown()), 0) << editor.log();
}

TEST_F(EditorSession, ALandscapeTheLoaderRefusesEndsWithAMessageAndNonZeroCode)
{
    const std::string damaged = dir.file("damaged.lnd");
    // 5000 copies of one byte value make a file the loader must refuse.
    writeFileBytes(damaged, std::vector<uint8_t>(5000, 0x41));
    ChildProcess refused;
    // The program is started directly, with no window wait, since it is expected to end; its
    // output goes to the editor's log path so that editor.log() reads it.
    ASSERT_TRUE(refused.start({program(), damaged},
                              {{"DISPLAY", desktop.display()}, {"TELLURIX_NO_MESSAGE_BOXES", "1"}}, binaryDir(),
                              editor.logPath()));
    EXPECT_EQ(refused.wait(60.0 * e2e::slowdown()), 1);
    EXPECT_NE(editor.log().find(damaged), std::string::npos) << editor.log();
}

TEST(EditorCommandLine, AFileThatCannotBeOpenedEndsWithItsNameAndReason)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.lnd");
    // A FIFO with no writer checks that the program refuses a file that is not regular instead of
    // blocking on the open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.file("no such.lnd"), "No such file or directory"},
        {fifo, "not a regular file"},  // nobody writes to it: waiting for a writer would be for ever
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // No display is needed: the program ends before it makes a window.
        const std::string out = c.path + ".out";
        ChildProcess editor;
        // DISPLAY names :9999, where no server is expected, so any attempt to make a window would
        // fail; these cases must end before that.
        ASSERT_TRUE(editor.start({program(), c.path}, {{"DISPLAY", ":9999"}}, binaryDir(), out));
        EXPECT_EQ(editor.wait(60.0), 1);
        // The whole output must be exactly the path, a colon, the reason and one newline.
        EXPECT_EQ(readText(out), c.path + ": " + c.reason + "\n");
    }
}

TEST(EditorCommandLine, WithoutADisplayItEndsWithAMessageInsteadOfRunningUnseen)
{
    TempDir dir;
    ChildProcess editor;
    ASSERT_TRUE(editor.start({program(), binaryDir() + "/tiny.lnd"},
                             {{"DISPLAY", ":9999"}, {"TELLURIX_NO_MESSAGE_BOXES", "1"}}, binaryDir(),
                             dir.file("out")));
    EXPECT_EQ(editor.wait(60.0), 1) << readText(dir.file("out"));
    EXPECT_NE(readText(dir.file("out")).find("cannot open the display \":9999\""), std::string::npos)
        << readText(dir.file("out"));
}

TEST(EditorCommandLine, HelpVersionAndUsageErrors)
{
    const struct {
        std::vector<std::string> arguments;
        int code;
        const char* says;
    } cases[] = {
        {{"--help"}, 0, "Usage: tellurix [FILE]"},
        {{"--version"}, 0, "Tellurix 1.0b SE"},
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"a.lnd", "b.lnd"}, 2, "only one landscape file"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> argv = {program()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        ChildProcess editor;
        // Each case has its own TempDir, so one case's output never mixes with the next one's.
        ASSERT_TRUE(editor.start(argv, {{"DISPLAY", ":9999"}}, binaryDir(), dir.file("out")));
        EXPECT_EQ(editor.wait(60.0), c.code) << c.arguments[0];
        EXPECT_NE(readText(dir.file("out")).find(c.says), std::string::npos) << readText(dir.file("out"));
    }
}

TEST_F(EditorSession, WithoutAFileTheOpenDialogChoosesOrACancelEndsQuietly)
{
    const std::string chooser = dir.file("open.sh");
    {
        std::ofstream out(chooser);
        out << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$E2E_ARGUMENTS\"\n"
               "[ -z \"$E2E_OPEN\" ] && exit 1\nprintf '%s\\n' \"$E2E_OPEN\"\n";
    }
    ::chmod(chooser.c_str(), 0755);
    std::map<std::string, std::string> env = {{"DISPLAY", desktop.display()},
                                              {"TELLURIX_NO_MESSAGE_BOXES", "1"},
                                              {"TELLURIX_FILE_CHOOSER", chooser},
                                              {"E2E_ARGUMENTS", dir.file("arguments")}};
    {
        ChildProcess cancelled;
        ASSERT_TRUE(cancelled.start({program()}, env, binaryDir(), editor.logPath()));
        // With no file chosen, the program must end with code 0 after asking its Load question
        // once with these three arguments.
        EXPECT_EQ(cancelled.wait(60.0 * e2e::slowdown()), 0);
        EXPECT_EQ(e2e::readText(dir.file("arguments")),
                  "--file-selection\n--title=Tellurix 1.0b SE - Load\n"
                  "--file-filter=Moonvale Landscape (*.lnd) | *.lnd\n");
    }
    // In the second run the chooser answers with tiny.lnd, so the editor must open it and show its
    // window; startWithWindow retries one stalled start.
    env["E2E_OPEN"] = binaryDir() + "/tiny.lnd";
    std::string error;
    ChildProcess opened;
    const std::string window =
        e2e::startWithWindow(desktop, opened, {program()}, env, binaryDir(), editor.logPath(), kTitle, error);
    ASSERT_FALSE(window.empty()) << error;
    ASSERT_TRUE(desktop.closeWindow(window));
    EXPECT_EQ(opened.wait(60.0 * e2e::slowdown()), 0) << editor.log();
}
