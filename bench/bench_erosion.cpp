// Erosion: the whole of sample.lnd eroded with the default settings (wall time and droplets per
// second), and one frame of the erosion brush at the default radius against one frame of the
// raise brush on the same ground, both without drawing. Ratios follow the table.
#include "BenchReport.h"
#include "landscape/Landscape.h"
#include "landscape/MapErosion.h"
#include "landscape/WorkerPool.h"
#include "tools/ErosionBrush.h"
#include "tools/HeightTool.h"
#include "tools/Picking.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kSamplePath = std::string(TELLURIX_BINARY_DIR) + "/sample.lnd";

// The sample file's bytes, read once in main; each load copies from them, so the timed reloads
// never touch the disk.
std::vector<uint8_t> sampleBytes;
// The one landscape every benchmark reuses, made in main once its lookup tables are built.
std::unique_ptr<Landscape> landscape;

bool loadSample(Landscape& into, std::string& error)
{
    // loadFromBytes takes a fresh copy and moves it in, so sampleBytes stays whole for the next
    // load.
    auto bytes = std::make_unique<uint8_t[]>(sampleBytes.size());
    std::memcpy(bytes.get(), sampleBytes.data(), sampleBytes.size());
    if (!into.file.loadFromBytes(std::move(bytes), sampleBytes.size(), kSamplePath, error))
        return false;
    // The block count is zeroed before deriveLandscape, so the geometry is derived afresh for this
    // load rather than on top of the previous one's blocks.
    into.geometry.blockCount = 0;
    deriveLandscape(into);
    return true;
}

// range 0: the worker threads (1: the caller's alone).
void BM_ErodeSample(benchmark::State& state)
{
    const MapErosionSettings settings;
    MapErosionSummary summary;
    std::string error;
    // The argument gives 1 or 2 worker threads.
    setWorkerThreads(int(state.range(0)));
    ProcessClock clock;
    for (auto _ : state) {
        // Reloading runs with timing paused, so each run erodes the untouched sample and loading
        // is left out of the measured time.
        state.PauseTiming();
        if (!loadSample(*landscape, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        // The ProcessClock spans erosion alone, so cores_busy compares only its processor time
        // with its wall time: 3 s of wall time and 5.4 s of processor time give 1.8.
        clock.start();
        if (!erodeLandscape(*landscape, settings, "sample.lnd", summary, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        clock.stop();
    }
    // Set back to 0 so the next benchmark does not inherit this one's thread count.
    setWorkerThreads(0);
    state.counters["cores_busy"] = clock.coresBusy();
    // Every thread's processor time per run: the work two threads add over one.
    state.counters["processor_s"] = clock.processorSeconds() / double(state.iterations());
    // kIsRate divides by the measured time. The summary holds only the last run's droplets, which
    // stand for every run's count.
    state.counters["droplets/s"] = benchmark::Counter(double(summary.droplets) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    state.counters["largest change"] = summary.largestChange;
    state.counters["moved"] = double(summary.materialMoved);
}

// Vertex (8, 8) of the block at the middle of the island, among its hills.
PickResult islandPick(const Landscape& ground)
{
    PickResult pick;
    // Finds the block at map column 15, row 17.
    for (int b = 0; b < ground.geometry.blockCount; ++b)
        if (ground.geometry.blockInfo[b].mapColumn == 15 && ground.geometry.blockInfo[b].mapRow == 17)
            pick.hitBlocks[0] = b;
    for (int t = 0; t < kTrianglesPerBlock; ++t)
        if (ground.geometry.blockTriangles[pick.hitBlocks[0]][t].first == 8 + kCellsPerSide * 8)
            pick.hitTriangles[0] = t;
    pick.hitCount = 1;
    return pick;
}

// range 0: raise (the sign alternates, so the ground stays), 1: erode.
void BM_BrushFrame(benchmark::State& state)
{
    std::string error;
    if (!loadSample(*landscape, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ToolSettings tools;
    // A profile of all ones gives full weight across the whole radius.
    std::fill(std::begin(tools.profile.samples), std::end(tools.profile.samples), 1.0f);
    const PickResult pick = islandPick(*landscape);
    BrushFrame frame;
    frame.apply = true;
    static EditResult result;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            // Flipping the sign each frame raises and then lowers by the same amount, so the
            // ground comes back every two frames and later frames meet the same terrain.
            tools.strength = -tools.strength;
            applyHeightTool(*landscape, tools, pick, frame, nullptr, result);
        } else {
            applyErosionBrush(*landscape, tools, pick, frame, nullptr, result);
        }
        // Keeps the brush's result in use so its work cannot be optimised away.
        benchmark::DoNotOptimize(result.footprint.count);
    }
    state.counters["vertices"] = result.footprint.count;
    state.SetLabel(state.range(0) == 0 ? "raise" : "erode");
}

// A fixed three iterations per thread count; it also puts "/iterations:3" into the names
// printRatios looks up.
BENCHMARK(BM_ErodeSample)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BrushFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void printRatios(const RatioReporter& times)
{
    const MapErosionSettings defaults;
    const double one = times.seconds("BM_ErodeSample/1/iterations:3");
    const double two = times.seconds("BM_ErodeSample/2/iterations:3");
    // With 2 s on one thread and 1.25 s on two, the ratio is 1.6; droplets per second use the
    // defaults' droplet count over the two-thread time.
    if (one > 0 && two > 0)
        std::printf("\n  erode sample.lnd, defaults   %8.2f s with one thread, %.2f s with two: %.2f x "
                    "(goal 1.6), %.0f droplets/s\n",
                    one, two, one / two, double(defaults.droplets) / two);
    const double raise = times.seconds("BM_BrushFrame/0");
    const double erode = times.seconds("BM_BrushFrame/1");
    if (raise > 0 && erode > 0)
        std::printf("  erosion brush frame          %8.1f us, %5.2f x a raise frame's %.1f us (goal 3)\n", erode * 1e6,
                    erode / raise, raise * 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    // The arguments are read before the sample file is opened, so --help works without the sample
    // data.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FILE* in = std::fopen(kSamplePath.c_str(), "rb");
    if (in == nullptr) {
        std::fprintf(stderr, "%s: cannot open it (build the sample data first)\n", kSamplePath.c_str());
        return 1;
    }
    uint8_t buffer[65536];
    // Reads in 64 KiB chunks until fread returns 0, at end of file or on error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        sampleBytes.insert(sampleBytes.end(), buffer, buffer + n);
    std::fclose(in);
    landscape = std::make_unique<Landscape>();
    // Built once here; loadSample replaces only the file and the geometry, so the tables carry
    // over between loads.
    buildLookupTables(landscape->tables);
    RatioReporter reporter;
    // Made just before the runs and printed after the ratios, so the two load readings bracket the
    // benchmarks.
    const MachineLoad load;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    load.print();
    benchmark::Shutdown();
    return 0;
}
