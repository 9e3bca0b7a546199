// What most end-to-end tests start from: an X server of their own and a directory holding a
// copy of the sample data, with the sample landscape's bytes kept to compare saves with.
#pragma once

#include "Desktop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// How often `what` occurs in `text` (a message in the editor's log, for one).
inline std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

struct SampleSession {
    // Fails the test when the X server did not start or the sample data cannot be copied.
    void prepare()
    {
        ASSERT_TRUE(desktop.ok()) << "Xvfb did not start";
        std::string error;
        ASSERT_TRUE(editor.copySampleData(error)) << error;
        original = readFileBytes(dir.file("sample.lnd"));
    }

    // Starts the editor on the sample, the chooser giving `chooserAnswers` in turn, and keeps
    // its first settled frame in `view`.
    void startOnSample(const std::vector<std::string>& chooserAnswers)
    {
        editor.answerChooser(chooserAnswers);
        std::string error;
        ASSERT_TRUE(editor.start("sample.lnd", error)) << error;
        view = editor.settledScreenshot();
        ASSERT_FALSE(view.empty()) << "the view did not settle";
    }

    // Starts the editor on the sample with its message boxes shown and makes one stroke, so
    // that closing it asks about unsaved changes.
    void startEditedWithBoxes()
    {
        std::string error;
        ASSERT_TRUE(editor.start("sample.lnd", error, true)) << error;
        ASSERT_TRUE(editor.clickStroke(error)) << error;
    }

    // Holds the left button where the pointer is for a short stroke of kShortStroke frames,
    // and keeps the settled view after it. Not for long: as the ground rises under a still
    // pointer the picked point slides toward the camera, and a long hold moves the brush's
    // centre on.
    void shortStroke()
    {
        ASSERT_TRUE(editor.holdLeftButton(kShortStroke)) << "the editor drew no frames; it said: " << editor.log();
        view = editor.settledScreenshot();
        ASSERT_FALSE(view.empty()) << "the view did not settle after the stroke";
    }
    static constexpr int kShortStroke = 4;

    TempDir dir;
    VirtualDesktop desktop;
    EditorOnDesktop editor{desktop, dir.path()};
    std::vector<uint8_t> original;  // the sample landscape as copied
    std::vector<unsigned char> view;  // the last settled frame
};

}  // namespace e2e
