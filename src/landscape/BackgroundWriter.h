// Writes files on a thread of its own, through the safe write, so that the frame never waits
// for the disk. One write runs at a time; a file handed in while one runs waits, and a newer
// one for the same turn replaces it, so only the newest contents reach the disk.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class BackgroundWriter {
public:
    BackgroundWriter() = default;
    ~BackgroundWriter();  // waits for the write that runs, drops one still waiting
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Hands over the new contents of `path`. Returns at once; a write handed over earlier and
    // not yet started is dropped.
    void write(std::string path, std::vector<uint8_t> bytes);

    // Drops the write that waits and returns once none runs. Afterwards no write of this
    // object touches the disk until the next `write`.
    void cancel();

    // Returns once every write handed over has ended.
    void waitUntilIdle();

    // The last write failed: the safe write's message (naming the file and the reason); empty
    // after a write that worked. Taking it clears it.
    std::string takeError();

    // The memory of the last write that ended, for the caller to fill with the next contents
    // instead of taking new pages (empty when there is none).
    std::vector<uint8_t> takeSpare();

    // Writes finished since the object was made, for tests and benchmarks.
    uint64_t finishedWrites() const;

private:
    void run();

    struct Job {
        std::string path;
        std::vector<uint8_t> bytes;
    };

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;  // started by the first write
    bool stopping_ = false;
    bool hasJob_ = false;
    bool writing_ = false;
    Job job_;
    std::vector<uint8_t> spare_;
    std::string error_;
    uint64_t finished_ = 0;
};
