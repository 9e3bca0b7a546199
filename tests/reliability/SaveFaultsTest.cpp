// Saves under faults: the saving process killed at random moments, the temporary files of
// stopped saves cleared by the next open or save, and every failing step reported to the user
// through the main loop with the file on disk kept as it was.
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "app/MainLoop.h"
#include "app/Recovery.h"
#include "landscape/BackgroundWriter.h"
#include "app/ScriptedHost.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/SafeWrite.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

namespace {

// About 1.5 MB: many blocks and source images, so a save takes long enough to be cut into.
std::vector<uint8_t> largeImage(uint16_t height)
{
    LandscapeBuilder builder(120, 4, 8);
    for (int i = 0; i < 120; ++i) {
        builder.setMapEntry(i % 32, i / 32, i + 1);
        builder.setBlockHeights(i, uint16_t(height + i));
    }
    for (int t = 0; t < 8; ++t)
        for (uint16_t& texel : builder.texture(t).texels)
            texel = uint16_t(height * 31 + t);
    return builder.bytes();
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole file in one read (the file is read hundreds of times; the sanitizer build makes
// a byte-by-byte stream slow).
std::vector<uint8_t> wholeFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        ADD_FAILURE() << "cannot read " << path << ": " << std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return bytes;
    }
    bytes.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ADD_FAILURE() << "cannot read " << path;
            break;
        }
        done += std::size_t(n);
    }
    ::close(fd);
    return bytes;
}

// Runs `work` in a child process (its result, true for success, is the exit status), killed
// with SIGKILL after `delayMicroseconds` (never when it is negative). True when the kill came
// before the work had ended.
template <typename Work>
bool runInChildAndKill(Work work, long delayMicroseconds)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work() ? 0 : 1);
    EXPECT_GT(child, 0) << std::strerror(errno);
    if (delayMicroseconds > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
    if (delayMicroseconds >= 0)
        ::kill(child, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the write itself failed";
    }
    return WIFSIGNALED(status);
}

// Saves `file` to `path` in a child process killed after `delayMicroseconds` (see above).
bool saveInChildAndKill(const LandscapeFile& file, const std::string& path, long delayMicroseconds)
{
    return runInChildAndKill(
        [&] {
            std::string error;
            return file.writeFile(path, error);
        },
        delayMicroseconds);
}

TEST(SaveFaults, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    TempDir dir;
    const std::string path = dir.file("island.lnd");
    const std::vector<uint8_t> images[2] = {largeImage(100), largeImage(900)};
    LandscapeFile files[2];
    for (int i = 0; i < 2; ++i) {
        std::string error;
        ASSERT_TRUE(loadImage(files[i], images[i], error)) << error;
    }
    ASSERT_TRUE(writeFileBytes(path, images[0]));

    // How long a save takes from fork to exit (the quickest of a few), so that the kills
    // spread over the whole save.
    long saveMicroseconds = 10'000'000;
    for (int i = 0; i < 4; ++i) {
        const auto start = std::chrono::steady_clock::now();
        saveInChildAndKill(files[i % 2 == 0 ? 1 : 0], path, -1);
        saveMicroseconds = std::min(saveMicroseconds, std::max(1L, long(secondsSince(start) * 1e6)));
    }

    std::mt19937 random(20261212);
    std::uniform_int_distribution<long> delay(0, saveMicroseconds);
    int current = 0;
    int killedMidway = 0;
    int outcomes[2] = {0, 0};  // old file kept, new file in place
    int roundsWithLeftovers = 0;
    // A long run sets TELLURIX_SAVE_KILLS (say 1000); the usual run stays short.
    const char* kills = std::getenv("TELLURIX_SAVE_KILLS");
    const int kKills = kills && std::atoi(kills) > 0 ? std::atoi(kills) : 220;
    for (int round = 0; round < kKills; ++round) {
        const std::vector<uint8_t> onDisk = wholeFile(path);
        current = onDisk == images[0] ? 0 : 1;
        ASSERT_EQ(onDisk, images[current]) << "round " << round;
        const int next = 1 - current;
        killedMidway += saveInChildAndKill(files[next], path, delay(random));

        const std::vector<uint8_t> after = wholeFile(path);
        ASSERT_TRUE(after == images[current] || after == images[next])
            << "round " << round << ": the file is neither the old nor the new landscape (" << after.size()
            << " bytes)";
        ++outcomes[after == images[next] ? 1 : 0];
        // A stopped save may leave its temporary file and the old file's second name; opening
        // the file clears them, as the next save would.
        const std::size_t leftovers = dir.entries().size() - 1;
        ASSERT_LE(leftovers, 2u) << "round " << round;
        roundsWithLeftovers += leftovers > 0;
        LandscapeFile opened;
        std::string error;
        ASSERT_TRUE(opened.load(path, error)) << "round " << round << ": " << error;
        ASSERT_EQ(dir.entries(), std::vector<std::string>{"island.lnd"}) << "round " << round;
    }
    std::printf("save of %zu bytes takes ~%ld us; %d of %d saves killed before they ended; old file kept %d "
                "times, new file in place %d times; temporary files left behind after %d kills, all removed by "
                "the next open\n",
                images[0].size(), saveMicroseconds, killedMidway, kKills, outcomes[0], outcomes[1],
                roundsWithLeftovers);
    EXPECT_GE(killedMidway, kKills / 4) << "too few saves were interrupted to tell anything";

    // A save that is not stopped leaves nothing behind either.
    std::string error;
    ASSERT_TRUE(files[0].writeFile(path, error)) << error;
    EXPECT_EQ(readFileBytes(path), images[0]);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"island.lnd"});
}

