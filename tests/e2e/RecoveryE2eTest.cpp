// Recovery in the real program: a stroke on the sample, a wait, the editor killed with
// SIGKILL, and a start on the same file, which offers the changes back. Also that saving or
// closing leaves no copy behind.
#include "SampleSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class RecoverySession : public ::testing::Test, protected e2e::SampleSession {
protected:
    void SetUp() override { prepare(); }

    std::string copyFolder() const { return editor.stateDirectory() + "/tellurix/recovery"; }

    // The recovery copies in the folder (the kept/ folder aside).
    std::vector<std::string> copies() const
    {
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(copyFolder(), error))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                found.push_back(entry.path());
        return found;
    }

    // Waits for the one copy to be there; empty when none came.
    std::string waitForCopy() const
    {
        std::vector<std::string> now;
        e2e::waitUntil([&] {
            now = copies();
            return now.size() == 1;
        });
        return now.size() == 1 ? now[0] : std::string();
    }

    // Waits for the copies to go; false when some stay.
    bool waitForNoCopy() const
    {
        return e2e::waitUntil([&] { return copies().empty(); });
    }

    void stroke()
    {
        std::string error;
        ASSERT_TRUE(editor.clickStroke(error)) << error;
    }

    // An edit, its copy, and the editor killed: returns the copy's bytes.
    std::vector<uint8_t> editAndKill()
    {
        std::string error;
        EXPECT_TRUE(editor.start("sample.lnd", error)) << error;
        stroke();
        const std::string copy = waitForCopy();
        EXPECT_FALSE(copy.empty()) << "no recovery copy; the editor said: " << editor.log();
        ::kill(editor.process().pid(), SIGKILL);
        editor.process().wait(30);
        return copy.empty() ? std::vector<uint8_t>() : readFileBytes(copy);
    }

    void closeAndExpectNoQuestion()
    {
        ASSERT_TRUE(desktop.closeWindow(editor.window()));
        EXPECT_EQ(editor.process().wait(60.0 * e2e::slowdown()), 0) << editor.log();
        EXPECT_EQ(editor.log().find("Save changes"), std::string::npos) << editor.log();
    }
};

}  // namespace

TEST_F(RecoverySession, AfterAKillOpenRecoveredBringsTheEditBackAndCtrlSSavesIt)
{
    const std::vector<uint8_t> recovered = editAndKill();
    ASSERT_EQ(recovered.size(), original.size());
    ASSERT_NE(recovered, original) << "the copy does not hold the stroke";
    EXPECT_EQ(readFileBytes(dir.file("sample.lnd")), original) << "the file changed without a save";

    std::string error;
    ASSERT_TRUE(editor.startAnsweringQuestion("sample.lnd", {"Return"}, error)) << error;
    EXPECT_NE(editor.log().find("Unsaved changes to \u201Csample.lnd\u201D from "), std::string::npos) << editor.log();
    EXPECT_NE(editor.log().find(" were recovered. Open them?"), std::string::npos) << editor.log();
    EXPECT_EQ(readFileBytes(dir.file("sample.lnd")), original) << "opening the changes wrote the file";

    editor.key("ctrl+s");
    e2e::waitUntil([&] { return readFileBytes(dir.file("sample.lnd")) != original; });
    EXPECT_TRUE(readFileBytes(dir.file("sample.lnd")) == recovered) << "the save differs from the recovered edit";
    EXPECT_TRUE(waitForNoCopy()) << "the copy outlived the save";
    closeAndExpectNoQuestion();
}

TEST_F(RecoverySession, DiscardOpensTheFileAsItWasAndDeletesTheCopy)
{
    ASSERT_FALSE(editAndKill().empty());
    std::string error;
    ASSERT_TRUE(editor.startAnsweringQuestion("sample.lnd", {"Tab", "Return"}, error)) << error;
    EXPECT_TRUE(copies().empty()) << "Discard kept the copy";
    closeAndExpectNoQuestion();
    EXPECT_EQ(readFileBytes(dir.file("sample.lnd")), original);
}

TEST_F(RecoverySession, ASaveAndAClosedWindowEachLeaveNoCopy)
{
    std::string error;
    ASSERT_TRUE(editor.start("sample.lnd", error)) << error;
    ASSERT_NO_FATAL_FAILURE(stroke());
    ASSERT_FALSE(waitForCopy().empty()) << editor.log();
    editor.key("ctrl+s");
    EXPECT_TRUE(waitForNoCopy()) << "the copy outlived the save";

    // Closed without saving (no boxes: the question answers Don't Save): the copy goes too.
    ASSERT_NO_FATAL_FAILURE(stroke());
    ASSERT_FALSE(waitForCopy().empty()) << editor.log();
    ASSERT_TRUE(desktop.closeWindow(editor.window()));
    EXPECT_EQ(editor.process().wait(60.0 * e2e::slowdown()), 0) << editor.log();
    EXPECT_TRUE(copies().empty()) << "the copy outlived a clean end";
}

// Cancel opens neither: the open dialog asks for another landscape (here it is cancelled, and
// the editor ends) and the copy stays for a later start.
TEST_F(RecoverySession, CancelAsksForAnotherFileAndKeepsTheCopy)
{
    const std::vector<uint8_t> recovered = editAndKill();
    ASSERT_FALSE(recovered.empty());
    editor.answerChooser({});
    std::string error;
    ASSERT_TRUE(editor.startAnsweringQuestion("sample.lnd", {}, error)) << error;
    editor.key("Escape");
    EXPECT_EQ(editor.process().wait(60.0 * e2e::slowdown()), 0) << editor.log();
    EXPECT_EQ(editor.chooserQuestions(), 1) << "the open dialog did not ask for another landscape";
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(readFileBytes(copies()[0]), recovered);
    EXPECT_EQ(readFileBytes(dir.file("sample.lnd")), original);
}
