// Undo and redo in the real program on the sample: a held height stroke, Ctrl+Z and Ctrl+Y,
// judged from the files saved with key V through a scripted file chooser and from what the
// program asks when its window is closed.
#include "SampleSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class UndoSession : public ::testing::Test, protected e2e::SampleSession {
protected:
    void SetUp() override { prepare(); }

    // Points at the middle of the view and holds the left button there for a short stroke.
    void heldStroke()
    {
        editor.moveTo(320, 240);
        view = editor.settledChangeFrom(view);
        ASSERT_FALSE(view.empty()) << "the footprint did not follow the pointer";
        ASSERT_NO_FATAL_FAILURE(shortStroke());
    }

    // A key the frame shows the effect of, such as Ctrl+Z.
    void keyChangingTheView(const std::string& name)
    {
        editor.key(name);
        view = editor.settledChangeFrom(view);
        ASSERT_FALSE(view.empty()) << name << " changed nothing on screen; the editor said: " << editor.log();
    }

    std::vector<uint8_t> saveWithV(const std::string& name)
    {
        editor.key("v");
        EXPECT_TRUE(editor.waitForFile(dir.file(name))) << "no save to " << name << "; the editor said: " << editor.log();
        view = editor.settledScreenshot();
        return readFileBytes(dir.file(name));
    }
};

}  // namespace

// The opened landscape is saved first: a save also holds what loading derives (the border
// attribute words), so it, not the file on disk, is what an undone save must equal.
TEST_F(UndoSession, CtrlZGivesBackTheOpenedLandscapeAndCtrlYTheStroke)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample({dir.file("opened.lnd"), dir.file("stroke.lnd"), dir.file("undone.lnd"),
                                   dir.file("redone.lnd")}));
    const std::vector<uint8_t> opened = saveWithV("opened.lnd");
    ASSERT_NO_FATAL_FAILURE(heldStroke());
    const std::vector<uint8_t> stroked = saveWithV("stroke.lnd");
    ASSERT_EQ(stroked.size(), opened.size());
    ASSERT_NE(stroked, opened) << "the stroke changed nothing";

    ASSERT_NO_FATAL_FAILURE(keyChangingTheView("ctrl+z"));
    EXPECT_TRUE(saveWithV("undone.lnd") == opened) << "the undone landscape differs from the opened one";
    ASSERT_NO_FATAL_FAILURE(keyChangingTheView("ctrl+y"));
    EXPECT_TRUE(saveWithV("redone.lnd") == stroked) << "the redone landscape differs from the stroke's save";

    ASSERT_TRUE(desktop.closeWindow(editor.window()));
    EXPECT_EQ(editor.process().wait(60.0 * e2e::slowdown()), 0) << editor.log();
    EXPECT_EQ(editor.log().find("Save changes"), std::string::npos) << "the last save holds the redone stroke";
    EXPECT_EQ(readFileBytes(dir.file("sample.lnd")), original);
}

TEST_F(UndoSession, AfterAnUndoBackToTheOpenedStateClosingAsksNothing)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample({}));
    ASSERT_NO_FATAL_FAILURE(heldStroke());
    ASSERT_NO_FATAL_FAILURE(keyChangingTheView("ctrl+z"));
    ASSERT_TRUE(desktop.closeWindow(editor.window()));
    EXPECT_EQ(editor.process().wait(60.0 * e2e::slowdown()), 0) << editor.log();
    EXPECT_EQ(editor.log().find("Save changes"), std::string::npos) << editor.log();
    EXPECT_EQ(editor.chooserQuestions(), 0);
    EXPECT_EQ(readFileBytes(dir.file("sample.lnd")), original);
}
