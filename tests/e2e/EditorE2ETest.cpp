// The real program on an X server of the test's own, driven with xdotool and watched with
// screenshots: it starts on the sample, keys change the view, V saves through the file
// chooser, Escape opens and closes the menu, the close box ends it; bad starts fail loudly.
#include "Desktop.h"
#include "landscape/LandscapeFile.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace {

// The window names the program, then the file.
const std::string kTitle = "Tellurix 1.0b SE( .+)?";

std::string binaryDir() { return TELLURIX_BINARY_DIR; }
std::string program() { return binaryDir() + "/tellurix"; }

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

class EditorSession : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desktop.ok()) << "Xvfb did not start"; }

    // Starts the editor on `file` and waits for its first drawn frames.
    void start(const std::string& file, std::map<std::string, std::string> env = {})
    {
        env["DISPLAY"] = desktop.display();
        env["TELLURIX_NO_MESSAGE_BOXES"] = "1";
        env["XDG_CONFIG_HOME"] = dir.file("config");  // each test starts from the default settings
        std::string error;
        window = e2e::startWithWindow(desktop, editor, {program(), file}, env, binaryDir(), log(), kTitle, error);
        ASSERT_FALSE(window.empty()) << error;
        desktop.windowOrigin(window, left, top);
        // The cursor over the sky at the window's top left, so no brush footprint shows.
        desktop.tool({"xdotool", "mousemove", std::to_string(left + 5), std::to_string(top + 5)});
        settled();
    }

    // A screenshot once the view has stopped changing (the start-up's progress bar is
    // over) and a frame with the strength bar is on screen.
    std::vector<unsigned char> settled()
    {
        std::vector<unsigned char> last = desktop.screenshot();
        int same = 0;
        for (int attempt = 0; attempt < 400 && same < 2; ++attempt) {
            pause(150);
            std::vector<unsigned char> next = desktop.screenshot();
            same = difference(next, last) == 0 && barVisible(next) ? same + 1 : 0;
            last = std::move(next);
        }
        EXPECT_EQ(same, 2) << "the view did not settle";
        return last;
    }

    // The first settled view that differs from `before` (a key takes a frame or two to act,
    // and frames are slow in sanitizer builds).
    std::vector<unsigned char> settledChangeFrom(const std::vector<unsigned char>& before)
    {
        for (int attempt = 0; attempt < 200 && difference(desktop.screenshot(), before) == 0; ++attempt)
            pause(100);
        return settled();
    }

    bool barVisible(const std::vector<unsigned char>& rgb) const
    {
        // The strength bar (default strength 2) just above the middle of the right edge.
        const std::size_t x = static_cast<std::size_t>(left + 632);
        const std::size_t y = static_cast<std::size_t>(top + 240 - 12);
        const std::size_t i = (y * VirtualDesktop::kWidth + x) * 3;
        return i + 2 < rgb.size() && rgb[i] + rgb[i + 1] > rgb[i + 2] + 60;
    }

    void key(const std::string& name) { desktop.tool({"xdotool", "key", "--window", window, name}); }

    std::string log() const { return dir.file("editor.log"); }

    VirtualDesktop desktop;
    TempDir dir;
    ChildProcess editor;
    std::string window;
    int left = 0;
    int top = 0;
};

}  // namespace

TEST_F(EditorSession, ShadingAndBoxKeysChangeWhatIsDrawn)
{
    ASSERT_NO_FATAL_FAILURE(start("sample.lnd"));
    const std::vector<unsigned char> smooth = settled();

    key("s");
    const std::vector<unsigned char> flat = settledChangeFrom(smooth);
    EXPECT_GT(difference(smooth, flat), 10000u) << "flat shading looks different";
    key("s");
    const std::vector<unsigned char> again = settledChangeFrom(flat);
    EXPECT_EQ(difference(smooth, again), 0u) << "smooth again";

    key("b");
    const std::vector<unsigned char> boxes = settledChangeFrom(again);
    EXPECT_GT(difference(smooth, boxes), 1000u) << "box overlay";
    key("b");
    EXPECT_EQ(difference(smooth, settledChangeFrom(boxes)), 0u);
    EXPECT_TRUE(editor.running());
}

TEST_F(EditorSession, EscapeOpensAndClosesTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(start("sample.lnd"));
    const std::vector<unsigned char> view = settled();
    key("Escape");
    for (int attempt = 0; attempt < 200 && difference(desktop.screenshot(), view) == 0; ++attempt)
        pause(100);
    pause(1000);  // the carousel keeps moving: no settling here
    const std::vector<unsigned char> menu = desktop.screenshot();
    EXPECT_GT(difference(view, menu), 100000u) << "the menu dims the view and shows its panels";
    key("Escape");
    EXPECT_EQ(difference(view, settledChangeFrom(menu)), 0u);
}

