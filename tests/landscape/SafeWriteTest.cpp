// Replacing files on disk: permissions, links, and failures at every step leaving the old
// file as it was and no temporary file behind.
#include "landscape/LandscapeFile.h"
#include "landscape/SafeWrite.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The old contents each test writes first, so that after a failed save the file can be compared
// byte for byte against them.
const std::vector<uint8_t> kOld = {'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'};

// Saves text through writeFileAtomically in two parts, cut at half its length rounded down, and
// returns its success with the message left in error. For "x" the parts are 0 and 1 byte, so an
// empty part is passed as well.
bool save(const std::string& path, const std::string& text, std::string& error)
{
    // For example, "new contents" (12 bytes) splits into 6 and 6, and an odd length puts the extra
    // byte in the second part.
    const WritePart parts[] = {{text.data(), text.size() / 2}, {text.data() + text.size() / 2, text.size() - text.size() / 2}};
    return writeFileAtomically(path, parts, error);
}

std::string contents(const std::string& path)
{
    const std::vector<uint8_t> bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Uses stat, not lstat, so a link reports its target's bits. The mask 07777 drops the file-type
// bits. A failed stat is recorded as a test failure and the zeroed struct then gives 0.
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// An existing file that is replaced must keep its own mode, 0604 here, rather than take the mode a
// new file would get. The folder must hold the target alone afterwards.
TEST(SafeWrite, ReplacesTheContentsAndKeepsThePermissionBits)
{
    TempDir dir;
    const std::string path = dir.file("island.lnd");
    ASSERT_TRUE(writeFileBytes(path, kOld));
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    std::string error;
    ASSERT_TRUE(save(path, "new contents, longer than the old ones", error)) << error;
    EXPECT_EQ(contents(path), "new contents, longer than the old ones");
    EXPECT_EQ(modeOf(path), mode_t(0604));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"island.lnd"});
}

TEST(SafeWrite, NewFileGetsTheUsualPermissionsLessTheUmask)
{
    TempDir dir;
    // With umask 027 a new file gets 0666 & ~027 = 0640. The old umask is put back before any
    // assertion, so a failed save cannot leave it changed for the tests that follow.
    const mode_t previous = ::umask(027);
    std::string error;
    const bool saved = save(dir.file("new.lnd"), "x", error);
    ::umask(previous);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(modeOf(dir.file("new.lnd")), mode_t(0640));
}

TEST(SafeWrite, LinksAreFollowedAndStayLinks)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    ASSERT_TRUE(writeFileBytes(dir.file("real/island.lnd"), kOld));
    ASSERT_EQ(::chmod(dir.file("real/island.lnd").c_str(), 0640), 0);
    // A relative link to a relative link.
    ASSERT_EQ(::symlink("real/island.lnd", dir.file("middle.lnd").c_str()), 0);
    // The chain runs current.lnd, then middle.lnd, then real/island.lnd. Each link is resolved
    // relative to the folder it lives in.
    ASSERT_EQ(::symlink("middle.lnd", dir.file("current.lnd").c_str()), 0);
    // A link whose file does not exist yet.
    ASSERT_EQ(::symlink("real/later.lnd", dir.file("dangling.lnd").c_str()), 0);

    std::string error;
    ASSERT_TRUE(save(dir.file("current.lnd"), "through the link", error)) << error;
    // Saving through a dangling link creates real/later.lnd, the file the link names, instead of
    // replacing the link.
    ASSERT_TRUE(save(dir.file("dangling.lnd"), "made through the link", error)) << error;

    struct stat st {};
    for (const char* link : {"current.lnd", "middle.lnd", "dangling.lnd"}) {
        // lstat examines the link itself, so S_ISLNK fails if a save replaced a link with a
        // regular file.
        ASSERT_EQ(::lstat(dir.file(link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    EXPECT_EQ(contents(dir.file("real/island.lnd")), "through the link");
    // The final target keeps its 0640 when it is written through two links.
    EXPECT_EQ(modeOf(dir.file("real/island.lnd")), mode_t(0640));
    EXPECT_EQ(contents(dir.file("real/later.lnd")), "made through the link");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"current.lnd", "dangling.lnd", "middle.lnd", "real"}));
}

