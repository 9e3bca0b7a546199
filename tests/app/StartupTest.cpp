// The editor's start-up played through a scripted desktop: which file it opens when one is
// named, when none is, and when the one named cannot be opened, and what it tells the user.
#include "ScriptedHost.h"
#include "app/Application.h"
#include "app/EditorState.h"
#include "app/ProgramName.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each case gets a fresh editor and scripted host, so dialog answers, dialog titles and shown
// boxes never carry over from one case to the next.
TEST(Startup, TheFileToEditComesFromTheCommandLineOrTheOpenDialogAndAFileThatCannotBeOpenedIsSaid)
{
    TempDir dir;
    const std::string good = dir.file("good.lnd");
    // The only file any case ends up choosing; `missing` is never written, so opening it fails
    // with the system's no-such-file reason.
    ASSERT_TRUE(writeFileBytes(good, fixtureLandscape({{0, 0, 100}}).bytes()));
    const std::string missing = dir.file("missing.lnd");
    const std::string loadTitle = std::string(kProgramName) + " - Load";

    struct Case {
        const char* what;
        std::string commandLineFile;
        std::vector<std::optional<std::string>> dialogAnswers;
        bool boxesShown;
        bool chosen;
        // Checked only when `chosen` is false: a cancel with no file named exits with 0, while
        // giving up after a missing file exits with 1.
        int exitCode;  // when nothing was chosen
        int dialogs;
        int boxes;  // each naming the file and why it cannot be opened
    } const cases[] = {
        {"the file named", good, {}, true, true, 0, 0, 0},
        {"none named: the dialog's choice", "", {good}, true, true, 0, 1, 0},
        {"none named and the dialog cancelled", "", {std::nullopt}, true, false, 0, 1, 0},
        {"a missing file, then the dialog's choice", missing, {good}, true, true, 0, 1, 1},
        {"a missing file, a missing choice, then a good one", missing, {missing, good}, true, true, 0, 2, 2},
        {"a missing file and the dialog cancelled", missing, {std::nullopt}, true, false, 1, 1, 1},
        {"a missing file where no box can say so", missing, {good}, false, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = std::make_unique<EditorState>();
        ScriptedHost host;
        // With boxes unavailable, a missing file ends the choice at once with code 1: no dialog
        // opens and no box is recorded.
        host.boxesShown = c.boxesShown;
        host.dialogAnswers.assign(c.dialogAnswers.begin(), c.dialogAnswers.end());
        Application app(*editor, host);
        CommandLine commandLine;
        commandLine.file = c.commandLineFile;
        int code = -1;
        // `code` starts at -1, which no case expects, so a case that chooses nothing must have had
        // its exit code written by `chooseFile`.
        EXPECT_EQ(app.chooseFile(commandLine, code), c.chosen);
        if (c.chosen) {
            EXPECT_EQ(editor->fileName, good);
            EXPECT_TRUE(app.loadLandscape());
            // A header after `loadLandscape` shows that the chosen file's bytes were read, not
            // just its name stored.
            EXPECT_NE(editor->landscape.file.header, nullptr) << "the chosen file is read";
        } else {
            EXPECT_EQ(code, c.exitCode);
        }
        EXPECT_EQ(int(host.dialogTitles.size()), c.dialogs);
        for (const std::string& title : host.dialogTitles)
            EXPECT_EQ(title, loadTitle);
        // An ASSERT inside the loop returns from the whole test, so a wrong box count also skips
        // every later case.
        ASSERT_EQ(int(host.shownMessages.size()), c.boxes);
        for (const std::string& box : host.shownMessages)
            EXPECT_EQ(box, "Error|" + missing + ": No such file or directory");
    }
}

}  // namespace
