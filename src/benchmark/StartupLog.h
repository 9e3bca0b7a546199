// When each step of the editor's start-up ended, for the benchmark mode's report.
#pragma once

#include <chrono>

// The steps' end times, counted from the log's creation at program start, with the resident
// memory at each.
class StartupLog {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMaxSteps = 12;

    struct Step {
        const char* name = "";
        double seconds = 0.0;
        long residentKiB = 0;
    };

    void mark(const char* name);  // a step named `name` (a literal) has just ended
    double secondsSinceStart() const;
    int count() const { return count_; }
    const Step& step(int i) const { return steps_[i]; }

private:
    Clock::time_point started_ = Clock::now();
    Step steps_[kMaxSteps];
    int count_ = 0;
};