TEST(SafeWrite, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    // Each case makes one step fail with the given errno. The expected message is the step's
    // wording followed by strerror's text for that errno.
    const struct {
        WriteStep step;
        int errorNumber;
        const char* says;
    } cases[] = {
        {WriteStep::create, EACCES, "cannot save, a temporary file cannot be created in its folder: Permission denied"},
        {WriteStep::write, ENOSPC, "cannot save, writing failed: No space left on device"},
        {WriteStep::sync, EIO, "cannot save, writing to disk failed: Input/output error"},
        {WriteStep::close, EDQUOT, "cannot save, writing to disk failed: Disk quota exceeded"},
        {WriteStep::rename, EXDEV, "cannot save, the old file cannot be replaced: Invalid cross-device link"},
        {WriteStep::syncDirectory, EIO, "cannot save, the folder cannot be written to disk: Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // A fresh folder for each case, so a file left by one case cannot show up in another
        // case's check.
        TempDir dir;
        const std::string path = dir.file("island.lnd");
        ASSERT_TRUE(writeFileBytes(path, kOld));
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        std::string error;
        {
            // The injected failure holds only inside these braces, and both saves below must fail
            // under it.
            ScopedWriteFault fault(c.step, c.errorNumber);
            EXPECT_FALSE(save(path, "new contents", error));
            // Also when the target does not exist yet: nothing is left behind.
            std::string ignored;
            // This save uses its own string, so error still holds the first save's message. The
            // entries check below shows that no fresh.lnd or temporary file was left.
            EXPECT_FALSE(save(dir.file("fresh.lnd"), "new contents", ignored));
        }
        // The message is the path, ": ", then the step's wording.
        EXPECT_EQ(error, path + ": " + c.says);
        EXPECT_EQ(readFileBytes(path), kOld);
        EXPECT_EQ(modeOf(path), mode_t(0640));
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"island.lnd"});

        // The fault ends with its scope.
        ASSERT_TRUE(save(path, "new contents", error)) << error;
        EXPECT_EQ(contents(path), "new contents");
    }
}

TEST(SafeWrite, RealFailuresAreReportedWithTheSystemsReason)
{
    TempDir dir;
    std::string error;
    const std::string nowhere = dir.file("no-such-folder/island.lnd");
    // Without an injected failure a missing folder fails at the create step with ENOENT.
    EXPECT_FALSE(save(nowhere, "x", error));
    EXPECT_EQ(error, nowhere + ": cannot save, a temporary file cannot be created in its folder: "
                               "No such file or directory");

    ASSERT_EQ(::mkdir(dir.file("folder.lnd").c_str(), 0755), 0);
    // A directory as the target is refused with its own message, and the entries check shows no
    // temporary file was made beside it.
    EXPECT_FALSE(save(dir.file("folder.lnd"), "x", error));
    EXPECT_EQ(error, dir.file("folder.lnd") + ": cannot be replaced, it is not a regular file");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder.lnd"});
}

// Saving a landscape into a folder that cannot be written: the save says why and the
// landscape file on disk stays byte for byte what it was.
struct ReadOnlyFolder {
    // dir is declared before folder and path because their initialisers call dir.file, and members
    // are built in declaration order.
    TempDir dir;
    std::string folder = dir.file("locked");
    std::string path = folder + "/island.lnd";
    std::vector<uint8_t> before;
    LandscapeFile file;

    ReadOnlyFolder()
    {
        EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
        // A landscape with one block is written and its bytes kept in before, and then it is
        // loaded into file.
        EXPECT_TRUE(fixtureLandscape({{0, 0, 10}}).writeTo(path));
        before = readFileBytes(path);
        std::string error;
        EXPECT_TRUE(file.load(path, error)) << error;
        // One height is changed so that a save that got through would alter the bytes on disk.
        file.blockRecords[0].cells[0].height = 999;
    }

    void expectRefused()
    {
        std::string error;
        EXPECT_FALSE(file.writeFile(path, error));
        EXPECT_EQ(error, path + ": cannot save, a temporary file cannot be created in its folder: Permission denied");
        EXPECT_EQ(readFileBytes(path), before);
        // directory_iterator skips "." and "..", so a count of one means island.lnd alone, with no
        // temporary file beside it.
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++entries;
        EXPECT_EQ(entries, 1u);
    }
};

