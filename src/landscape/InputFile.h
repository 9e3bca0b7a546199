// Files that come from outside the program, opened for reading. Whatever the name points at,
// opening never waits: a FIFO, a device or a folder is refused at once, before any read.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One file opened for reading; closed when the object goes.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens `path` without waiting on it and checks that it is a regular file. On failure
    // `error` is "PATH: the file cannot be opened: REASON" or "PATH: this is not a regular
    // file", and nothing stays open.
    bool open(const std::string& path, std::string& error);

    int descriptor() const { return fd_; }
    // The file's status when it was opened (its size, times and mode).
    const struct stat& status() const { return status_; }
    std::size_t size() const { return std::size_t(status_.st_size); }

private:
    int fd_ = -1;
    struct stat status_ {};
};

// Reads a whole regular file of at most `largest` bytes into `bytes`, opened as InputFile
// opens it. On failure `error` names the file and the reason, and `bytes` is untouched.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   std::size_t largest = std::size_t(1) << 30);