// Runs the background writer in a child process, writing the two images in turn to `path`
// without end (one write when `once`), killed after `delayMicroseconds` (see above).
bool writeCopiesInChildAndKill(const std::vector<uint8_t> (&images)[2], const std::string& path,
                               long delayMicroseconds, bool once)
{
    return runInChildAndKill(
        [&] {
            BackgroundWriter writer;
            for (int turn = 0;; ++turn) {
                writer.write(path, images[turn % 2]);
                writer.waitUntilIdle();
                if (once)
                    return writer.takeError().empty();
            }
        },
        delayMicroseconds);
}

// The recovery copy is written on a thread of its own while the editor runs on; a kill (or a
// crash, or a power cut) at any moment of it leaves the copy of before or the new one, never
// a part, and the next open finds a copy that loads and clears what the write left.
TEST(SaveFaults, ARecoveryCopyKilledMidWriteIsTheOldOrTheNewCopyAndLoads)
{
    TempDir dir;
    const std::string file = dir.file("island.lnd");
    const std::vector<uint8_t> images[2] = {largeImage(200), largeImage(700)};
    ASSERT_TRUE(writeFileBytes(file, images[0]));
    const std::time_t past = std::time(nullptr) - 3600;
    const utimbuf times{past, past};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
    RecoveryKeeper keeper(dir.file("recovery"));
    ASSERT_EQ(::mkdir(keeper.directory().c_str(), 0700), 0);
    const std::string copy = keeper.copyPathFor(file);

    long writeMicroseconds = 10'000'000;
    for (int i = 0; i < 4; ++i) {
        const auto start = std::chrono::steady_clock::now();
        writeCopiesInChildAndKill(images, copy, -1, true);
        writeMicroseconds = std::min(writeMicroseconds, std::max(1L, long(secondsSince(start) * 1e6)));
    }

    std::mt19937 random(20261213);
    // Kills spread over about two writes: the first, or the second after the first ended.
    std::uniform_int_distribution<long> delay(0, 2 * writeMicroseconds);
    const char* kills = std::getenv("TELLURIX_SAVE_KILLS");
    const int kKills = kills && std::atoi(kills) > 0 ? std::atoi(kills) : 150;
    const auto entries = [&keeper] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(keeper.directory()))
            names.push_back(entry.path());
        return names;
    };
    int roundsWithLeftovers = 0;
    for (int round = 0; round < kKills; ++round) {
        ASSERT_TRUE(writeCopiesInChildAndKill(images, copy, delay(random), false));
        const std::vector<uint8_t> after = wholeFile(copy);
        ASSERT_TRUE(after == images[0] || after == images[1])
            << "round " << round << ": the copy is neither image (" << after.size() << " bytes)";
        // A kill inside a write leaves its temporary file beside the copy.
        roundsWithLeftovers += entries().size() > 1;
        const RecoveryFound found = keeper.inspect(file);
        ASSERT_EQ(found.kind, RecoveryFound::Kind::Offered) << "round " << round << ": " << found.report;
        ASSERT_EQ(entries(), std::vector<std::string>{copy}) << "round " << round;
    }
    std::printf("recovery write of %zu bytes takes ~%ld us with the process start; %d of %d kills came inside a "
                "write; the copy was always a whole image that loads, and the next open removed what the write "
                "left\n",
                images[0].size(), writeMicroseconds, roundsWithLeftovers, kKills);
    EXPECT_GE(roundsWithLeftovers, kKills / 4) << "too few kills came inside a write to tell anything";
}

