// Saving over a file that is not as the editor left it: changed or replaced on disk by
// another program since it was opened or saved, deleted, or read-only. The editor asks
// before it overwrites, offers another name, and remembers a name only once a save to it
// succeeded. Names that are not UTF-8 reach the questions in their display form.
#include "app/EditorState.h"
#include "app/MainLoop.h"
#include "app/ScriptedHost.h"
#include "landscape/SafeWrite.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kCaption = "Tellurix 1.0b SE";

// The main loop without a window over a small landscape opened as the editor opens one,
// with an edit not yet saved.
struct Session {
    TempDir dir;
    std::string path;
    std::string other = dir.file("other.lnd");
    std::vector<uint8_t> before = fixtureLandscape({{0, 0, 10}, {1, 0, 20}}).bytes();
    std::vector<uint8_t> theirs = fixtureLandscape({{0, 0, 30}, {1, 0, 40}}).bytes();  // another program's
    std::unique_ptr<EditorState> editor = std::make_unique<EditorState>();
    InputState input;
    ScriptedHost host;
    FileSession session{*editor, host};
    SessionFiles& files = session.files();
    MainLoop loop{*editor, input, session, host};

    explicit Session(const std::string& name = "island.lnd") : path(dir.file(name))
    {
        EXPECT_TRUE(writeFileBytes(path, before));
        std::string error;
        FileStamp opened;
        EXPECT_TRUE(editor->landscape.file.load(path, error, &opened)) << error;
        files.fileName = path;
        files.remember(path, opened);
        // An edit as a stroke records it, so the history counts the landscape as changed.
        Landscape& landscape = editor->landscape;
        deriveLandscape(landscape);
        editor->history.beginStroke(landscape.file, landscape.geometry, "Paint material 3");
        for (int block = 0; block < landscape.geometry.blockCount; ++block)
            editor->history.beforeBlockChange(block);
        landscape.file.blockRecords[1].cells[5].attributes = 3;
        editor->history.endStroke();
    }

    std::vector<uint8_t> edited() const
    {
        const LandscapeFile& file = editor->landscape.file;
        std::vector<uint8_t> bytes(file.buffer.get(), file.buffer.get() + file.bufferSize);
        const int32_t stored = file.blockRecordCount() + 1;
        std::memcpy(bytes.data(), &stored, sizeof stored);
        return bytes;
    }

    void pressV()
    {
        host.key('V');
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(loop.runPass(), MainLoop::Pass::Continue);
    }

