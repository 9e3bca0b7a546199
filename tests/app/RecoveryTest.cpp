// Recovery copies: their names, when they are written and removed, what opening a file with a
// copy asks and does, and the menu's Load of a file with a copy.
#include "EditorFixture.h"
#include "ScriptedHost.h"
#include "app/EditorSequences.h"
#include "app/FileNames.h"
#include "app/ProgramName.h"
#include "app/Recovery.h"
#include "app/Strokes.h"
#include "landscape/Compaction.h"
#include "landscape/Landscape.h"
#include "landscape/SafeWrite.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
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
    // The new time is counted from the wall clock, not from the file's own time, so a negative
    // value makes the file look that many seconds old.
    const std::time_t when = std::time(nullptr) + seconds;
    // Both the access time and the modification time are set to the same moment.
    const utimbuf times{when, when};
    // An ASSERT in a void helper returns only from the helper, so the calling test goes on after a
    // failure here.
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

// Each test starts on the threeByThree landscape, written to island.lnd in a temporary folder. The
// map and the keeper's state live in separate temporary folders, so copies and kept files never
// mix with the map.
class RecoveryGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        startOn(threeByThree());
        file = dir.file("island.lnd");
        std::string error;
        // The file is written once so it exists, and onDisk holds its exact bytes. Later checks
        // compare against onDisk to show that the file itself is left untouched.
        ASSERT_TRUE(writeLandscape(editor->landscape, file, error)) << error;
        onDisk = readFileBytes(file);
    }

    // An unsaved edit: one height changed, the history told the landscape differs from its file.
    void edit(float height = 321.0f)
    {
        editor->landscape.geometry.vertexPositions[4][100].y = height;
        // The height is changed outside any stroke, so markUnsaved is what tells the history, and
        // through it the keeper, that the landscape now differs from its file.
        editor->history.markUnsaved();
    }

    // The bytes a save of the current landscape writes.
    std::vector<uint8_t> saved()
    {
        std::string error;
        // The bytes come from the same writer a save uses, but go to a separate file, so
        // island.lnd is never rewritten by the comparison.
        EXPECT_TRUE(writeLandscape(editor->landscape, dir.file("reference.lnd"), error)) << error;
        return readFileBytes(dir.file("reference.lnd"));
    }

    // A copy of the file as an earlier session left it, newer than the file.
    std::string leaveNewerCopy(const std::vector<uint8_t>& bytes)
    {
        // The copy is given the keeper's own name for this file, so chooseOnOpen finds it. The
        // file, not the copy, is backdated by 60 s, which makes the copy the newer of the two.
        const std::string copy = keeper.copyPathFor(file);
        std::filesystem::create_directories(keeper.directory());
        EXPECT_TRUE(writeFileBytes(copy, bytes));
        shiftTime(file, -60);
        return copy;
    }

    std::vector<std::string> kept() const
    {
        std::vector<std::string> names;
        // The kept folder exists only once something has been set aside, so its absence means an
        // empty list. Names come in directory order, which is unspecified.
        if (exists(keeper.directory() + "/kept"))
            for (const auto& entry : std::filesystem::directory_iterator(keeper.directory() + "/kept"))
                names.push_back(entry.path().filename());
        return names;
    }

    TempDir dir;
    TempDir state;
    std::string file;
    std::vector<uint8_t> onDisk;
    // A delay of 2 s, counted from the first frame that sees the unsaved change. In these tests a
    // frame at start + 1 s writes nothing, while a frame at start + 2 s starts the write.
    RecoveryKeeper keeper{state.path() + "/recovery", 2s};
};

}  // namespace

TEST(RecoveryNames, EveryPathGetsItsOwnNameThatFitsAFileName)
{
    // Folders of 300 and 600 characters push the escaped path well past the 200-character limit,
    // so the name has to be shortened. The two 300-character paths differ only after the long
    // part, so shortening must still keep them apart.
    const std::string longFolder = "/" + std::string(300, 'x');
    // The paths containing '%' would collide with /maps/island.lnd, whose slash becomes %2F, if
    // '%' were left unescaped.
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
    // A set as large as the path list means no two paths produced the same name.
    EXPECT_EQ(names.size(), paths.size());
    // Each slash becomes %2F, so a short path keeps its whole original text readable.
    EXPECT_EQ(recoveryFileName("/maps/island.lnd"), "%2Fmaps%2Fisland.lnd");
}