// Opening a file removes what killed saves of it left; a save removes what killed saves of any
// file left in its folder.
TEST(SaveFaults, OpeningRemovesStaleTemporaryFilesOfItsFileAndSavingThoseOfItsFolder)
{
    const std::vector<uint8_t> image = fixtureLandscape({{0, 0, 10}}).bytes();
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "save" : "open");
        TempDir dir;
        const std::string path = dir.file("island.lnd");
        ASSERT_TRUE(writeFileBytes(path, saving ? std::vector<uint8_t>{1, 2, 3} : image));
        // Reached through a link: the leftovers lie beside the file the link names.
        ASSERT_EQ(::symlink("island.lnd", dir.file("current.lnd").c_str()), 0);
        std::vector<std::string> stale = {".island.lnd.saving-a1B2c3", ".island.lnd.old-Zz9Yy8"};
        const std::vector<std::string> others = {".other.lnd.saving-a1B2c3", ".other.lnd.old-Zz9Yy8"};
        if (saving)
            stale.insert(stale.end(), others.begin(), others.end());
        std::vector<std::string> kept = {
            ".island.lnd.saving-LIVE01",    // held by a save that is still running
            ".island.lnd.saving-toolong1",  // not a name a save makes
            "island.lnd.saving-a1B2c3",     // nor this
            "notes.txt",
            ".saving-a1B2c3",               // nor this
        };
        if (!saving)
            kept.insert(kept.end(), others.begin(), others.end());  // another file's
        for (const auto& names : {stale, kept})
            for (const std::string& name : names)
                ASSERT_TRUE(writeFileBytes(dir.file(name), {9}));
        const int live = ::open(dir.file(kept[0]).c_str(), O_RDONLY);
        ASSERT_GE(live, 0);
        ASSERT_EQ(::flock(live, LOCK_EX), 0);

        LandscapeFile file;
        std::string error;
        if (saving) {
            ASSERT_TRUE(loadImage(file, image, error)) << error;
            ASSERT_TRUE(file.writeFile(dir.file("current.lnd"), error)) << error;
        } else {
            ASSERT_TRUE(file.load(dir.file("current.lnd"), error)) << error;
        }
        ::close(live);

        std::vector<std::string> expected = kept;
        expected.push_back("island.lnd");
        expected.push_back("current.lnd");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.entries(), expected);
        EXPECT_EQ(readFileBytes(path), image);
    }
}

// The main loop with a small landscape loaded and no window: the save commands only need
// the state, the dialogs and the message box.
struct LoopSetup {
    TempDir dir;
    std::string path = dir.file("island.lnd");
    std::vector<uint8_t> before;
    std::unique_ptr<EditorState> editor = std::make_unique<EditorState>();
    InputState input;
    ScriptedHost host;
    FileSession session{*editor, host};
    SessionFiles& files = session.files();
    MainLoop loop{*editor, input, session, host};

    LoopSetup()
    {
        before = fixtureLandscape({{0, 0, 10}, {1, 0, 20}}).bytes();
        EXPECT_TRUE(writeFileBytes(path, before));
        std::string error;
        EXPECT_TRUE(editor->landscape.file.load(path, error)) << error;
        files.fileName = path;
        editor->landscape.file.blockRecords[1].cells[5].attributes = 3;  // an edit to be saved
    }

    void runFrames(int count)
    {
        for (int i = 0; i < 50 && host.frames < count; ++i)
            ASSERT_EQ(loop.runPass(), MainLoop::Pass::Continue);
    }
};

TEST(SaveFaults, AFailingStepReachesTheUserAndKeepsTheFile)
{
    const struct {
        WriteStep step;
        int errorNumber;
        const char* reason;
    } cases[] = {
        {WriteStep::create, EACCES, "Permission denied"}, {WriteStep::write, ENOSPC, "No space left on device"},
        {WriteStep::sync, EIO, "Input/output error"},     {WriteStep::close, EDQUOT, "Disk quota exceeded"},
        {WriteStep::rename, EXDEV, "Invalid cross-device link"},
        {WriteStep::syncDirectory, EIO, "Input/output error"},
    };
    for (const auto& c : cases) {
        for (const bool fromMenu : {false, true}) {
            SCOPED_TRACE(std::string(c.reason) + (fromMenu ? ", menu save" : ", key V"));
            LoopSetup setup;
            setup.host.dialogAnswers.push_back(setup.path);
            if (fromMenu) {
                setup.editor->menu.level = MenuLevel::Top;
                setup.editor->menu.saveAsRequested = true;
            } else {
                setup.host.key('V');
            }
            {
                ScopedWriteFault fault(c.step, c.errorNumber);
                setup.runFrames(1);
            }
            ASSERT_EQ(setup.host.shownMessages.size(), 1u);
            const std::string& shown = setup.host.shownMessages[0];
            EXPECT_EQ(shown.rfind("Error|" + setup.path + ": cannot save", 0), 0u) << shown;
            EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
            EXPECT_EQ(readFileBytes(setup.path), setup.before);
            EXPECT_EQ(setup.dir.entries(), std::vector<std::string>{"island.lnd"});

            // Without the fault the same command saves the edit.
            setup.host.dialogAnswers.push_back(setup.path);
            setup.host.key('V');
            setup.runFrames(2);
            EXPECT_EQ(setup.host.shownMessages.size(), 1u);
            EXPECT_NE(readFileBytes(setup.path), setup.before);
            EXPECT_EQ(setup.dir.entries(), std::vector<std::string>{"island.lnd"});
        }
    }
}

}  // namespace