    // Another program writes its landscape into the file in place, a second later.
    void rewriteInPlace()
    {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        ASSERT_TRUE(writeFileBytes(path, theirs));
        const timespec times[2] = {{0, UTIME_OMIT}, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    // A second editor saves its landscape over the file: a new file under the same name.
    void replace()
    {
        std::string error;
        const WritePart parts[] = {{theirs.data(), theirs.size()}};
        ASSERT_TRUE(writeFileAtomically(path, parts, error)) << error;
    }
};

TEST(SaveTargets, AFileNotAsTheEditorLeftItIsNotOverwrittenWithoutAsking)
{
    enum class Ends { edited, untouched, inOther };  // what the opened file holds, and where the edit went
    const std::string changed = " was changed on disk since it was opened. Overwrite it?|Overwrite/Save As\u2026/Cancel";
    const std::string readOnly = " is read-only|Save As\u2026/Cancel";
    const struct {
        const char* what;
        std::string name;
        std::function<void(Session&)> meddle;
        std::vector<int> choices;
        std::string asked;  // the question after the name, empty for none
        Ends ends;
    } cases[] = {
        {"unchanged", "island.lnd", [](Session&) {}, {}, "", Ends::edited},
        {"deleted since", "island.lnd", [](Session& s) { ::unlink(s.path.c_str()); }, {}, "", Ends::edited},
        {"rewritten in place, Overwrite", "island.lnd", [](Session& s) { s.rewriteInPlace(); }, {0}, changed,
         Ends::edited},
        {"rewritten in place, Cancel", "island.lnd", [](Session& s) { s.rewriteInPlace(); }, {2}, changed,
         Ends::untouched},
        {"replaced by another save, Cancel", "island.lnd", [](Session& s) { s.replace(); }, {2}, changed,
         Ends::untouched},
        {"replaced by another save, Save As", "island.lnd", [](Session& s) { s.replace(); }, {1}, changed,
         Ends::inOther},
        {"read-only, Cancel", "island.lnd", [](Session& s) { ::chmod(s.path.c_str(), 0444); }, {1}, readOnly,
         Ends::untouched},
        {"read-only, Save As", "caf\xE9.lnd", [](Session& s) { ::chmod(s.path.c_str(), 0444); }, {0}, readOnly,
         Ends::inOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(c.name);
        c.meddle(s);
        const std::vector<uint8_t> onDisk =
            ::access(s.path.c_str(), F_OK) == 0 ? readFileBytes(s.path) : std::vector<uint8_t>();
        s.host.choiceAnswers = {c.choices.begin(), c.choices.end()};
        s.host.dialogAnswers = {s.path, s.other};
        s.pressV();

        if (c.asked.empty()) {
            EXPECT_TRUE(s.host.questions.empty());
        } else {
            const std::string shownName = c.name == "island.lnd" ? c.name : "caf\uFFFD.lnd";
            EXPECT_EQ(s.host.questions, std::vector<std::string>{kCaption + "|\u201C" + shownName + "\u201D" + c.asked});
        }
        EXPECT_TRUE(s.host.shownMessages.empty());
        switch (c.ends) {
        case Ends::edited:
            EXPECT_EQ(readFileBytes(s.path), s.edited());
            EXPECT_EQ(s.files.saveFileName, s.path);
            EXPECT_FALSE(s.editor->history.modified());
            // The editor's own save is what it now expects on disk: no question next time.
            s.host.dialogAnswers = {s.path};
            s.pressV();
            EXPECT_EQ(s.host.questions.size(), c.asked.empty() ? 0u : 1u);
            break;
        case Ends::untouched:
            EXPECT_EQ(readFileBytes(s.path), onDisk);
            EXPECT_EQ(s.files.saveFileName, "") << "a name is remembered only when a save to it succeeded";
            EXPECT_TRUE(s.editor->history.modified());
            EXPECT_EQ(s.host.dialogTitles.size(), 1u);
            break;
        case Ends::inOther:
            EXPECT_EQ(readFileBytes(s.path), onDisk);
            EXPECT_EQ(readFileBytes(s.other), s.edited());
            EXPECT_EQ(s.files.saveFileName, s.other);
            ASSERT_EQ(s.host.dialogInitialNames.size(), 2u);
            EXPECT_EQ(s.host.dialogInitialNames[1], s.path) << "the second dialog starts from the refused name";
            break;
        }
    }
}

TEST(SaveTargets, AFailedSaveLeavesTheNamesAsTheyWere)
{
    Session s;
    const std::string failing = s.dir.file("no such folder/elsewhere.lnd");
    s.host.dialogAnswers = {failing};
    s.pressV();
    ASSERT_EQ(s.host.shownMessages.size(), 1u);
    EXPECT_EQ(s.files.saveFileName, "");

    // The next dialog and the closing question name the file that is really on disk.
    s.host.dialogAnswers = {std::nullopt};
    s.pressV();
    EXPECT_EQ(s.host.dialogInitialNames.back(), s.path);
    s.input.quitPosted = true;
    s.host.saveAnswers = {platform::SaveChangesAnswer::Cancel};
    ASSERT_EQ(s.loop.runPass(), MainLoop::Pass::Continue);
    EXPECT_EQ(s.host.questions.back(), kCaption + "|Save changes to \u201Cisland.lnd\u201D before closing?");
}

TEST(SaveTargets, ANameThatIsNotUtf8IsShownWithItsStrayBytesReplaced)
{
    Session s("\xC3\xA9t\xE9 \xFF.lnd");
    s.input.quitPosted = true;
    s.host.saveAnswers = {platform::SaveChangesAnswer::Cancel};
    ASSERT_EQ(s.loop.runPass(), MainLoop::Pass::Continue);
    ASSERT_EQ(s.host.questions.size(), 1u);
    EXPECT_EQ(s.host.questions[0], kCaption + "|Save changes to \u201C\xC3\xA9t\uFFFD \uFFFD.lnd\u201D before closing?");
}

}  // namespace
