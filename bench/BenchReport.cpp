#include "BenchReport.h"

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
            continue;
        const std::string name = run.run_name.str();
        const bool manual = name.find("manual_time") != std::string::npos;
        const bool wall = clock_ == Clock::wall || manual;
        const double perIteration =
            (wall ? run.real_accumulated_time : run.cpu_accumulated_time) / double(run.iterations);
        const auto [it, added] = seconds_.emplace(name, perIteration);
        if (!added && perIteration < it->second)
            it->second = perIteration;
    }
    ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::seconds(const std::string& name) const
{
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0.0 : it->second;
}