TEST(SafeWrite, LandscapeSaveRefusedByTheFolderKeepsTheOldFile)
{
    ReadOnlyFolder setup;
    // The create step is made to fail with EACCES, which checks that LandscapeFile::writeFile
    // passes the message on unchanged.
    ScopedWriteFault fault(WriteStep::create, EACCES);
    setup.expectRefused();
}

TEST(SafeWrite, LandscapeSaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    // Root is not stopped by the folder's permission bits, so the 0555 below would not refuse the
    // write.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: permission bits do not stop writes";
    ReadOnlyFolder setup;
    // Mode 0555 takes away write permission, so creating a temporary file in the folder fails with
    // EACCES.
    ASSERT_EQ(::chmod(setup.folder.c_str(), 0555), 0);
    setup.expectRefused();
    ::chmod(setup.folder.c_str(), 0755);
}

}  // namespace

// The folder helpers the recovery copies and the settings file use: what a name is, folders
// made for the user alone, and a move that never replaces a file already there.
TEST(SafeWrite, FolderHelpersTellWhatANameIsAndNeverMoveOverAFile)
{
    TempDir dir;
    ASSERT_TRUE(writeFileBytes(dir.file("a.lnd"), {1, 2, 3}));
    ASSERT_TRUE(writeFileBytes(dir.file("kept.lnd"), {9}));
    ASSERT_EQ(::symlink("a.lnd", dir.file("link.lnd").c_str()), 0);
    const struct {
        std::string name;
        PathEntry::Kind kind;
    } entries[] = {
        {"a.lnd", PathEntry::Kind::RegularFile},
        {"link.lnd", PathEntry::Kind::Other},  // the link itself, not its target
        {"missing.lnd", PathEntry::Kind::Missing},
        {"missing/a.lnd", PathEntry::Kind::Missing},
        {"a.lnd/below", PathEntry::Kind::Missing},
        {"", PathEntry::Kind::Other},  // the folder
    };
    // pathEntry does not follow links, so link.lnd counts as Other. A path through a missing
    // folder, or through a regular file (a.lnd/below), counts as Missing. The empty name gives the
    // folder itself, which is Other.
    for (const auto& entry : entries)
        EXPECT_EQ(pathEntry(dir.file(entry.name)).kind, entry.kind) << entry.name;
    // stamp.size is the file's length in bytes, here the three written above.
    EXPECT_EQ(pathEntry(dir.file("a.lnd")).stamp.size, 3);

    std::string failed, reason;
    // Every missing level (x, y and z) is created, and z is then checked for mode 0700.
    ASSERT_TRUE(makeFolders(dir.file("x/y/z"), failed, reason)) << failed << ": " << reason;
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("x/y/z").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // a.lnd is a regular file, so nothing can be made below it, and failed receives the full
    // requested path.
    EXPECT_FALSE(makeFolders(dir.file("a.lnd/sub"), failed, reason));
    EXPECT_EQ(failed, dir.file("a.lnd/sub"));

    // kept.lnd already exists, so the move is refused with the reason "it exists" and neither file
    // changes.
    EXPECT_FALSE(renameUnlessTaken(dir.file("a.lnd"), dir.file("kept.lnd"), reason));
    EXPECT_EQ(reason, "it exists");
    EXPECT_EQ(readFileBytes(dir.file("kept.lnd")), std::vector<uint8_t>{9}) << "the file there stays";
    // The move succeeds into x, which was made above, and the old name then reads as Missing.
    EXPECT_TRUE(renameUnlessTaken(dir.file("a.lnd"), dir.file("x/moved.lnd"), reason)) << reason;
    EXPECT_EQ(pathEntry(dir.file("a.lnd")).kind, PathEntry::Kind::Missing);

    // link.lnd dangles by now because a.lnd was moved. Removing it takes away the link only, and
    // the moved file stays as it was.
    EXPECT_TRUE(removeFile(dir.file("link.lnd")));
    EXPECT_TRUE(removeFile(dir.file("link.lnd"))) << "a name already gone counts as removed";
    EXPECT_EQ(pathEntry(dir.file("x/moved.lnd")).kind, PathEntry::Kind::RegularFile);
}

