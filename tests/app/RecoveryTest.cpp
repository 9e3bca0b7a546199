// Recovery copies: their names, when they are written and removed, what opening a file with a
// copy asks and does, and the menu's Load of a file with a copy.
#include "EditorFixture.h"
#include "ScriptedHost.h"
#include "app/Recovery.h"
#include "app/Strokes.h"
#include "landscape/Landscape.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <utime.h>

namespace {

using namespace std::chrono_literals;
using Clock = RecoveryKeeper::Clock;

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Moves the file's modification time `seconds` away from now.
void shiftTime(const std::string& path, int seconds)
{
    const std::time_t when = std::time(nullptr) + seconds;
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

class RecoveryGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        startOn(threeByThree());
        file = dir.file("island.lnd");
        std::string error;
        ASSERT_TRUE(writeLandscape(editor->landscape, file, error)) << error;
        onDisk = readFileBytes(file);
    }

    // An unsaved edit: one height changed, the history told the landscape differs from its file.
    void edit(float height = 321.0f)
    {
        editor->landscape.geometry.vertexPositions[4][100].y = height;
        editor->history.markUnsaved();
    }

    // The bytes a save of the current landscape writes.
    std::vector<uint8_t> saved()
    {
        std::string error;
        EXPECT_TRUE(writeLandscape(editor->landscape, dir.file("reference.lnd"), error)) << error;
        return readFileBytes(dir.file("reference.lnd"));
    }

    // A copy of the file as an earlier session left it, newer than the file.
    std::string leaveNewerCopy(const std::vector<uint8_t>& bytes)
    {
        const std::string copy = keeper.copyPathFor(file);
        std::filesystem::create_directories(keeper.directory());
        EXPECT_TRUE(writeFileBytes(copy, bytes));
        shiftTime(file, -60);
        return copy;
    }

    std::vector<std::string> kept() const
    {
        std::vector<std::string> names;
        if (exists(keeper.directory() + "/kept"))
            for (const auto& entry : std::filesystem::directory_iterator(keeper.directory() + "/kept"))
                names.push_back(entry.path().filename());
        return names;
    }

    TempDir dir;
    TempDir state;
    std::string file;
    std::vector<uint8_t> onDisk;
    RecoveryKeeper keeper{state.path() + "/recovery", 2s};
};

}  // namespace

TEST(RecoveryNames, EveryPathGetsItsOwnNameThatFitsAFileName)
{
    const std::string longFolder = "/" + std::string(300, 'x');
    const std::vector<std::string> paths = {
        "/maps/island.lnd", "/maps/island.lnd.lnd", "/maps%2Fisland.lnd", "/maps%25/island.lnd",
        "/maps%/2Fisland.lnd", longFolder + "/a/island.lnd", longFolder + "/b/island.lnd",
        "/" + std::string(600, 'y') + "/island.lnd",
    };
    std::set<std::string> names;
    for (const std::string& path : paths) {
        const std::string name = recoveryFileName(path);
        SCOPED_TRACE(path);
        EXPECT_LE(name.size(), 200u);
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_NE(name.find("island.lnd"), std::string::npos) << "the copy should show the file it belongs to";
        names.insert(name);
    }
    EXPECT_EQ(names.size(), paths.size());
    EXPECT_EQ(recoveryFileName("/maps/island.lnd"), "%2Fmaps%2Fisland.lnd");
}

