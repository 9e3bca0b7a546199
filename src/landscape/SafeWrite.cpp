// Atomic file replacement: temporary file, checked writes, fsync, rename, directory fsync.
#include "landscape/SafeWrite.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Fault {
    WriteStep step;
    int errorNumber;
};
std::optional<Fault> activeFault;
std::function<void(WriteStep)> activeHook;

// True (with errno set) when a test asked this step to fail.
bool injected(WriteStep step)
{
    if (activeHook)
        activeHook(step);
    if (activeFault && activeFault->step == step) {
        errno = activeFault->errorNumber;
        return true;
    }
    return false;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder where anyone may create files but only their owners may delete them (/tmp).
bool isSharedStickyFolder(const struct stat& folder)
{
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// Follows symbolic links from `path` to the file that is to be replaced (which need not
// exist yet). Fails on a loop, an unreadable link, or a link that another user planted in
// a shared sticky folder: only a link of our own or of the folder's owner is trusted there,
// the rule the kernel's protected symlinks apply to opening.
bool resolveLinks(const std::string& path, std::string& resolved, std::string& error)
{
    resolved = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        struct stat folder {};
        if (::stat(directoryOf(resolved).c_str(), &folder) == 0 && isSharedStickyFolder(folder) &&
            st.st_uid != ::geteuid() && st.st_uid != folder.st_uid) {
            error = path + ": cannot save, " + (resolved == path ? "it" : resolved) +
                    " is a link that another user made in a folder shared by all users, so it is not followed; "
                    "save under another name";
            return false;
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(resolved.c_str(), target, sizeof target - 1);
        if (n < 0) {
            error = path + ": the link cannot be followed: " + std::strerror(errno);
            return false;
        }
        target[n] = '\0';
        if (target[0] == '/')
            resolved = target;
        else
            resolved = directoryOf(resolved) + "/" + target;
    }
    error = path + ": the link cannot be followed: " + std::strerror(ELOOP);
    return false;
}

bool inGroup(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(std::size_t(count), 0);
    const int filled = ::getgroups(count, groups.data());
    return filled > 0 && std::find(groups.begin(), groups.begin() + filled, group) != groups.begin() + filled;
}

// The judgement of isReadOnlyFile on a file already examined.
bool modeForbidsWriting(const struct stat& st)
{
    const uid_t user = ::geteuid();
    if (user == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (st.st_uid == user)
        return (st.st_mode & S_IWUSR) == 0;
    if (inGroup(st.st_gid))
        return (st.st_mode & S_IWGRP) == 0;
    return (st.st_mode & S_IWOTH) == 0;
}

bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (injected(WriteStep::write))
            return false;
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// A save holds an exclusive lock on each of its temporary files for as long as it runs, so a
// temporary file that can be locked belongs to a save that was killed or crashed.
class TemporaryLock {
public:
    TemporaryLock() = default;
    ~TemporaryLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TemporaryLock(const TemporaryLock&) = delete;
    TemporaryLock& operator=(const TemporaryLock&) = delete;

    // Best effort: a file that cannot be locked is only exposed to being seen as stale.
    void hold(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

constexpr std::size_t kSuffixLength = 6;  // the XXXXXX of mkstemp
constexpr std::size_t kLongestName = NAME_MAX;

// The name of a temporary file of the target `name` without the XXXXXX that mkstemp fills:
// ".NAME.saving-" (or ".old-"). Where that would not fit in a file name, the end of NAME is
// replaced by a hash of the whole, so that any name a target can have has temporaries too.
std::string temporaryPrefix(const std::string& name, const char* kind)
{
    const std::string whole = "." + name + "." + kind + "-";
    if (whole.size() + kSuffixLength <= kLongestName)
        return whole;
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : name)
        hash = (hash ^ uint64_t(static_cast<unsigned char>(c))) * 1099511628211ull;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    const std::string tail = std::string("~") + digits + "." + kind + "-";
    return "." + name.substr(0, kLongestName - kSuffixLength - 1 - tail.size()) + tail;
}

// True for the characters mkstemp puts in place of XXXXXX.
bool isTemporarySuffix(const std::string& name, std::size_t from)
{
    for (std::size_t i = from; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return name.size() - from == kSuffixLength;
}

// A temporary file of this program's saves, of any target: ".ANYTHING.saving-XXXXXX" or
// ".ANYTHING.old-XXXXXX".
bool isAnyTemporaryName(const std::string& name)
{
    if (name.size() < 2 || name[0] != '.' || name.size() <= kSuffixLength)
        return false;
    const std::size_t suffix = name.size() - kSuffixLength;
    for (const std::string kind : {".saving-", ".old-"})
        if (suffix > kind.size() + 1 && name.compare(suffix - kind.size(), kind.size(), kind) == 0)
            return isTemporarySuffix(name, suffix);
    return false;
}

// Removes the temporary files that earlier saves left in `directory` when they were stopped
// half-way (the ".NAME.saving-XXXXXX" and ".NAME.old-XXXXXX" names below): those of the
// target `name`, or with `anyTarget` those of every target in the folder. A file that a
// running save still holds is left alone.
void removeStaleTemporariesIn(const std::string& directory, const std::string& name, bool anyTarget = false)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    const std::string prefixes[] = {temporaryPrefix(name, "saving"), temporaryPrefix(name, "old")};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        bool ours = anyTarget && isAnyTemporaryName(entryName);
        for (const std::string& prefix : prefixes)
            ours = ours || (entryName.size() == prefix.size() + kSuffixLength && entryName.rfind(prefix, 0) == 0);
        if (!ours)
            continue;
        const std::string path = directory + "/" + entryName;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// The process's umask, read from /proc without changing it: setting it to read it and putting
// it back would let a write on another thread (the recovery copy) meanwhile create its file
// with no mask at all. Where /proc cannot tell, it is set and put back once.
mode_t processUmask()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        if (found)
            return mode_t(value & 0777);
    }
    static const mode_t once = [] {
        const mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    return once;
}

mode_t newFileMode() { return 0666 & ~processUmask(); }

// The temporary files of the writes running now, for a signal handler to remove: a slot is
// claimed (state 1), its path written, then published (state 2); the handler removes only
// published paths, with unlink, which is safe in a handler. The signals are held back while
// a file is created and published, so that none comes between the two.
struct InProgress {
    std::atomic<int> state{0};
    char path[PATH_MAX + 1] = {};
};
constexpr int kSlots = 16;
InProgress inProgress[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Holds the signals that end a command back while it lives.
class HeldSignals {
public:
    HeldSignals()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kCleanedSignals)
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t before_;
};

// A temporary file published for the handler while the object lives (none when the path
// does not fit or every slot is taken: the next write in the folder removes it then).
class PublishedTemporary {
public:
    PublishedTemporary() = default;
    ~PublishedTemporary() { clear(); }
    PublishedTemporary(const PublishedTemporary&) = delete;
    PublishedTemporary& operator=(const PublishedTemporary&) = delete;

    void publish(const std::string& path)
    {
        clear();
        if (path.size() > PATH_MAX)
            return;
        for (int i = 0; i < kSlots; ++i) {
            int free = 0;
            if (inProgress[i].state.compare_exchange_strong(free, 1)) {
                std::memcpy(inProgress[i].path, path.c_str(), path.size() + 1);
                inProgress[i].state.store(2);
                slot_ = i;
                return;
            }
        }
    }
    void clear()
    {
        if (slot_ >= 0)
            inProgress[slot_].state.store(0);
        slot_ = -1;
    }

private:
    int slot_ = -1;
};

extern "C" void removeTemporariesAndEnd(int signal)
{
    removeWritesInProgress();
    // Ended the way the signal ends a program, so that whoever waits sees the signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void removeWritesInProgress()
{
    for (InProgress& slot : inProgress) {
        int published = 2;
        // Taken for good: the write that owns it is stopped by the signal anyway.
        if (slot.state.compare_exchange_strong(published, 1))
            ::unlink(slot.path);
    }
}

void removeWritesInProgressOnSignals()
{
    for (const int signal : kCleanedSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;  // ignored from the start, as under nohup: it stays ignored
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}

FileStamp stampOf(const struct stat& st)
{
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size), int64_t(st.st_mtim.tv_sec),
            int64_t(st.st_mtim.tv_nsec)};
}

PathEntry pathEntry(const std::string& path)
{
    PathEntry entry;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            entry.kind = PathEntry::Kind::Unexamined;
            entry.reason = std::strerror(errno);
        }
        return entry;
    }
    entry.kind = S_ISREG(st.st_mode) ? PathEntry::Kind::RegularFile : PathEntry::Kind::Other;
    entry.stamp = stampOf(st);
    return entry;
}

bool makeFolders(const std::string& directory, std::string& failed, std::string& reason)
{
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            failed = part;
            reason = std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos)
            return true;
    }
}

