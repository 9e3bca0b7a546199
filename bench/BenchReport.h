// The reporter every benchmark program runs with: it prints Google Benchmark's table as
// usual and keeps each benchmark's time per iteration, so that the program can print its
// ratios against a baseline measured in the same run once the table is done.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Which clock a benchmark's time comes from. Wall time by default; processor time, which
    // other programs on the machine disturb less, suits work that never waits, and a
    // benchmark that times itself (UseManualTime) always counts its own figure.
    enum class Clock { wall, processorUnlessManual };

    explicit RatioReporter(Clock clock = Clock::wall) : clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override;

    // Seconds per iteration of the benchmark run under `name` (as the table shows it, e.g.
    // "BM_Pick/1"); 0 when it did not run. With --benchmark_repetitions the fastest
    // repetition counts: the machine is shared.
    double seconds(const std::string& name) const;

    // Every benchmark that ran, by name.
    const std::map<std::string, double>& allSeconds() const { return seconds_; }

private:
    Clock clock_;
    std::map<std::string, double> seconds_;
};
