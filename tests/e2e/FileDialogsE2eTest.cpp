// The real program's file dialogs offer the open file in its own folder, whatever name it was
// opened by: a plain OK in Save As then writes where the file is, not a second copy in the
// folder the program was started from.
#include "SampleSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
