// The benchmark mode of the program (--benchmark-frames N FILE): the real start-up in the
// real window, then frames of the real frame driver against a bare replay of the same
// display lists, start-up against a bare upload and compile, and the peak resident memory.
#pragma once

#include <chrono>
#include <string>

// When each start-up step ended, counted from the log's creation at program start, with the
// resident memory at that moment.
class StartupLog {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMaxSteps = 8;

    struct Step {
        const char* name = "";
        double seconds = 0.0;
        long residentKiB = 0;
    };

    void mark(const char* name);
    double secondsSinceStart() const;
    int count() const { return count_; }
    const Step& step(int i) const { return steps_[i]; }

private:
    Clock::time_point started_ = Clock::now();
    Step steps_[kMaxSteps];
    int count_ = 0;
};

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); 0 when it cannot be read.
long processStatusKiB(const char* field);

struct EditorState;

// Runs with the landscape loaded and started: draws the first frame (ending the start-up),
// `frames` frames with the default camera and `frames` with the whole map in view, each
// beside frames that draw every list and a bare replay, then the bare floors, and prints the
// figures to standard output. The camera is put back afterwards. Returns the exit code, 0.
int runFrameBenchmark(EditorState& editor, const std::string& file, int frames, StartupLog& startup);