TEST_F(RecoveryGl, ACopyIsWrittenAfterTheDelayOutsideStrokesAndHoldsWhatASaveWouldWrite)
{
    const Clock::time_point start = Clock::now();
    keeper.afterFrame(*editor, file, start);
    keeper.finishWrites();
    EXPECT_EQ(keeper.finishedWrites(), 0u) << "nothing to recover before an edit";

    edit();
    keeper.afterFrame(*editor, file, start);
    keeper.afterFrame(*editor, file, start + 1s);
    editor->stroke.active = true;
    keeper.afterFrame(*editor, file, start + 3s);
    keeper.finishWrites();
    EXPECT_EQ(keeper.finishedWrites(), 0u) << "written too early or during a stroke";

    editor->stroke.active = false;
    keeper.afterFrame(*editor, file, start + 3s);
    keeper.finishWrites();
    ASSERT_EQ(keeper.finishedWrites(), 1u);
    const std::string copy = keeper.copyPathFor(file);
    EXPECT_EQ(readFileBytes(copy), saved());
    EXPECT_EQ(readFileBytes(file), onDisk) << "the file itself is untouched";
    struct stat st {};
    ASSERT_EQ(::stat(keeper.directory().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "copies are the user's alone";

    // The same state is not written again.
    keeper.afterFrame(*editor, file, start + 10s);
    keeper.afterFrame(*editor, file, start + 20s);
    keeper.finishWrites();
    EXPECT_EQ(keeper.finishedWrites(), 1u);

    // Undone back to the file's state: the copy goes.
    editor->history.markSaved();
    keeper.afterFrame(*editor, file, start + 21s);
    EXPECT_FALSE(exists(copy));
}

TEST_F(RecoveryGl, DiscardRemovesTheCopyEvenWithAWriteStillWaiting)
{
    edit();
    const Clock::time_point start = Clock::now();
    keeper.afterFrame(*editor, file, start);
    keeper.afterFrame(*editor, file, start + 2s);
    keeper.discard();
    keeper.finishWrites();
    EXPECT_FALSE(exists(keeper.copyPathFor(file)));
    EXPECT_TRUE(state.entries().empty() || std::filesystem::is_empty(keeper.directory()));
}

TEST_F(RecoveryGl, OpeningAFileWithANewerCopyAsksAndDoesWhatTheAnswerSays)
{
    const struct Case {
        int answer;
        OpenChoice expected;
        bool copyStays;
    } cases[] = {
        {0, OpenChoice::Recovered, true},
        {1, OpenChoice::File, false},
        {2, OpenChoice::Nothing, true},
    };
    edit();
    const std::vector<uint8_t> edited = saved();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string copy = leaveNewerCopy(edited);
        ScriptedHost host;
        host.choiceAnswers = {c.answer};
        std::string opened;
        EXPECT_EQ(keeper.chooseOnOpen(file, host, opened), c.expected);
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0].rfind("Tellurix 1.0b SE|Unsaved changes to \u201Cisland.lnd\u201D from ", 0), 0u)
            << host.questions[0];
        EXPECT_NE(host.questions[0].find(" were recovered. Open them?|Open Recovered/Discard/Cancel"),
                  std::string::npos)
            << host.questions[0];
        EXPECT_EQ(opened, c.expected == OpenChoice::Recovered ? copy : "");
        EXPECT_EQ(exists(copy), c.copyStays);
        EXPECT_EQ(readFileBytes(file), onDisk);
        EXPECT_TRUE(host.shownMessages.empty());
    }
}

TEST_F(RecoveryGl, AnOlderOrDamagedCopyIsSetAsideAndReportedNeverOffered)
{
    const struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int copyAge;  // seconds the copy is older than the file
        const char* said;
    } cases[] = {
        {"older", onDisk, 60, "are older than the file and were not opened"},
        {"damaged", std::vector<uint8_t>(5000, 0x7f), -60, "were recovered but cannot be opened: "},
        {"cut short", std::vector<uint8_t>(onDisk.begin(), onDisk.begin() + 4000), -60,
         "were recovered but cannot be opened: "},
    };
    const std::string copy = keeper.copyPathFor(file);
    std::size_t setAside = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(keeper.directory());
        ASSERT_TRUE(writeFileBytes(copy, c.bytes));
        shiftTime(copy, -c.copyAge);
        ScriptedHost host;
        std::string opened;
        EXPECT_EQ(keeper.chooseOnOpen(file, host, opened), OpenChoice::File);
        EXPECT_TRUE(host.questions.empty());
        ASSERT_EQ(host.shownMessages.size(), 1u);
        EXPECT_NE(host.shownMessages[0].find(c.said), std::string::npos) << host.shownMessages[0];
        EXPECT_NE(host.shownMessages[0].find("They were kept in " + state.file("recovery/kept/")), std::string::npos)
            << host.shownMessages[0];
        EXPECT_FALSE(exists(copy));
        const std::vector<std::string> names = kept();
        ASSERT_EQ(names.size(), ++setAside);
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return readFileBytes(state.file("recovery/kept/" + name)) == c.bytes;
        })) << "the copy set aside is kept as it was";
    }
}

