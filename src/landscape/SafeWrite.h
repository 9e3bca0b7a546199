// Replacing a file so that it is never left half-written: the new contents go to a temporary
// file beside the target, which is renamed over the target once it is safely on disk.
#pragma once

#include <cstddef>
#include <span>
#include <string>

struct WritePart {
    const void* data = nullptr;
    std::size_t size = 0;
};

// Writes the parts, in order, as the new contents of `path`. The temporary file is created
// in the target's directory, every write is checked, then it is flushed, synced, given the
// target's permission bits (a new file gets 0666 less the umask) and renamed over the
// target; finally the directory is synced. A symbolic link is followed: the file it points
// to is replaced and the link stays. On failure `error` names the file and gives the
// system's reason, no temporary file is left and the target keeps its old contents.
// Temporary files that an earlier save of the same target left behind when it was killed
// are removed first; those of a save still running (it holds a lock on them) stay.
bool writeFileAtomically(const std::string& path, std::span<const WritePart> parts, std::string& error);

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
