// Message boxes are modal: close requests and keys that reach the editor's window while one
// is open are dropped, never replayed once it closes.
#include "SampleSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using e2e::occurrences;

TEST(ModalBoxes, WhatTheWindowGetsWhileTheReadOnlyBoxIsOpenIsDroppedAndNothingFollowsItsCancel)
{
    e2e::SampleSession session;
    ASSERT_NO_FATAL_FAILURE(session.prepare());
    ASSERT_NO_FATAL_FAILURE(session.startEditedWithBoxes());
    auto& desktop = session.desktop;
    auto& editor = session.editor;
    ASSERT_EQ(::chmod(session.dir.file("sample.lnd").c_str(), 0444), 0);
    const std::vector<unsigned char> before = editor.settledScreenshot();
    ASSERT_FALSE(before.empty());

    editor.key("ctrl+s");
    ASSERT_FALSE(editor.focusMessageBox().empty()) << "no read-only box; the editor said: " << editor.log();
    // Given to the editor's window while the box is open: two close requests, Escape (which
    // opens the menu) and Ctrl+S (which would ask again).
    ASSERT_TRUE(desktop.closeWindow(editor.window()));
    ASSERT_TRUE(desktop.closeWindow(editor.window()));
    ASSERT_EQ(desktop.tool({"xdotool", "windowfocus", "--sync", editor.window()}), 0);
    editor.key("Escape");
    editor.key("ctrl+s");
    ASSERT_FALSE(editor.focusMessageBox().empty()) << "the box went; the editor said: " << editor.log();
    editor.key("Escape");  // Cancel
    // Keys that come before the program is back from the box are dropped with the rest; its
    // frames say it is back.
    ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames)) << editor.log();

    // Ctrl+S once more: everything the window got before it has been handled when its box
    // shows, so the next box must be the read-only box again, and nothing else came between.
    ASSERT_EQ(desktop.tool({"xdotool", "windowfocus", "--sync", editor.window()}), 0);
    editor.key("ctrl+s");
    ASSERT_FALSE(editor.focusMessageBox().empty()) << "no second read-only box; the editor said: " << editor.log();
    const std::string said = editor.log();
    EXPECT_EQ(occurrences(said, "is read-only"), 2u) << said;
    EXPECT_EQ(occurrences(said, "Save changes"), 0u) << said;
    editor.key("Escape");

    // The menu stayed closed: the view is as it was before the first box.
    const std::vector<unsigned char> after = editor.settledScreenshot();
    ASSERT_FALSE(after.empty());
    int differing = 0;
    for (int y = 0; y < e2e::EditorOnDesktop::kClientHeight - e2e::EditorOnDesktop::kStatusLineRows; ++y)
        for (int x = 0; x < e2e::EditorOnDesktop::kClientWidth; ++x)
            differing += editor.clientPixel(before, x, y) != editor.clientPixel(after, x, y);
    EXPECT_EQ(differing, 0) << "the view changed after the box: the menu opened?";
    EXPECT_EQ(editor.process().wait(0.0), -1) << "the editor ended: " << editor.log();
}
