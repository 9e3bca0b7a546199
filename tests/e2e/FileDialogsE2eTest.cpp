// The real program's file dialogs offer the open file in its own folder, whatever name it was
// opened by: a plain OK in Save As then writes where the file is, not a second copy in the
// folder the program was started from.
#include "SampleSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

TEST(FileDialogsE2e, SaveAsAfterARelativeOpenOffersTheFilesOwnFolder)
{
    e2e::SampleSession session;
    ASSERT_NO_FATAL_FAILURE(session.prepare());
    std::filesystem::create_directory(session.dir.file("maps"));
    std::filesystem::rename(session.dir.file("sample.lnd"), session.dir.file("maps/sample.lnd"));
    auto& editor = session.editor;
    editor.answerChooser({});  // every question is cancelled
    std::string error;
    ASSERT_TRUE(editor.startNaming("maps/sample.lnd", error)) << error;

    editor.key("v");
    ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames)) << "the editor stopped: " << editor.log();
    ASSERT_EQ(editor.chooserQuestions(), 1) << "V did not open Save As; the editor said: " << editor.log();
    const std::vector<std::string> given = editor.chooserArguments(1);
    std::string shown;
    for (const std::string& argument : given)
        shown += argument + "\n";
    EXPECT_NE(std::find(given.begin(), given.end(), "--save"), given.end()) << shown;
    const std::string folder = std::filesystem::canonical(session.dir.path()).string();
    EXPECT_NE(std::find(given.begin(), given.end(), "--filename=" + folder + "/maps/sample.lnd"), given.end())
        << shown;
}

// Before any rules file was chosen, the rules dialog opens in the landscape's folder (not in
// the chooser's "Recent"); once one was, it opens at that file.
TEST(FileDialogsE2e, TheRulesDialogOpensInTheLandscapesFolderThenAtTheLastRulesFile)
{
    e2e::SampleSession session;
    ASSERT_NO_FATAL_FAILURE(session.prepare());
    std::filesystem::create_directory(session.dir.file("maps"));
    std::filesystem::create_directory(session.dir.file("rules"));
    std::filesystem::rename(session.dir.file("sample.lnd"), session.dir.file("maps/sample.lnd"));
    const std::string folder = std::filesystem::canonical(session.dir.path()).string();
    const std::string rules = folder + "/rules/grass.txt";
    {
        std::ofstream out(rules);
        out << "0 height 0 2048\n";
    }
    auto& editor = session.editor;
    editor.answerChooser({rules});
    std::string error;
    ASSERT_TRUE(editor.startNaming("maps/sample.lnd", error)) << error;

    for (const std::string& expected : {folder + "/maps/", rules}) {
        const int asked = editor.chooserQuestions();
        editor.key("ctrl+r");
        ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames)) << "the editor stopped: " << editor.log();
        ASSERT_EQ(editor.chooserQuestions(), asked + 1) << "Ctrl+R did not open the rules dialog: " << editor.log();
        const std::vector<std::string> given = editor.chooserArguments(asked + 1);
        std::string shown;
        for (const std::string& argument : given)
            shown += argument + "\n";
        EXPECT_NE(std::find(given.begin(), given.end(), "--filename=" + expected), given.end()) << shown;
    }
}
