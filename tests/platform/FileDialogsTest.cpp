// The file dialogs run an external chooser: arguments, answers, cancels and a chooser that
// cannot be started. TELLURIX_FILE_CHOOSER points at a small script written per test.
#include "platform/FileDialogs.h"
#include "platform/Platform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

// Each test gets a fresh folder with a script used as the chooser. The script writes each argument
// on its own line to CHOOSER_LOG, prints CHOOSER_ANSWER only when it is non-empty, and exits with
// CHOOSER_STATUS, which is 0 when unset.
class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        script_ = dir_.file("chooser.sh");
        std::ofstream out(script_);
        out << "#!/bin/sh\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$CHOOSER_LOG\"\n"
               "[ -n \"$CHOOSER_ANSWER\" ] && printf '%s\\n' \"$CHOOSER_ANSWER\"\n"
               "exit ${CHOOSER_STATUS:-0}\n";
        out.close();
        ::chmod(script_.c_str(), 0755);
        setenv("TELLURIX_FILE_CHOOSER", script_.c_str(), 1);
        setenv("TELLURIX_NO_MESSAGE_BOXES", "1", 1);
        setenv("CHOOSER_LOG", dir_.file("arguments").c_str(), 1);
        // The answer and status are cleared so that values set by an earlier test cannot answer
        // this one.
        unsetenv("CHOOSER_ANSWER");
        unsetenv("CHOOSER_STATUS");
    }
    void TearDown() override
    {
        // Only the two program variables are unset here. The CHOOSER_ variables are reset by the
        // next SetUp.
        unsetenv("TELLURIX_FILE_CHOOSER");
        unsetenv("TELLURIX_NO_MESSAGE_BOXES");
    }

    // Reads back the arguments the script logged, one per line. An argument holding a newline
    // would split in two, and none of these tests uses one.
    std::vector<std::string> arguments() const
    {
        std::ifstream in(dir_.file("arguments"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    TempDir dir_;
    std::string script_;
};

}  // namespace

TEST_F(FileDialogs, OpenDialogPassesTitleFilterAndInitialNameAndReturnsTheChoice)
{
    // The quotes, $ and ; must come back untouched, which shows that no shell reads the answer.
    const std::string odd = dir_.file("it's a \"landscape\" $HOME; rm -rf x.lnd");
    setenv("CHOOSER_ANSWER", odd.c_str(), 1);
    std::string chosen;
    ASSERT_TRUE(platform::openFileDialog("Tellurix 1.0b SE - Load", "/some where/old.lnd", chosen));
    EXPECT_EQ(chosen, odd) << "the path comes back exactly, without the chooser's newline";
    const std::vector<std::string> expected = {
        "--file-selection", "--title=Tellurix 1.0b SE - Load",
        "--file-filter=Moonvale Landscape (*.lnd) | *.lnd", "--filename=/some where/old.lnd"};
    // The open dialog gets the initial name as --filename after the filter and gets no --save.
    EXPECT_EQ(arguments(), expected);
}

TEST_F(FileDialogs, SaveDialogAcceptsNewNamesAndAsksBeforeOverwriting)
{
    setenv("CHOOSER_ANSWER", "/tmp/new.lnd", 1);
    std::string chosen;
    // An empty initial name adds no --filename. Saving adds --save and --confirm-overwrite.
    ASSERT_TRUE(platform::saveFileDialog("Tellurix 1.0b SE - Save As", "", chosen));
    EXPECT_EQ(chosen, "/tmp/new.lnd");
    const std::vector<std::string> expected = {
        "--file-selection", "--title=Tellurix 1.0b SE - Save As",
        "--file-filter=Moonvale Landscape (*.lnd) | *.lnd", "--save", "--confirm-overwrite"};
    EXPECT_EQ(arguments(), expected);
}

TEST_F(FileDialogs, ARelativeInitialNameIsGivenAsAbsoluteSoTheChooserOpensInItsFolder)
{
    const std::string here = std::filesystem::current_path().string();
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        std::string chosen;
        if (save)
            platform::saveFileDialog("t", "maps/island.lnd", chosen);
        else
            platform::openFileDialog("t", "maps/island.lnd", chosen);
        const std::vector<std::string> given = arguments();
        ASSERT_GE(given.size(), 4u);
        // The name is made absolute against the working directory. With /work as the current
        // folder, "maps/island.lnd" becomes --filename=/work/maps/island.lnd. It stands fourth in
        // both dialogs, ahead of --save.
        EXPECT_EQ(given[3], "--filename=" + here + "/maps/island.lnd");
    }
}

TEST_F(FileDialogs, NonZeroExitOrNoPathIsACancel)
{
    const struct {
        const char* answer;
        const char* status;
    } cases[] = {{"/tmp/x.lnd", "1"}, {"", "0"}, {"/tmp/x.lnd", "5"}};
    for (const auto& c : cases) {
        setenv("CHOOSER_ANSWER", c.answer, 1);
        setenv("CHOOSER_STATUS", c.status, 1);
        std::string chosen = "unchanged";
        EXPECT_FALSE(platform::openFileDialog("t", "", chosen)) << c.answer << " / " << c.status;
        // A cancel leaves chosen as it was.
        EXPECT_EQ(chosen, "unchanged");
    }
}

TEST_F(FileDialogs, AChooserThatCannotStartIsReportedAndCancels)
{
    const std::string missing = dir_.file("no-such-chooser");
    setenv("TELLURIX_FILE_CHOOSER", missing.c_str(), 1);
    std::string chosen;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::saveFileDialog("Tellurix 1.0b SE - Save As", "", chosen));
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The message on stderr must name the missing path and the variable that set it, so that the
    // user can see what to change.
    EXPECT_NE(said.find(missing), std::string::npos) << said;
    EXPECT_NE(said.find("TELLURIX_FILE_CHOOSER"), std::string::npos) << said;
}
