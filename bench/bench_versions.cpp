// Landscapes in version control: tellurix diff, diff --textconv and merge of versions of the full
// 32 x 32 map (large.lnd from the build directory, 1,024 squares sharing 225 records), each run
// as git runs it, a new process from start to exit, against the same files read (and the
// merged one written) raw by a process started the same way. The goal is at most 0.2 s each.
#include "BenchReport.h"
#include "ScratchFolder.h"
#include "landscape/LandscapeFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Fixture {
    ScratchFolder scratch;
    std::string directory;

    Fixture()
    {
        directory = scratch.path();
        // Ours raises the ground of the first 40 records, theirs paints and lowers 40 others:
        // every square of the map changes on one side or the other, none on both.
        std::string error;
        const struct {
            const char* name;
            int firstRecord;
            int heightChange;
            uint16_t material;
        } versions[] = {{"base.lnd", 0, 0, 0}, {"ours.lnd", 0, 7, 0}, {"theirs.lnd", 100, -3, 2}};
        for (const auto& version : versions) {
            LandscapeFile file;
            if (!file.load(TELLURIX_BINARY_DIR "/large.lnd", error)) {
                std::fprintf(stderr, "%s (build the sample data first)\n", error.c_str());
                std::exit(1);
            }
            for (int r = version.firstRecord; r < version.firstRecord + 40 && version.heightChange != 0; ++r)
                for (CellRecord& cell : file.blockRecords[r].cells) {
                    cell.height = uint16_t(std::max(0, cell.height + version.heightChange));
                    if (version.material)
                        cell.attributes = uint16_t((cell.attributes & ~kMaterialMask) | version.material);
                }
            if (!file.writeFile(path(version.name), error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                std::exit(1);
            }
        }
    }

    std::string path(const char* name) const { return directory + "/" + name; }
};

Fixture* fixture = nullptr;

// Runs a shell command line in the fixture's folder; `allowed` is the exit code it should give.
void runCommand(benchmark::State& state, const std::string& line, int allowed)
{
    const std::string command = "cd '" + fixture->directory + "' && " + line + " > /dev/null";
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != allowed) {
            state.SkipWithError(("failed: " + line).c_str());
            break;
        }
    }
}

const std::string kProgram = "'" TELLURIX_BINARY_DIR "/tellurix'";

void BM_Diff(benchmark::State& state) { runCommand(state, kProgram + " diff base.lnd ours.lnd", 1); }
void BM_DiffRaw(benchmark::State& state) { runCommand(state, "cat base.lnd ours.lnd", 0); }
void BM_Textconv(benchmark::State& state) { runCommand(state, kProgram + " diff --textconv ours.lnd", 0); }
void BM_TextconvRaw(benchmark::State& state) { runCommand(state, "cat ours.lnd", 0); }
void BM_Merge(benchmark::State& state)
{
    runCommand(state, kProgram + " merge base.lnd ours.lnd theirs.lnd -o merged.lnd --quiet", 0);
}
void BM_MergeRaw(benchmark::State& state) { runCommand(state, "cat base.lnd theirs.lnd ours.lnd > raw.lnd", 0); }

BENCHMARK(BM_Diff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiffRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Textconv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextconvRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MergeRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatios(const RatioReporter& times)
{
    std::printf("\nFull map, a new process from start to exit, and the ratio to the same files read (and "
                "written) raw by cat (goal: each at most 200 ms):\n");
    for (const char* step : {"Diff", "Textconv", "Merge"}) {
        const double measured = times.seconds(std::string("BM_") + step + "/real_time");
        const double raw = times.seconds(std::string("BM_") + step + "Raw/real_time");
        if (measured > 0.0 && raw > 0.0)
            std::printf("  %-9s %8.1f ms  raw %6.1f ms  %6.2f x  %s\n", step, measured * 1e3, raw * 1e3,
                        measured / raw, measured <= 0.2 ? "within the goal" : "OVER THE GOAL");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Fixture data;
    fixture = &data;
    const MachineLoad load;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    load.print();
    benchmark::Shutdown();
    return 0;
}
