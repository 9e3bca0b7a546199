// The close box of the real program with and without unsaved changes. With message boxes off
// the question "Save changes to ... before closing?" goes to stderr and is answered Don't
// Save: the program ends with 0 and writes nothing. With them on, the keys answer the box.
#include "SampleSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kQuestion = "Save changes to \u201Csample.lnd\u201D before closing?";

// One click of the height brush in the middle of the view, seen on screen.
void strokeOnce(e2e::EditorOnDesktop& editor)
{
    std::string error;
    ASSERT_TRUE(editor.clickStroke(error)) << error;
}

// A desktop of its own and the editor's directory with the sample data; the file chooser
// would answer a question with saved.lnd, which the Save of a named landscape never asks.
struct Session : e2e::SampleSession {
    void prepareWithChooser()
    {
        ASSERT_NO_FATAL_FAILURE(prepare());
        editor.answerChooser({dir.file("saved.lnd")});
    }
};

}  // namespace

TEST(UnsavedChanges, TheCloseBoxAsksOnlyAfterAnEditAndDontSaveWritesNothing)
{
    const struct {
        const char* what;
        bool edit;
    } cases[] = {
        {"after a height stroke", true},
        {"without edits", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        ASSERT_NO_FATAL_FAILURE(session.prepareWithChooser());
        auto& dir = session.dir;
        auto& desktop = session.desktop;
        auto& editor = session.editor;
        const std::vector<std::string> entries = dir.entries();
        std::string error;
        ASSERT_TRUE(editor.start("sample.lnd", error)) << error;

        if (c.edit) {
            ASSERT_NO_FATAL_FAILURE(strokeOnce(editor));
        }
        ASSERT_TRUE(desktop.closeWindow(editor.window()));
        EXPECT_EQ(editor.process().wait(60.0 * e2e::slowdown()), 0) << editor.log();

        const std::string said = editor.log();
        if (c.edit)
            EXPECT_NE(said.find("Tellurix 1.0b SE: " + kQuestion), std::string::npos) << said;
        else
            EXPECT_EQ(said.find("Save changes"), std::string::npos) << said;
        EXPECT_EQ(editor.chooserQuestions(), 0);
        EXPECT_EQ(readFileBytes(dir.file("sample.lnd")), session.original);
        // Nothing new besides the program's log and the count of its frames.
        std::vector<std::string> expected = entries;
        expected.push_back("editor.log");
        expected.push_back("frames");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.entries(), expected);
    }
}

TEST(UnsavedChanges, InTheQuestionBoxEscapeCancelsTheCloseAndReturnSavesTheOpenFile)
{
    // Also for a name that is not valid UTF-8 (Latin-1 from an old archive), which the
    // desktop's dialog tool refuses to show unless its stray byte is replaced.
    for (const std::string name : {"sample.lnd", "caf\xE9.lnd"}) {
        SCOPED_TRACE(name);
        Session session;
        ASSERT_NO_FATAL_FAILURE(session.prepareWithChooser());
        auto& dir = session.dir;
        auto& desktop = session.desktop;
        auto& editor = session.editor;
        if (name != "sample.lnd") {
            ASSERT_EQ(std::rename(dir.file("sample.lnd").c_str(), dir.file(name).c_str()), 0);
        }
        std::string error;
        ASSERT_TRUE(editor.start(name, error, true)) << error;
        ASSERT_NO_FATAL_FAILURE(strokeOnce(editor));

        ASSERT_TRUE(desktop.closeWindow(editor.window()));
        ASSERT_FALSE(editor.focusMessageBox().empty()) << "no question; the editor said: " << editor.log();
        editor.key("Escape");
        // The box answered, the editor draws again, or it ended.
        EXPECT_TRUE(editor.waitFrames(e2e::kInputFrames)) << "Escape closed the editor: " << editor.log();
        EXPECT_EQ(editor.chooserQuestions(), 0);

        ASSERT_TRUE(desktop.closeWindow(editor.window()));
        ASSERT_FALSE(editor.focusMessageBox().empty()) << "no second question; the editor said: " << editor.log();
        editor.key("Return");
        EXPECT_EQ(editor.process().wait(60.0 * e2e::slowdown()), 0) << editor.log();
        // Save writes the open file; no dialog asks for a name.
        EXPECT_EQ(editor.chooserQuestions(), 0);
        const std::vector<uint8_t> saved = readFileBytes(dir.file(name));
        EXPECT_EQ(saved.size(), session.original.size());
        EXPECT_NE(saved, session.original) << "the stroke was not saved";
        EXPECT_FALSE(std::filesystem::exists(dir.file("saved.lnd")));
    }
}