TEST_F(EditorSession, KeyVSavesWhereTheFileChooserSays)
{
    const std::string chooser = dir.file("chooser.sh");
    {
        std::ofstream out(chooser);
        out << "#!/bin/sh\nprintf '%s\\n' \"$E2E_SAVE_TARGET\"\n";
    }
    ::chmod(chooser.c_str(), 0755);
    const std::string target = dir.file("saved sample.lnd");
    ASSERT_NO_FATAL_FAILURE(start("sample.lnd", {{"TELLURIX_FILE_CHOOSER", chooser}, {"E2E_SAVE_TARGET", target}}));

    key("v");
    struct stat st {};
    for (int i = 0; i < 300 && ::stat(target.c_str(), &st) != 0; ++i)
        pause(100);
    ASSERT_EQ(::stat(target.c_str(), &st), 0) << readText(log());
    EXPECT_TRUE(editor.running());

    // Unedited, the saved file is the input with the block borders' attribute words
    // stitched from their neighbours.
    LandscapeFile saved;
    LandscapeFile expected;
    std::string error;
    ASSERT_TRUE(saved.load(target, error)) << error;
    ASSERT_TRUE(expected.load(binaryDir() + "/sample.lnd", error)) << error;
    deriveAll(expected);
    ASSERT_EQ(saved.bufferSize, expected.bufferSize);
    EXPECT_EQ(0, std::memcmp(saved.buffer.get(), expected.buffer.get(), saved.bufferSize));
}

TEST_F(EditorSession, TheCloseBoxEndsTheProgramWithCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(start("tiny.lnd"));
    ASSERT_TRUE(desktop.closeWindow(window));
    EXPECT_EQ(editor.wait(60.0), 0) << readText(log());
}

TEST_F(EditorSession, ALandscapeTheLoaderRefusesEndsWithAMessageAndNonZeroCode)
{
    const std::string damaged = dir.file("damaged.lnd");
    writeFileBytes(damaged, std::vector<uint8_t>(5000, 0x41));
    ASSERT_TRUE(editor.start({program(), damaged},
                             {{"DISPLAY", desktop.display()}, {"TELLURIX_NO_MESSAGE_BOXES", "1"}}, binaryDir(),
                             log()));
    EXPECT_EQ(editor.wait(60.0), 1);
    EXPECT_NE(readText(log()).find(damaged), std::string::npos) << readText(log());
}

TEST(EditorCommandLine, AFileThatCannotBeOpenedEndsWithItsNameAndReason)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.lnd");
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
        ASSERT_TRUE(editor.start({program(), c.path}, {{"DISPLAY", ":9999"}}, binaryDir(), out));
        EXPECT_EQ(editor.wait(60.0), 1);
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
        ASSERT_TRUE(editor.start(argv, {{"DISPLAY", ":9999"}}, binaryDir(), dir.file("out")));
        EXPECT_EQ(editor.wait(60.0), c.code) << c.arguments[0];
        EXPECT_NE(readText(dir.file("out")).find(c.says), std::string::npos) << readText(dir.file("out"));
    }
}

TEST_F(EditorSession, WithoutAFileTheOpenDialogChoosesOrACancelEndsQuietly)
{
    const std::string chooser = dir.file("chooser.sh");
    {
        std::ofstream out(chooser);
        out << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$E2E_ARGUMENTS\"\n"
               "[ -z \"$E2E_OPEN\" ] && exit 1\nprintf '%s\\n' \"$E2E_OPEN\"\n";
    }
    ::chmod(chooser.c_str(), 0755);
    std::map<std::string, std::string> env = {{"DISPLAY", desktop.display()},
                                              {"TELLURIX_NO_MESSAGE_BOXES", "1"},
                                              {"TELLURIX_FILE_CHOOSER", chooser},
                                              {"E2E_ARGUMENTS", dir.file("arguments")},
                                              // no folder remembered from another run
                                              {"XDG_CONFIG_HOME", dir.file("config")}};
    {
        ChildProcess cancelled;
        ASSERT_TRUE(cancelled.start({program()}, env, binaryDir(), log()));
        EXPECT_EQ(cancelled.wait(60.0), 0);
        EXPECT_EQ(readText(dir.file("arguments")),
                  "--file-selection\n--title=Tellurix 1.0b SE - Load\n"
                  "--file-filter=Moonvale Landscape (*.lnd) | *.lnd\n");
    }
    env["E2E_OPEN"] = binaryDir() + "/tiny.lnd";
    std::string error;
    window = e2e::startWithWindow(desktop, editor, {program()}, env, binaryDir(), log(), kTitle, error);
    ASSERT_FALSE(window.empty()) << error;
    ASSERT_TRUE(desktop.closeWindow(window));
    EXPECT_EQ(editor.wait(60.0), 0) << readText(log());
}
