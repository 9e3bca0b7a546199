// A folder of a benchmark's own under the system's temporary folder, removed with everything
// in it when the benchmark ends.
#pragma once

#include <string>

class ScratchFolder {
public:
    ScratchFolder();  // ends the program with a message when no folder can be made
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
