// What a desktop program meets on disk when it opens and saves a landscape: FIFOs and
// devices named as the file, huge files, files nobody may write, links planted in shared
// folders, and the leftovers of killed saves. Each case sets up the real thing in a folder
// of its own.
#include "landscape/HeightmapFile.h"
#include "landscape/LandscapeFile.h"
#include "landscape/SafeWrite.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr off_t kTwoGigabytes = off_t(2) << 30;

std::vector<uint8_t> smallLandscape() { return fixtureLandscape({{0, 0, 10}, {1, 0, 20}}).bytes(); }

// A file of `size` bytes that begins with `head` and is otherwise a hole: it takes no disk
// space, but a loader that read it whole would take that much memory.
bool writeSparseFile(const std::string& path, const std::vector<uint8_t>& head, off_t size)
{
    if (!writeFileBytes(path, head))
        return false;
    return ::truncate(path.c_str(), size) == 0;
}

long peakResidentKilobytes()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A reader that blocked on the file would hang the test: the read runs on its own thread and
// a blocked open is released by opening the FIFO's other end.
bool readWithin(const std::function<bool()>& read, const std::string& path, std::chrono::seconds limit)
{
    auto reading = std::async(std::launch::async, read);
    if (reading.wait_for(limit) == std::future_status::ready)
        return reading.get();
    ADD_FAILURE() << path << ": the read did not return within " << limit.count() << " s";
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    reading.wait();
    return false;
}

bool loadWithin(LandscapeFile& file, const std::string& path, std::string& error, std::chrono::seconds limit)
{
    return readWithin([&] { return file.load(path, error); }, path, limit);
}