bool renameUnlessTaken(const std::string& from, const std::string& to, std::string& reason)
{
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        reason = "it exists";
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

std::optional<FileStamp> currentStamp(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

bool isReadOnlyFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && modeForbidsWriting(st);
}

void removeStaleTemporaries(const std::string& path)
{
    std::string target;
    std::string ignored;
    if (resolveLinks(path, target, ignored))
        removeStaleTemporariesIn(directoryOf(target), baseNameOf(target));
}

ScopedWriteFault::ScopedWriteFault(WriteStep step, int errorNumber) { activeFault = Fault{step, errorNumber}; }

ScopedWriteFault::~ScopedWriteFault() { activeFault.reset(); }

ScopedWriteHook::ScopedWriteHook(std::function<void(WriteStep)> hook) { activeHook = std::move(hook); }

ScopedWriteHook::~ScopedWriteHook() { activeHook = nullptr; }

bool writeFileAtomically(const std::string& path, std::span<const WritePart> parts, std::string& error,
                         FileStamp* written)
{
    std::string target;
    if (!resolveLinks(path, target, error))
        return false;
    const std::string directory = directoryOf(target);
    const std::string name = baseNameOf(target);
    removeStaleTemporariesIn(directory, name, true);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = path + ": cannot be replaced, it is not a regular file";
        return false;
    }
    if (exists && modeForbidsWriting(old)) {
        error = path + ": cannot save, the file is read-only";
        return false;
    }

    std::string temporary = directory + "/" + temporaryPrefix(name, "saving") + "XXXXXX";
    TemporaryLock temporaryLock;
    TemporaryLock backupLock;
    PublishedTemporary publishedTemporary;
    PublishedTemporary publishedBackup;
    const auto fail = [&](const char* what, int fd) {
        const int reason = errno;
        if (fd >= 0)
            ::close(fd);
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        error = path + ": " + what + ": " + std::strerror(reason);
        return false;
    };

    int fd = -1;
    {
        const HeldSignals held;
        if (injected(WriteStep::create) || (fd = ::mkstemp(temporary.data())) < 0) {
            temporary.clear();  // nothing was created
            return fail("cannot save, a temporary file cannot be created in its folder", -1);
        }
        publishedTemporary.publish(temporary);
    }
    temporaryLock.hold(temporary);
    const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode();
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Keep the owner when we may (as root); otherwise the file becomes ours.
        [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    if (::fchmod(fd, mode) != 0)
        return fail("cannot save, the permissions cannot be set", fd);

    for (const WritePart& part : parts) {
        if (!writeAll(fd, part.data, part.size))
            return fail("cannot save, writing failed", fd);
    }
    if (injected(WriteStep::sync) || ::fsync(fd) != 0)
        return fail("cannot save, writing to disk failed", fd);
    // The rename below keeps the inode and the modification time, so this is the stamp the
    // target will carry.
    struct stat newFile {};
    if (::fstat(fd, &newFile) != 0)
        return fail("cannot save, writing to disk failed", fd);
    const int closing = fd;
    fd = -1;
    if (injected(WriteStep::close)) {
        ::close(closing);
        return fail("cannot save, writing to disk failed", -1);
    }
    if (::close(closing) != 0)
        return fail("cannot save, writing to disk failed", -1);

    // Keep a second name for the old file until the directory is synced, so that a failure
    // there can still put the old contents back.
    std::string backup;
    if (exists) {
        // mkstemp picks an unused name; the placeholder is then swapped for a hard link.
        backup = directory + "/" + temporaryPrefix(name, "old") + "XXXXXX";
        const HeldSignals held;
        const int backupFd = ::mkstemp(backup.data());
        bool linked = false;
        if (backupFd >= 0) {
            ::close(backupFd);
            linked = ::unlink(backup.c_str()) == 0 && ::link(target.c_str(), backup.c_str()) == 0;
            if (linked) {
                publishedBackup.publish(backup);
                backupLock.hold(backup);
            }
            else
                ::unlink(backup.c_str());
        }
        if (!linked)
            backup.clear();  // e.g. no hard links on this file system: carry on without
    }
    const auto dropBackup = [&] {
        if (!backup.empty())
            ::unlink(backup.c_str());
    };

    if (injected(WriteStep::rename) || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int reason = errno;
        dropBackup();
        errno = reason;
        return fail("cannot save, the old file cannot be replaced", -1);
    }
    temporary.clear();
    publishedTemporary.clear();

    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (injected(WriteStep::syncDirectory) || dirFd < 0 || ::fsync(dirFd) != 0) {
        const int reason = errno;
        if (dirFd >= 0)
            ::close(dirFd);
        // The new contents are not known to be on disk: put the old file back.
        bool restored = false;
        if (!backup.empty())
            restored = ::rename(backup.c_str(), target.c_str()) == 0;
        else if (!exists)
            restored = ::unlink(target.c_str()) == 0;
        if (!restored)
            dropBackup();
        error = path + ": cannot save, the folder cannot be written to disk: " + std::strerror(reason) +
                (restored ? "" : " (the new contents replaced the old file but may not be on disk)");
        return false;
    }
    ::close(dirFd);
    dropBackup();
    if (written)
        *written = stampOf(newFile);
    return true;
}
