// What the real program remembers between runs: the window's size, the tool and the brush go
// to settings.ini in the user's settings folder (the test's own) when it ends, the next start
// takes them back, and a damaged file is reported once and replaced by the defaults. The
// window carries the program's icon.
#include "SampleSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Session : e2e::SampleSession {
    std::string settingsFile() const { return editor.configDirectory() + "/tellurix/settings.ini"; }

    void start()
    {
        std::string error;
        ASSERT_TRUE(editor.start("sample.lnd", error)) << error;
    }

    // Closes the window as the close box does (no unsaved changes: nothing is asked) and waits
    // for a clean end.
    void closeAndWait()
    {
        ASSERT_TRUE(desktop.closeWindow(editor.window()));
        ASSERT_EQ(editor.process().wait(30.0 * e2e::slowdown()), 0) << editor.log();
    }

    std::string clientSize() const
    {
        std::string geometry;
        desktop.tool({"xdotool", "getwindowgeometry", "--shell", editor.window()}, &geometry);
        std::string width, height;
        std::istringstream lines(geometry);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("WIDTH=", 0) == 0)
                width = line.substr(6);
            if (line.rfind("HEIGHT=", 0) == 0)
                height = line.substr(7);
        }
        return width + "x" + height;
    }
};

TEST(Settings, KeptAtACleanEndAndRestoredAtTheNextStart)
{
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.prepare());
    ASSERT_NO_FATAL_FAILURE(session.start());
    e2e::EditorOnDesktop& editor = session.editor;

    std::string icon;
    session.desktop.tool({"xprop", "-id", editor.window(), "_NET_WM_ICON"}, &icon);
    EXPECT_NE(icon.find("64 x 64"), std::string::npos) << "the window has no icon of the program's: " << icon;

    // Smoothing, a quarter larger brush, a larger window.
    const std::vector<unsigned char> before = editor.settledScreenshot();
    editor.key("2");
    editor.key("bracketright");
    ASSERT_FALSE(editor.settledChangeFrom(before).empty()) << "the keys changed nothing";
    session.desktop.tool({"xdotool", "windowsize", "--sync", editor.window(), "700", "520"});
    ASSERT_EQ(session.clientSize(), "700x520");
    ASSERT_NO_FATAL_FAILURE(session.closeAndWait());
    const std::string written = e2e::readText(session.settingsFile());
    for (const char* line : {"tool = smooth\n", "radius = 66.25\n", "width = 700\n", "height = 520\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;

    // The next start takes them back: the window's size at once, and the tools, which a run
    // without input writes again as they were.
    ASSERT_NO_FATAL_FAILURE(session.start());
    EXPECT_EQ(session.clientSize(), "700x520");
    ASSERT_NO_FATAL_FAILURE(session.closeAndWait());
    EXPECT_EQ(e2e::readText(session.settingsFile()), written);
}

TEST(Settings, ADamagedFileIsReportedOnceAndReplacedByTheDefaults)
{
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.prepare());
    std::filesystem::create_directories(std::filesystem::path(session.settingsFile()).parent_path());
    std::ofstream(session.settingsFile()) << "[window]\nwidth = wide\n";

    ASSERT_NO_FATAL_FAILURE(session.start());
    const std::string report = "settings.ini line 2: width cannot be \"wide\"; the settings start again from the defaults";
    EXPECT_NE(session.editor.log().find(report), std::string::npos) << session.editor.log();
    // Replaced at once, so that the next start finds a sound file.
    const std::string replaced = e2e::readText(session.settingsFile());
    EXPECT_NE(replaced.find("width = 640\n"), std::string::npos) << replaced;
    EXPECT_EQ(session.clientSize(), "640x480");
    ASSERT_NO_FATAL_FAILURE(session.closeAndWait());
    EXPECT_EQ(e2e::occurrences(session.editor.log(), "settings.ini"), 1u) << session.editor.log();
}

}  // namespace