TEST_F(RecoveryGl, WithoutQuestionsTheFileOpensAndTheCopyStaysUntilThisSessionWritesItsOwn)
{
    edit(400.0f);
    const std::vector<uint8_t> earlier = saved();
    const std::string copy = leaveNewerCopy(earlier);

    class NoQuestions : public ScriptedHost {
        bool canAsk() const override { return false; }
    } host;
    std::string opened;
    EXPECT_EQ(keeper.chooseOnOpen(file, host, opened), OpenChoice::File);
    EXPECT_TRUE(host.questions.empty());
    ASSERT_EQ(host.shownMessages.size(), 1u);
    EXPECT_NE(host.shownMessages[0].find("stay in " + copy), std::string::npos) << host.shownMessages[0];
    EXPECT_EQ(readFileBytes(copy), earlier);

    // This session's own copy moves the earlier one aside instead of overwriting it.
    edit(500.0f);
    const Clock::time_point start = Clock::now();
    keeper.afterFrame(*editor, file, start);
    keeper.afterFrame(*editor, file, start + 2s);
    keeper.finishWrites();
    EXPECT_EQ(readFileBytes(copy), saved());
    const std::vector<std::string> names = kept();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(readFileBytes(state.file("recovery/kept/" + names[0])), earlier);

    // A clean end removes the session's own copy only.
    keeper.discard();
    EXPECT_FALSE(exists(copy));
    EXPECT_EQ(kept().size(), 1u);
}

TEST_F(RecoveryGl, MenuLoadOpensTheRecoveredChangesAsUnsavedAndASaveRemovesTheCopy)
{
    edit(612.0f);
    const std::vector<uint8_t> edited = saved();
    const std::string copy = leaveNewerCopy(edited);
    editor->history.markSaved();

    InputState input;
    ScriptedHost host;
    FileSession session(*editor, host, &keeper);
    SessionFiles& files = session.files();
    files.fileName = dir.file("first.lnd");
    MainLoop loop(*editor, input, session, host);
    editor->menu.level = MenuLevel::Top;
    editor->menu.loadRequested = true;
    host.dialogAnswers = {file};
    host.choiceAnswers = {0};
    ASSERT_EQ(loop.runPass(), MainLoop::Pass::Continue);

    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find("were recovered"), std::string::npos);
    EXPECT_EQ(files.fileName, file);
    EXPECT_EQ(editor->fileName, file);
    EXPECT_FLOAT_EQ(editor->landscape.geometry.vertexPositions[4][100].y, 612.0f);
    EXPECT_TRUE(endStrokeAndCheckUnsaved(*editor)) << "recovered changes are not on disk yet";
    const std::vector<Notices::Shown> shown = editor->readouts.notices.shownAt(editor->readouts.now());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, "Recovered changes to island.lnd, not saved yet");
    EXPECT_EQ(readFileBytes(file), onDisk);
    EXPECT_TRUE(exists(copy));

    // Ctrl+S writes the file itself, with the recovered changes, and the copy goes.
    host.key(platform::kKeyControl);
    host.key('S');
    ASSERT_EQ(loop.runPass(), MainLoop::Pass::Continue);
    ASSERT_EQ(loop.runPass(), MainLoop::Pass::Continue);
    ASSERT_EQ(loop.runPass(), MainLoop::Pass::Continue);
    EXPECT_TRUE(host.dialogTitles.size() == 1u) << "no dialog for a save to the open file";
    EXPECT_EQ(readFileBytes(file), edited);
    EXPECT_FALSE(endStrokeAndCheckUnsaved(*editor));
    EXPECT_FALSE(exists(copy));
}

TEST_F(RecoveryGl, TheLoopWritesTheCopyWhileTheWindowIsMinimisedToo)
{
    RecoveryKeeper prompt(state.path() + "/prompt", 0s);
    InputState input;
    input.windowActive = false;
    ScriptedHost host;
    FileSession session(*editor, host, &prompt);
    session.files().fileName = file;
    MainLoop loop(*editor, input, session, host);
    edit();
    ASSERT_EQ(loop.runPass(), MainLoop::Pass::Continue);
    EXPECT_EQ(host.frames, 0);
    prompt.finishWrites();
    EXPECT_EQ(readFileBytes(prompt.copyPathFor(file)), saved());
}