TEST_F(RecoveryGl, ACopyIsWrittenAfterTheDelayOutsideStrokesAndHoldsWhatASaveWouldWrite)
{
    const Clock::time_point start = Clock::now();
    // finishWrites is called before each count, so a write still in flight is included in
    // finishedWrites.
    keeper.afterFrame(*editor, file, start);
    keeper.finishWrites();
    EXPECT_EQ(keeper.finishedWrites(), 0u) << "nothing to recover before an edit";

    edit();
    // The first frame after the edit starts the delay. At 1 s the delay has not run out, and at 3
    // s a stroke is active, so neither frame may write.
    keeper.afterFrame(*editor, file, start);
    keeper.afterFrame(*editor, file, start + 1s);
    editor->stroke.active = true;
    keeper.afterFrame(*editor, file, start + 3s);
    keeper.finishWrites();
    EXPECT_EQ(keeper.finishedWrites(), 0u) << "written too early or during a stroke";

    editor->stroke.active = false;
    // The same 3 s frame with the stroke ended: the delay has passed, so a write starts.
    keeper.afterFrame(*editor, file, start + 3s);
    keeper.finishWrites();
    ASSERT_EQ(keeper.finishedWrites(), 1u);
    const std::string copy = keeper.copyPathFor(file);
    EXPECT_EQ(readFileBytes(copy), saved());
    EXPECT_EQ(readFileBytes(file), onDisk) << "the file itself is untouched";
    struct stat st {};
    ASSERT_EQ(::stat(keeper.directory().c_str(), &st), 0);
    // Only the owner may read, write or enter the keeper's folder.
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

TEST_F(RecoveryGl, ACopyThatCannotBeWrittenIsSaidReasonFirstInTheViewAndOnStderr)
{
    // The notice shows above the status line, where a narrow view cuts a long line short: the
    // reason comes right after the first words, and the long name of the copy is left out.
    struct Case {
        const char* what;
        std::string folder;  // for the keeper
        std::function<void(const std::string& copy)> prepare;
        std::string notice;
        std::string onStderr;  // after the program's name
        bool refuseCreate = false;  // the system refuses to make the temporary file
    };
    // blocked sits under a path that the first case fills with a regular file, so the keeper
    // cannot make its folder there.
    const std::string blocked = state.file("blocked/recovery");
    const std::string folder = state.file("recovery");
    // fullPath gives the absolute name the keeper escapes, so this is the exact copy path that
    // stderr reports.
    const std::string copy = folder + "/" + recoveryFileName(fullPath(file));
    // The view's notice names only the folder ("in ..."), while stderr names the copy's full path.
    // In the first case both name the folder, since the copy's folder is never made.
    const std::vector<Case> cases = {
        {"a file where the folder goes", blocked,
         [&](const std::string&) { ASSERT_TRUE(writeFileBytes(state.file("blocked"), {1})); },
         "Recovery copy not written: Not a directory (" + blocked + ")",
         "Recovery copy not written: Not a directory (" + blocked + ")"},
        {"a folder where the copy goes", folder,
         [&](const std::string& path) { std::filesystem::create_directories(path); },
         "Recovery copy not written: cannot be replaced, it is not a regular file (in " + folder + ")",
         "Recovery copy not written: cannot be replaced, it is not a regular file (" + copy + ")"},
        {"no file can be made in the folder", folder, [](const std::string&) {},
         "Recovery copy not written: a temporary file cannot be created in its folder: Permission denied (in " +
             folder + ")",
         "Recovery copy not written: a temporary file cannot be created in its folder: Permission denied (" + copy +
             ")",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with neither the blocking file nor the folder present, because earlier
        // cases leave them behind.
        std::filesystem::remove_all(state.path() + "/blocked");
        std::filesystem::remove_all(folder);
        std::optional<ScopedWriteFault> fault;
        // Only the third case holds a fault, which fails the create step with EACCES until the end
        // of this iteration.
        if (c.refuseCreate)
            fault.emplace(WriteStep::create, EACCES);
        RecoveryKeeper failing(c.folder, 2s);
        ASSERT_NO_FATAL_FAILURE(c.prepare(failing.copyPathFor(file)));
        // The notices are cleared, so each case sees only the notice it caused.
        editor->readouts.notices = Notices();
        edit();
        const Clock::time_point start = Clock::now();
        ::testing::internal::CaptureStderr();
        // Frames at 0 and 2 s start a write. Later frames collect the failure and then retry, and
        // the retry's failure must not be reported a second time: one notice, one stderr line.
        failing.afterFrame(*editor, file, start);
        failing.afterFrame(*editor, file, start + 2s);
        failing.finishWrites();
        failing.afterFrame(*editor, file, start + 3s);  // takes the writer's failure, if any
        failing.afterFrame(*editor, file, start + 6s);  // the same failure again: said once
        failing.finishWrites();
        failing.afterFrame(*editor, file, start + 7s);
        const std::string err = ::testing::internal::GetCapturedStderr();

        const std::vector<Notices::Shown> shown = editor->readouts.notices.shownAt(editor->readouts.now());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.notice);
        // The stderr line is the program's name, a colon, the message and a newline.
        EXPECT_EQ(err, std::string(kProgramName) + ": " + c.onStderr + "\n");
    }
}

TEST_F(RecoveryGl, AFileOpenedByARelativeNameKeepsItsCopyWhenTheFileIsDeleted)
{
    // Another program deletes the open file (a checkout of another branch, say): its unsaved
    // changes stay in the same copy, which the next start on the file finds.
    const std::string relative = std::filesystem::relative(file).string();
    // This check makes sure the path really is relative, so the test does not pass by accident on
    // an absolute one.
    ASSERT_NE(relative.front(), '/');
    edit();
    const Clock::time_point start = Clock::now();
    keeper.afterFrame(*editor, relative, start);
    keeper.afterFrame(*editor, relative, start + 2s);
    keeper.finishWrites();
    const std::string copy = keeper.copyPathFor(file);
    ASSERT_TRUE(exists(copy));

    // After the deletion, the relative name must still lead to the same copy path as the absolute
    // one, as checked below.
    ASSERT_TRUE(std::filesystem::remove(file));
    // A stroke as the brush records it, so that the landscape's revision moves on.
    editor->history.beginStroke(editor->landscape.file, editor->landscape.geometry, "Raise ground");
    editor->history.beforeBlockChange(4);
    edit(330.0f);
    editor->history.endStroke();
    // The 3 s frame sees the new revision. The 5 s frame comes 2 s later, so the delay runs out
    // and the copy is rewritten with the new height.
    keeper.afterFrame(*editor, relative, start + 3s);
    keeper.afterFrame(*editor, relative, start + 5s);
    keeper.finishWrites();
    EXPECT_EQ(keeper.copyPathFor(relative), copy);
    EXPECT_EQ(readFileBytes(copy), saved());
    const std::filesystem::directory_iterator copies(keeper.directory());
    // A single entry shows that the relative name did not create a second copy.
    EXPECT_EQ(std::distance(begin(copies), end(copies)), 1) << "one copy";
}

TEST_F(RecoveryGl, DiscardRemovesTheCopyEvenWithAWriteStillWaiting)
{
    edit();
    const Clock::time_point start = Clock::now();
    keeper.afterFrame(*editor, file, start);
    keeper.afterFrame(*editor, file, start + 2s);
    // discard runs while the write started at 2 s may still be pending, and the finishWrites after
    // it must not bring the copy back.
    keeper.discard();
    keeper.finishWrites();
    EXPECT_FALSE(exists(keeper.copyPathFor(file)));
    // If state has no entries, the keeper's folder was never made. The short-circuit keeps
    // is_empty from being called on a folder that does not exist.
    EXPECT_TRUE(state.entries().empty() || std::filesystem::is_empty(keeper.directory()));
}

TEST_F(RecoveryGl, OpeningAFileWithANewerCopyAsksAndDoesWhatTheAnswerSays)
{
    // Answers index the buttons Open Recovered, Discard and Cancel. Discard opens the file and
    // removes the copy; Cancel opens nothing and keeps the copy.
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
        // The copy is written again in each case, since Discard removes it, and the file is
        // backdated again.
        const std::string copy = leaveNewerCopy(edited);
        ScriptedHost host;
        host.choiceAnswers = {c.answer};
        std::string opened;
        EXPECT_EQ(keeper.chooseOnOpen(file, host, opened), c.expected);
        ASSERT_EQ(host.questions.size(), 1u);
        // rfind with position 0 tests whether the question starts with this text.
        EXPECT_EQ(host.questions[0].rfind("Tellurix 1.0b SE|Unsaved changes to \u201Cisland.lnd\u201D from ", 0), 0u)
            << host.questions[0];
        EXPECT_NE(host.questions[0].find(" were recovered. Open them?|Open Recovered/Discard/Cancel"),
                  std::string::npos)
            << host.questions[0];
        // opened holds the copy's path only when the recovered changes are chosen, and is empty
        // otherwise.
        EXPECT_EQ(opened, c.expected == OpenChoice::Recovered ? copy : "");
        EXPECT_EQ(exists(copy), c.copyStays);
        EXPECT_EQ(readFileBytes(file), onDisk);
        EXPECT_TRUE(host.shownMessages.empty());
    }
}

