/*
 * Gives the fuzz targets one temporary directory per process, under TMPDIR or /tmp, made on the
 * first call that needs it and removed with its contents at normal exit. scratchPath names files
 * in it, writeScratchFile puts input bytes there, and readBackFile reads a file back into one
 * static buffer, so a reference it returned holds the newest file after each later call.
 */
#include "FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {
namespace {

// Empty until directory() first runs; from then on it holds the path mkdtemp made.
std::string scratchDirectory;

// Removes `path` with everything below it.
void removeTree(const std::string& path)
{
    // A path that cannot be opened as a directory is taken for a file and unlinked.
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                removeTree(path + "/" + name);
        }
        ::closedir(dir);
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

void removeScratchDirectory() { removeTree(scratchDirectory); }

const std::string& directory()
{
    // Making the directory and registering its removal happen only once per process.
    if (scratchDirectory.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tellurix-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("tellurix fuzz: cannot make a scratch directory");
            std::abort();
        }
        scratchDirectory = pattern;
        std::atexit(removeScratchDirectory);
    }
    return scratchDirectory;
}

}  // namespace

std::string scratchPath(const std::string& name) { return directory() + "/" + name; }

std::string writeScratchFile(const std::string& name, const uint8_t* data, std::size_t size)
{
    const std::string path = scratchPath(name);
    // No O_TRUNC: old bytes are overwritten in place and the ftruncate below drops any longer
    // tail.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    std::size_t done = 0;
    while (fd >= 0 && done < size) {
        // Short writes continue at the next offset; a result of zero or less ends the loop, and
        // the size check below then aborts.
        const ssize_t n = ::pwrite(fd, data + done, size - done, off_t(done));
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    // After a 100-byte input, a 40-byte one leaves the file at 40 bytes.
    if (fd < 0 || done != size || ::ftruncate(fd, off_t(size)) != 0 || ::close(fd) != 0) {
        std::perror("tellurix fuzz: cannot write the input file");
        std::abort();
    }
    return path;
}

const std::vector<uint8_t>& readBackFile(const std::string& path)
{
    static std::vector<uint8_t> bytes;
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0) {
        bytes.resize(std::size_t(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        // A read that stops early leaves only the bytes actually read.
        bytes.resize(done);
    }
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

}  // namespace fuzz
