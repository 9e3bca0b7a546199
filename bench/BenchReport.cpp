/*
 * Implements the benchmark programs' shared timing and reporting. ProcessClock reads two POSIX
 * clocks, and MachineLoad reads the kernel's load average. RatioReporter records each completed
 * run's time per iteration before passing the runs on to the console table. runBenchmarks reads
 * the arguments first, then runs everything under one reporter and calls the figure printer before
 * Shutdown, so the printer sees every recorded time.
 */
#include "BenchReport.h"

#include <cstdio>
#include <ctime>

namespace {

double clockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    // Seconds and nanoseconds combined: 3 s and 500,000,000 ns give 3.5.
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double loadAverage()
{
    double load = 0.0;
    // Without /proc/loadavg, or when its first field cannot be read, the load reads as 0.
    if (FILE* in = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(in, "%lf", &load) != 1)
            load = 0.0;
        std::fclose(in);
    }
    return load;
}

}  // namespace

void ProcessClock::start()
{
    wallStart_ = clockSeconds(CLOCK_MONOTONIC);
    processorStart_ = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

void ProcessClock::stop()
{
    // Each stop adds its span to the totals, so repeated start/stop pairs accumulate.
    wall_ += clockSeconds(CLOCK_MONOTONIC) - wallStart_;
    processor_ += clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - processorStart_;
}

MachineLoad::MachineLoad() : atStart_(loadAverage()) {}

void MachineLoad::print() const
{
    std::printf("  machine load (one-minute average): %.2f at the start, %.2f at the end\n", atStart_,
                loadAverage());
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        // Only completed iteration runs count. Aggregates such as repetition means, errored runs
        // and runs with no iterations are skipped, and the last would divide by zero.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
            continue;
        const std::string name = run.run_name.str();
        // A name containing "manual_time" marks a benchmark that times itself; Google Benchmark
        // reports that figure as real time, so the wall figure is taken whatever the clock.
        const bool manual = name.find("manual_time") != std::string::npos;
        const bool wall = clock_ == Clock::wall || manual;
        const double perIteration =
            (wall ? run.real_accumulated_time : run.cpu_accumulated_time) / double(run.iterations);
        // With repetitions the same name arrives several times, and a later figure replaces the
        // kept one only when faster: 2.1, 1.9, 2.0 ms keeps 1.9.
        const auto [it, added] = seconds_.emplace(name, perIteration);
        if (!added && perIteration < it->second)
            it->second = perIteration;
    }
    // The table still shows every run, skipped and errored ones included.
    ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::seconds(const std::string& name) const
{
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0.0 : it->second;
}

bool readBenchmarkArguments(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

void runAndPrintFigures(void (*printFigures)(const RatioReporter&), RatioReporter::Clock clock)
{
    RatioReporter reporter(clock);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printFigures(reporter);
    benchmark::Shutdown();
}

int runBenchmarks(int argc, char** argv, void (*printFigures)(const RatioReporter&), RatioReporter::Clock clock)
{
    if (!readBenchmarkArguments(argc, argv))
        return 1;
    runAndPrintFigures(printFigures, clock);
    return 0;
}

void printFrameAgainstStill(const RatioReporter& times, const std::string& benchmark, const char* label)
{
    const double still = times.seconds(benchmark + "/0");
    const double previewing = times.seconds(benchmark + "/1");
    if (still > 0.0 && previewing > 0.0)
        std::printf("  %-28s %8.3f ms, a still frame %.3f ms: %.2f x (goal 1.3), sample.lnd\n", label,
                    previewing * 1e3, still * 1e3, previewing / still);
}
