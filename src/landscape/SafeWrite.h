// Replacing a file so that it is never left half-written: the new contents go to a temporary
// file beside the target, which is renamed over the target once it is safely on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

struct stat;

struct WritePart {
    const void* data = nullptr;
    std::size_t size = 0;
};

// What tells one version of a file on disk from another: a save by this or another program,
// or an edit in place, changes at least one of these.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const struct stat& st);

// The stamp of the file `path` names now (links followed); none when it does not exist or
// cannot be examined.
std::optional<FileStamp> currentStamp(const std::string& path);

// What a name in a folder is now, a symbolic link not followed.
struct PathEntry {
    enum class Kind {
        Missing,      // nothing has that name (or a folder on the way is missing)
        RegularFile,
        Other,        // a folder, a link, a FIFO, a device
        Unexamined,   // the name cannot be examined; `reason` says why
    };
    Kind kind = Kind::Missing;
    FileStamp stamp;     // for RegularFile and Other
    std::string reason;  // for Unexamined
};

PathEntry pathEntry(const std::string& path);

// Makes the folder `directory` (an absolute path) and the folders above it that are missing,
// each open to the user alone. On failure `failed` is the folder that could not be made and
// `reason` the system's reason.
bool makeFolders(const std::string& directory, std::string& failed, std::string& reason);

// Gives the file `from` the name `to` in the same file system, unless something already has
// that name. False with `reason` the system's reason, or "it exists" for a name in use; `from`
// then keeps its name.
bool renameUnlessTaken(const std::string& from, const std::string& to, std::string& reason);

// Removes the name `path` (a file or a link; a link's target stays). False when nothing was
// removed; a name already gone counts as removed.
bool removeFile(const std::string& path);

// True when the permission bits of the existing file `path` (links followed) give no write
// permission to this process: the owner's bits when it owns the file, the group's when it is
// in the file's group, else the others'. Root, whom the system lets write anything, is held
// to a file that nobody may write. False when the file does not exist.
bool isReadOnlyFile(const std::string& path);

// Removes the temporary files that saves of `path` (links followed) left beside it when
// they were killed or crashed. Those of a save still running (it holds a lock on them) stay.
void removeStaleTemporaries(const std::string& path);

// Writes the parts, in order, as the new contents of `path`. The temporary file is created
// in the target's directory, every write is checked, then it is flushed, synced, given the
// target's permission bits (a new file gets 0666 less the umask) and renamed over the
// target; finally the directory is synced. A symbolic link is followed: the file it points
// to is replaced and the link stays. In a folder where everyone may create files and only
// owners may delete them (sticky and world-writable, like /tmp), a link is followed only when
// it belongs to this process's user or to the folder's owner; a link planted there by
// another user is refused, so it cannot turn the save against a file it points to. A file
// whose permission bits forbid writing (see isReadOnlyFile) is refused too. On failure `error` names the file and gives the
// system's reason, no temporary file is left and the target keeps its old contents.
// Temporary files that earlier saves in the same folder left behind when they were killed
// are removed first; those of a save still running (it holds a lock on them) stay. The
// temporary names fit whenever the target's name does: for a name of more than 240 bytes
// its end is replaced by a hash.
// `written`, when given, receives the stamp of the new file.
bool writeFileAtomically(const std::string& path, std::span<const WritePart> parts, std::string& error,
                         FileStamp* written = nullptr);

// Removes the temporary files of the writes running now. Safe to call in a signal handler.
void removeWritesInProgress();

// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT (those not ignored from the start) first
// remove the temporary files of the writes running now, then end the program as the signal
// does. For the subcommands, which have nothing else to do on such a signal.
void removeWritesInProgressOnSignals();

// The steps of writeFileAtomically where a test can make the system call fail.
enum class WriteStep { create, write, sync, close, rename, syncDirectory };

// Test seam: while an object of this class lives, the given step of every
// writeFileAtomically call fails as if the system had returned `errorNumber`.
class ScopedWriteFault {
public:
    ScopedWriteFault(WriteStep step, int errorNumber);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

// Test seam: while an object of this class lives, `hook` is called at each step of every
// writeFileAtomically call, before the step's system call (such as a signal during a write).
class ScopedWriteHook {
public:
    explicit ScopedWriteHook(std::function<void(WriteStep)> hook);
    ~ScopedWriteHook();
    ScopedWriteHook(const ScopedWriteHook&) = delete;
    ScopedWriteHook& operator=(const ScopedWriteHook&) = delete;
};