TEST(FileSystemCases, OpeningRefusesWhatIsNotALandscapeAtOnceWithoutTakingItsSizeInMemory)
{
    const struct {
        const char* what;
        std::function<bool(const std::string& path)> setUp;
        const char* says;  // empty: the file is accepted
    } cases[] = {
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
         "this is not a regular file"},
        {"a link to a FIFO",
         [](const std::string& p) { return ::mkfifo((p + ".fifo").c_str(), 0644) == 0 && ::symlink((p + ".fifo").c_str(), p.c_str()) == 0; },
         "this is not a regular file"},
        {"a link to an endless device", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
         "this is not a regular file"},
        {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; },
         "this is not a regular file"},
        {"2 GB with a damaged header",
         [](const std::string& p) {
             std::vector<uint8_t> head = smallLandscape();
             const int32_t negative = -5;
             std::memcpy(head.data() + offsetof(LandscapeHeader, blockCountPlusOne), &negative, sizeof negative);
             return writeSparseFile(p, head, kTwoGigabytes);
         },
         "the header's block count is -5"},
        {"a sound header and 2 GB of trailing bytes",
         [](const std::string& p) { return writeSparseFile(p, smallLandscape(), kTwoGigabytes); },
         "and a landscape carries at most 16,777,216 bytes more"},
        {"a sound header and one byte too many",
         [](const std::string& p) {
             const std::vector<uint8_t> image = smallLandscape();
             return writeSparseFile(p, image, off_t(image.size() + kMaxTrailingBytes + 1));
         },
         "a landscape carries at most 16,777,216 bytes more; its header is damaged or it is not a landscape file"},
        {"a sound header and the most trailing bytes a landscape may carry",
         [](const std::string& p) {
             const std::vector<uint8_t> image = smallLandscape();
             return writeSparseFile(p, image, off_t(image.size() + kMaxTrailingBytes));
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("island.lnd");
        ASSERT_TRUE(c.setUp(path));
        LandscapeFile file;
        std::string error;
        const long residentBefore = peakResidentKilobytes();
        const bool loaded = loadWithin(file, path, error, std::chrono::seconds(20));
        const long grownMegabytes = (peakResidentKilobytes() - residentBefore) / 1024;
        if (*c.says == '\0') {
            ASSERT_TRUE(loaded) << error;
            EXPECT_EQ(file.bufferSize, smallLandscape().size() + kMaxTrailingBytes);
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(file.isLoaded());
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_LT(grownMegabytes, 64) << "a refused file took memory for its size";
    }
}

// Heightmaps given to import-heights and new --heights are read the same way: a FIFO or a
// device under a heightmap's name is refused at once.
TEST(FileSystemCases, HeightmapReadersRefuseWhatIsNotARegularFileAtOnce)
{
    const struct {
        const char* name;
        std::function<bool(const std::string& path)> setUp;
    } cases[] = {
        {"map.png", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"map.r16", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"map.raw", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
        {"folder.png", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(c.setUp(path));
        HeightImage image;
        std::string error;
        EXPECT_FALSE(readWithin([&] { return readHeightImage(path, image, error); }, path, std::chrono::seconds(20)));
        EXPECT_EQ(error, path + ": this is not a regular file");
    }
}

// Another user's id for the cases that need two users: the first unused one from 54321 up.
uid_t unusedUserId()
{
    for (uid_t uid = 54321;; ++uid) {
        if (::getpwuid(uid) == nullptr)
            return uid;
    }
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    const WritePart parts[] = {{bytes.data(), bytes.size()}};
    return writeFileAtomically(path, parts, error);
}

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w'};

struct SaveCase {
    const char* what;
    bool needsRoot;
    // Prepares the folder; returns the path that is saved to and the file that must (or
    // must not) receive the new contents.
    std::function<void(const TempDir& dir, std::string& saveTo, std::string& receives)> setUp;
    const char* says;  // empty: the save succeeds
};

TEST(FileSystemCases, SavingRefusesFilesNobodyMayWriteAndLinksAnotherUserPlantedInASharedFolder)
{
    const uid_t stranger = unusedUserId();
    constexpr uid_t kUs = uid_t(-1);
    // A link to a file of ours, made by `linkOwner` in a folder of `folderOwner`; a shared
    // folder is like /tmp: everyone may create files there, only owners may remove theirs.
    const auto linkInFolder = [](bool shared, uid_t folderOwner, uid_t linkOwner) {
        return [=](const TempDir& dir, std::string& to, std::string& receives) {
            receives = dir.file("victim.lnd");
            EXPECT_TRUE(writeFileBytes(receives, kOld));
            const std::string folder = dir.file("folder");
            EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
            EXPECT_EQ(::chmod(folder.c_str(), shared ? 01777 : 0755), 0);
            EXPECT_EQ(::chown(folder.c_str(), folderOwner, folderOwner), 0);
            to = folder + "/island.lnd";
            EXPECT_EQ(::symlink(receives.c_str(), to.c_str()), 0);
            if (linkOwner != kUs) {
                EXPECT_EQ(::lchown(to.c_str(), linkOwner, linkOwner), 0);
            }
        };
    };
    // A file of ours with the permission bits `mode`, saved to directly or through a link.
    const auto fileWithMode = [](mode_t mode, bool throughLink) {
        return [=](const TempDir& dir, std::string& to, std::string& receives) {
            receives = dir.file(throughLink ? "real.lnd" : "island.lnd");
            EXPECT_TRUE(writeFileBytes(receives, kOld));
            EXPECT_EQ(::chmod(receives.c_str(), mode), 0);
            to = dir.file("island.lnd");
            if (throughLink) {
                EXPECT_EQ(::symlink("real.lnd", to.c_str()), 0);
            }
        };
    };
    const SaveCase cases[] = {
        {"a file with no write permission for anyone", false, fileWithMode(0444, false),
         "cannot save, the file is read-only"},
        {"a link to a file with no write permission", false, fileWithMode(0400, true),
         "cannot save, the file is read-only"},
        {"a file its owner may write", false, fileWithMode(0600, false), ""},
        {"a FIFO", false,
         [](const TempDir& dir, std::string& to, std::string& receives) {
             to = receives = dir.file("island.lnd");
             EXPECT_EQ(::mkfifo(to.c_str(), 0666), 0);
         },
         "cannot be replaced, it is not a regular file"},
        {"another user's link in a shared folder", true, linkInFolder(true, 0, stranger),
         "is a link that another user made in a folder shared by all users, so it is not followed"},
        {"our own link in another user's shared folder", true, linkInFolder(true, stranger, kUs), ""},
        {"the shared folder owner's link", true, linkInFolder(true, stranger, stranger), ""},
        {"another user's link in a folder only its owner may write", true, linkInFolder(false, 0, stranger), ""},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            std::printf("skipped \"%s\": making another user's link needs root\n", c.what);
            continue;
        }
        TempDir dir;
        std::string to;
        std::string receives;
        c.setUp(dir, to, receives);
        struct stat before {};
        ASSERT_EQ(::lstat(receives.c_str(), &before), 0);
        std::string error;
        const bool saved = save(to, kNew, error);
        if (*c.says == '\0') {
            ASSERT_TRUE(saved) << error;
            EXPECT_EQ(readFileBytes(receives), kNew);
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(error.rfind(to + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        struct stat after {};
        ASSERT_EQ(::lstat(receives.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(readFileBytes(receives), kOld);
        }
    }
}

TEST(FileSystemCases, ReadOnlyIsJudgedFromThePermissionBitsThatApplyToUs)
{
    TempDir dir;
    const std::string path = dir.file("island.lnd");
    EXPECT_FALSE(isReadOnlyFile(path)) << "a file that does not exist yet can be written";
    ASSERT_TRUE(writeFileBytes(path, kOld));
    const struct {
        mode_t mode;
        bool readOnly;
    } cases[] = {{0644, false}, {0600, false}, {0444, true}, {0400, true}, {0000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(isReadOnlyFile(path), c.readOnly);
    }
    if (::geteuid() == 0) {
        // Root may write a file that some user may write, even if it is not root's own.
        ASSERT_EQ(::chown(path.c_str(), unusedUserId(), 0), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
        EXPECT_FALSE(isReadOnlyFile(path));
    }
}

TEST(FileSystemCases, StampsTellAVersionOfAFileFromTheNext)
{
    TempDir dir;
    const std::string path = dir.file("island.lnd");
    ASSERT_TRUE(writeFileBytes(path, smallLandscape()));
    LandscapeFile file;
    std::string error;
    FileStamp loaded;
    ASSERT_TRUE(file.load(path, error, &loaded)) << error;
    EXPECT_EQ(currentStamp(path), loaded);

    FileStamp saved;
    ASSERT_TRUE(file.writeFile(path, error, &saved)) << error;
    EXPECT_EQ(currentStamp(path), saved);
    EXPECT_NE(saved, loaded) << "a save makes a new file";
    ::unlink(path.c_str());
    EXPECT_EQ(currentStamp(path), std::nullopt);
}

}  // namespace