TEST_F(RecoveryGl, AnOlderOrDamagedCopyIsSetAsideAndReportedNeverOffered)
{
    // A positive copyAge makes the copy older than the file. A negative one makes it newer, but
    // its bytes cannot be read as a landscape.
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
    // The count runs across cases, because each set-aside copy stays in the kept folder.
    std::size_t setAside = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(keeper.directory());
        ASSERT_TRUE(writeFileBytes(copy, c.bytes));
        shiftTime(copy, -c.copyAge);
        ScriptedHost host;
        std::string opened;
        // No question is asked: the file opens, and one message explains what became of the copy.
        EXPECT_EQ(keeper.chooseOnOpen(file, host, opened), OpenChoice::File);
        EXPECT_TRUE(host.questions.empty());
        ASSERT_EQ(host.shownMessages.size(), 1u);
        EXPECT_NE(host.shownMessages[0].find(c.said), std::string::npos) << host.shownMessages[0];
        EXPECT_NE(host.shownMessages[0].find("They were kept in " + state.file("recovery/kept/")), std::string::npos)
            << host.shownMessages[0];
        EXPECT_FALSE(exists(copy));
        const std::vector<std::string> names = kept();
        ASSERT_EQ(names.size(), ++setAside);
        // any_of is used because directory order is unspecified and earlier cases' copies are
        // listed too.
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

    // A host that cannot ask makes chooseOnOpen open the file and only say where the copy stays.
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
    // This session's write moves the earlier copy into the kept folder before writing its own.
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
    // The edit served only to build the copy's bytes; markSaved clears it from the history before
    // the Load.
    editor->history.markSaved();

    InputState input;
    ScriptedHost host;
    FileSession session(*editor, host, &keeper);
    SessionFiles& files = session.files();
    files.fileName = dir.file("first.lnd");
    MainLoop loop(*editor, input, session, host);
    // A menu Load with the dialog answering island.lnd and the choice answering Open Recovered,
    // all handled in the single pass below.
    editor->menu.level = MenuLevel::Top;
    editor->menu.loadRequested = true;
    host.dialogAnswers = {file};
    host.choiceAnswers = {0};
    ASSERT_EQ(loop.runPass(), MainLoop::Pass::Continue);

    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find("were recovered"), std::string::npos);
    EXPECT_EQ(files.fileName, file);
    EXPECT_EQ(editor->fileName, file);
    // This is the height held by the copy, not the file's.
    EXPECT_FLOAT_EQ(editor->landscape.geometry.vertexPositions[4][100].y, 612.0f);
    EXPECT_TRUE(endStrokeAndCheckUnsaved(*editor)) << "recovered changes are not on disk yet";
    const std::vector<Notices::Shown> shown = editor->readouts.notices.shownAt(editor->readouts.now());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, "Recovered changes to island.lnd, not saved yet");
    EXPECT_EQ(readFileBytes(file), onDisk);
    EXPECT_TRUE(exists(copy));

    // One undo takes the landscape back to the file on disk; a redo brings the changes again.
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_EQ(saved(), onDisk);
    EXPECT_FALSE(endStrokeAndCheckUnsaved(*editor)) << "the landscape is the file on disk again";
    EXPECT_FALSE(editor->history.canUndo());
    ASSERT_TRUE(redoStroke(*editor));
    EXPECT_EQ(saved(), edited);
    EXPECT_TRUE(endStrokeAndCheckUnsaved(*editor));

    // Ctrl+S writes the file itself, with the recovered changes, and the copy goes.
    host.key(platform::kKeyControl);
    host.key('S');
    ASSERT_EQ(loop.runPass(), MainLoop::Pass::Continue);
    ASSERT_EQ(loop.runPass(), MainLoop::Pass::Continue);
    ASSERT_EQ(loop.runPass(), MainLoop::Pass::Continue);
    // The one title is the Load dialog's, so the save added no dialog.
    EXPECT_TRUE(host.dialogTitles.size() == 1u) << "no dialog for a save to the open file";
    EXPECT_EQ(readFileBytes(file), edited);
    EXPECT_FALSE(endStrokeAndCheckUnsaved(*editor));
    // Saving the recovered changes into the file removes the copy.
    EXPECT_FALSE(exists(copy));
}

