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

// Reads Google Benchmark's options from the command line; false, the arguments it does not
// know reported, when others are left.
bool readBenchmarkArguments(int& argc, char** argv);

// Runs the benchmarks the command line names under a RatioReporter on `clock`, gives their
// times to `printFigures` once the table is done, and shuts Google Benchmark down.
void runAndPrintFigures(void (*printFigures)(const RatioReporter&),
                        RatioReporter::Clock clock = RatioReporter::Clock::wall);

// A benchmark program's main for programs that need nothing made before their benchmarks
// run: the command line read (1 on an argument Google Benchmark does not know), then
// runAndPrintFigures.
int runBenchmarks(int argc, char** argv, void (*printFigures)(const RatioReporter&),
                  RatioReporter::Clock clock = RatioReporter::Clock::wall);

// The same for programs whose benchmarks share data made once: a `Fixture` is made after the
// command line is read (so that --help makes none), `fixture` points to it while the
// benchmarks run, and it goes after Google Benchmark has shut down.
template <typename Fixture>
int runBenchmarksOn(int argc, char** argv, Fixture*& fixture, void (*printFigures)(const RatioReporter&))
{
    if (!readBenchmarkArguments(argc, argv))
        return 1;
    Fixture data;
    fixture = &data;
    runAndPrintFigures(printFigures);
    return 0;
}

// The line that sets a frame while a tool shows its preview (`benchmark`/1) against a still
// frame (`benchmark`/0), both on sample.lnd, under `label`; nothing where either did not run.
void printFrameAgainstStill(const RatioReporter& times, const std::string& benchmark, const char* label);

// Wall time and this process's processor time (every thread's) over the spans between start
// and stop: their ratio tells how many cores the work kept busy.
class ProcessClock {
public:
    void start();
    void stop();
    double wallSeconds() const { return wall_; }
    double processorSeconds() const { return processor_; }
    double coresBusy() const { return wall_ > 0.0 ? processor_ / wall_ : 0.0; }

private:
    double wall_ = 0.0;
    double processor_ = 0.0;
    double wallStart_ = 0.0;
    double processorStart_ = 0.0;
};

// The machine's load (runnable processes, one-minute average) when it is made and when print
// is called: figures taken on a machine that others share mean little without it.
class MachineLoad {
public:
    MachineLoad();
    void print() const;

private:
    double atStart_ = 0.0;
};
