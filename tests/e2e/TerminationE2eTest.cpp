// SIGTERM and SIGHUP (a logout, a closed terminal) never ask: with unsaved changes the editor
// writes their recovery copy and ends within two seconds, also when a question is open, and
// the next start offers the changes.
#include "SampleSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The recovery copies the editor left in its state folder (the kept/ folder aside).
std::vector<std::string> recoveryCopies(const e2e::EditorOnDesktop& editor)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(editor.stateDirectory() + "/tellurix/recovery", error))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            found.push_back(entry.path());
    return found;
}

}  // namespace

TEST(Termination, WithUnsavedChangesTheCopyIsWrittenAndTheEditorEndsWithinTwoSecondsAskingNothing)
{
    const struct {
        int signal;
        bool questionOpen;  // the unsaved-changes question is open when the signal comes
    } cases[] = {
        {SIGTERM, false},
        {SIGHUP, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.questionOpen ? " with the question open" : ""));
        e2e::SampleSession session;
        ASSERT_NO_FATAL_FAILURE(session.prepare());
        ASSERT_NO_FATAL_FAILURE(session.startEditedWithBoxes());
        auto& desktop = session.desktop;
        auto& editor = session.editor;
        if (c.questionOpen) {
            ASSERT_TRUE(desktop.closeWindow(editor.window()));
            ASSERT_FALSE(editor.focusMessageBox().empty()) << "no question; the editor said: " << editor.log();
        }

        const auto sent = std::chrono::steady_clock::now();
        ASSERT_EQ(::kill(editor.process().pid(), c.signal), 0);
        const int code = editor.process().wait(60.0 * e2e::slowdown());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - sent;
        ASSERT_NE(code, -1) << "the editor did not end; it said: " << editor.log();
        EXPECT_EQ(code, 0) << editor.log();
        EXPECT_LE(took.count(), 2.0 * e2e::slowdown());
        RecordProperty(std::string("seconds to end after ") + strsignal(c.signal), std::to_string(took.count()));

        const std::string said = editor.log();
        EXPECT_EQ(e2e::occurrences(said, "Save changes"), c.questionOpen ? 1u : 0u) << said;
        std::string boxes;
        desktop.tool({"xdotool", "search", "--onlyvisible", "--name", "^Tellurix 1\\.0b SE"}, &boxes);
        EXPECT_EQ(boxes, "") << "a window of the editor outlived it";
        const std::vector<std::string> copies = recoveryCopies(editor);
        ASSERT_EQ(copies.size(), 1u) << said;
        const std::vector<uint8_t> copy = readFileBytes(copies[0]);
        EXPECT_EQ(copy.size(), session.original.size());
        EXPECT_NE(copy, session.original) << "the copy does not hold the stroke";
        EXPECT_EQ(readFileBytes(session.dir.file("sample.lnd")), session.original) << "the file was written";

        // The next start offers the changes (here they are discarded, and the editor closed).
        std::string error;
        ASSERT_TRUE(editor.startAnsweringQuestion("sample.lnd", {"Tab", "Return"}, error)) << error;
        EXPECT_NE(editor.log().find("were recovered. Open them?"), std::string::npos) << editor.log();
        ASSERT_TRUE(desktop.closeWindow(editor.window()));
        EXPECT_EQ(editor.process().wait(60.0 * e2e::slowdown()), 0) << editor.log();
    }
}
