/*
 * Opens files from outside the program for reading without blocking, and reads whole ones into
 * memory. InputFile::open drops any file the object already holds, opens the new path
 * non-blocking, checks its status and keeps the descriptor and status only for a regular file. The
 * destructor closes whatever is still held. readWholeFile uses that stored status to check the
 * size against its limit before allocating, then reads until the buffer is full.
 */
#include "landscape/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

InputFile::~InputFile()
{
    // fd_ of -1 marks that nothing is open, so a never-opened object or one whose open failed
    // closes nothing.
    if (fd_ >= 0)
        ::close(fd_);
}

bool InputFile::open(const std::string& path, std::string& error)
{
    // Reopening closes the earlier file first, so after a failed open the object holds no
    // descriptor rather than the old one.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // Without O_NONBLOCK opening a FIFO waits for a writer, possibly for ever; the type check
    // then refuses it at once. Reads from a regular file ignore the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = path + ": the file cannot be opened: " + std::strerror(errno);
        return false;
    }
    // fstat on the descriptor rather than stat on the path, so the regular-file check applies to
    // the very file that was opened.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = path + ": the file cannot be opened: " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": this is not a regular file";
        ::close(fd);
        return false;
    }
    // Descriptor and status are stored only once every check has passed.
    fd_ = fd;
    status_ = st;
    return true;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error, std::size_t largest)
{
    InputFile file;
    if (!file.open(path, error))
        return false;
    // The limit is checked before any allocation: with the default of 2^30, a file of 2^30 + 1
    // bytes is refused here.
    if (uint64_t(file.status().st_size) > largest) {
        error = path + ": the file has " + std::to_string(file.status().st_size) + " bytes, more than the " +
                std::to_string(largest) + " expected here";
        return false;
    }
    std::vector<uint8_t> data(file.size());
    std::size_t done = 0;
    while (done < data.size()) {
        // read may return fewer bytes than asked, so the loop goes on from `done` until the buffer
        // is full.
        const ssize_t n = ::read(file.descriptor(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 before the buffer is full means the file ended before the size recorded at
        // open was reached.
        if (n <= 0) {
            error = path + ": the file cannot be read: " + (n < 0 ? std::strerror(errno) : "it ended early");
            return false;
        }
        done += std::size_t(n);
    }
    // `bytes` changes only here, on success, so every failure path leaves the caller's vector as
    // it was.
    bytes = std::move(data);
    return true;
}