namespace {

// The names of a folder's entries that are no temporary file a write left: everything but
// dot files.
std::vector<std::string> hiddenEntries(const TempDir& dir)
{
    // Collects the names that begin with '.', the form the temporary names of a write take here.
    std::vector<std::string> hidden;
    for (const std::string& name : dir.entries())
        if (name[0] == '.')
            hidden.push_back(name);
    return hidden;
}

TEST(SafeWrite, NamesUpToTheLongestAFolderTakesCanBeWrittenAndTheirLeftoversRemoved)
{
    // 255 bytes is the usual longest name a folder takes. The temporary and backup names built
    // from a name this long must still fit.
    for (const std::size_t length : {std::size_t(240), std::size_t(241), std::size_t(250), std::size_t(255)}) {
        SCOPED_TRACE(length);
        TempDir dir;
        // The name is length - 4 'n's plus ".lnd", so it is exactly length bytes long.
        const std::string name = std::string(length - 4, 'n') + ".lnd";
        std::string error;
        ASSERT_TRUE(save(dir.file(name), "first", error)) << error;
        ASSERT_TRUE(save(dir.file(name), "second", error)) << error;  // over an existing file: a backup name too
        EXPECT_EQ(contents(dir.file(name)), "second");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{name});

        // What a killed write of this name leaves, which the next write removes.
        {
            std::vector<std::string> left;
            // The hook runs at each step. At rename it records the dot files present at that
            // moment.
            ScopedWriteHook hook([&](WriteStep step) {
                if (step == WriteStep::rename)
                    left = hiddenEntries(dir);
            });
            ASSERT_TRUE(save(dir.file(name), "third", error)) << error;
            ASSERT_EQ(left.size(), 2u);  // the new contents and the old file's second name
            for (const std::string& temporary : left) {
                EXPECT_LE(temporary.size(), std::size_t(255));
                // Each name is recreated with one byte, as a write killed at that point would
                // leave it. The next save must remove these files.
                ASSERT_TRUE(writeFileBytes(dir.file(temporary), {9}));
            }
        }
        ASSERT_TRUE(save(dir.file(name), "fourth", error)) << error;
        // After the fourth save only the target remains, so the leftovers under both long names
        // were cleared.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
    }
}

// A signal that ends the program during a write, at any step, with the program's clean-up
// in place: nothing but the target is left, which holds its old or its new contents.
TEST(SafeWrite, ASignalDuringAWriteLeavesNoTemporaryFile)
{
    // 2 signals × 6 steps × 2 starting states gives 24 runs, each in its own child process.
    for (const int signal : {SIGINT, SIGTERM}) {
        for (const WriteStep step : {WriteStep::create, WriteStep::write, WriteStep::sync, WriteStep::close,
                                     WriteStep::rename, WriteStep::syncDirectory}) {
            for (const bool exists : {false, true}) {
                SCOPED_TRACE(std::to_string(signal) + ", step " + std::to_string(int(step)) +
                             (exists ? ", over a file" : ", a new file"));
                TempDir dir;
                const std::string path = dir.file("fresh.lnd");
                if (exists) {
                    ASSERT_TRUE(writeFileBytes(path, kOld));
                }
                // Forking lets the signal end only the child, and the parent then checks what is
                // left in the folder.
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    // The parent requires the child to end by this very signal, so the clean-up
                    // must end the program with it rather than return or exit normally.
                    removeWritesInProgressOnSignals();
                    // The hook raises the signal at the chosen step of the save.
                    ScopedWriteHook hook([&](WriteStep at) {
                        if (at == step)
                            ::kill(::getpid(), signal);
                    });
                    std::string error;
                    // If the program reaches the _exit below, the signal did not end it, and the
                    // parent's WIFSIGNALED check fails.
                    save(path, "new contents", error);
                    ::_exit(0);  // the signal did not end the program
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
                const std::vector<std::string> left = dir.entries();
                // A new file killed before its rename leaves an empty folder. In every other case
                // only fresh.lnd may remain, holding either the old or the new contents.
                if (exists || left.size() == 1) {
                    ASSERT_EQ(left, std::vector<std::string>{"fresh.lnd"});
                    const std::string now = contents(path);
                    EXPECT_TRUE(now == "new contents" || readFileBytes(path) == kOld) << now;
                } else {
                    EXPECT_EQ(left, std::vector<std::string>{});
                }
            }
        }
    }
}

}  // namespace