TEST_F(RecoveryGl, OpenRecoveredAtStartIsOneUndoAwayFromTheFileOnDisk)
{
    // A painted cell and a new height: the copy differs in heights, low-height bits and materials.
    // Then the same after a compaction, which merges and renumbers the records.
    for (const bool compacted : {false, true}) {
        SCOPED_TRACE(compacted ? "compacted" : "edited");
        // The second pass starts a fresh editor, so the first pass's edits do not carry over.
        if (compacted) {
            unload(*editor);
            EditorTest::SetUp();
            startOn(threeByThree());
        }
        edit(1.0f);
        // other is whichever of records 1 and 2 block 4 does not use. Flipping bit 0 of one cell's
        // attributes there changes a second record besides block 4's height.
        const int other = editor->landscape.geometry.blockInfo[4].recordNumber == 1 ? 2 : 1;
        editor->landscape.file.blockRecords[other - 1].cells[7].attributes ^= 1;
        if (compacted) {
            // The compaction must free at least one record, or the renumbering case would not be
            // exercised.
            ASSERT_GT(compactLandscape(editor->landscape).freed(), 0);
        }
        const std::vector<uint8_t> edited = saved();
        const std::string copy = leaveNewerCopy(edited);
        // The editor is unloaded, so the session below loads everything from scratch.
        unload(*editor);

        ScriptedHost host;
        host.choiceAnswers = {0};  // Open Recovered
        FileSession session(*editor, host, &keeper);
        int code = -1;
        std::string error;
        // Choice 0 picks the copy at start. Loading, start-up and adoptRecoveredCopy then run in
        // this order.
        ASSERT_TRUE(session.chooseAtStart(file, true, code));
        ASSERT_TRUE(session.loadAtStart(error)) << error;
        ASSERT_TRUE(startUp(*editor, error)) << error;
        session.adoptRecoveredCopy();

        EXPECT_EQ(saved(), edited) << "the recovered changes are what the editor shows";
        EXPECT_TRUE(endStrokeAndCheckUnsaved(*editor));
        EXPECT_EQ(editor->history.undoLabel(), "Recovered changes");
        int blocks = 0;
        ASSERT_TRUE(undoStroke(*editor, &blocks));
        // Undoing the recovered changes restores two blocks: the one with the new height and the
        // one with the painted cell.
        EXPECT_EQ(blocks, 2);
        EXPECT_EQ(saved(), onDisk);
        EXPECT_FALSE(editor->history.canUndo());
        EXPECT_FALSE(endStrokeAndCheckUnsaved(*editor));
        ASSERT_TRUE(redoStroke(*editor));
        EXPECT_EQ(saved(), edited);
        EXPECT_TRUE(exists(copy)) << "the copy stays until the changes are saved or given up";
    }
}

TEST_F(RecoveryGl, TheLoopWritesTheCopyWhileTheWindowIsMinimisedToo)
{
    // With a zero delay, the first pass that sees the edit starts the write.
    RecoveryKeeper prompt(state.path() + "/prompt", 0s);
    InputState input;
    // With the window inactive no frame is drawn, as host.frames == 0 shows, yet the copy is still
    // written.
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
