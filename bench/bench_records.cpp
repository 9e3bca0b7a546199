// The record budget: compaction of large.lnd (225 records over 1,024 squares) against copying
// its bytes, and one height-brush frame with linked editing on a record that 16 squares name
// against the same frame in split mode (the square then has a record of its own). Data only,
// no drawing. Ratios and the figures against their goals are printed after the table.
#include "BenchReport.h"
#include "landscape/Compaction.h"
#include "landscape/Landscape.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/RecordSplit.h"
#include "tools/HeightTool.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

const std::string kLarge = std::string(TELLURIX_BINARY_DIR) + "/large.lnd";

std::unique_ptr<Landscape> loadLarge(benchmark::State& state)
{
    auto landscape = std::make_unique<Landscape>();
    std::string error;
    if (!landscape->file.load(kLarge, error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    deriveLandscape(*landscape);
    return landscape;
}

void BM_CopyLargeBytes(benchmark::State& state)
{
    const auto landscape = loadLarge(state);
    if (!landscape)
        return;
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        landscape->file.copyFileBytes(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}

// Compaction of the file as loaded: planning and the new image (nothing to merge in large.lnd).
void BM_CompactLarge(benchmark::State& state)
{
    const auto landscape = loadLarge(state);
    if (!landscape)
        return;
    for (auto _ : state) {
        const CompactionPlan plan = planCompaction(landscape->file);
        std::vector<uint8_t> image = compactedImage(landscape->file, plan);
        benchmark::DoNotOptimize(image.data());
    }
}

// Compaction in the editor after 30 squares were split off and brought back by hand: heights
// written back, records compared, 30 merged, the image replaced. The splits are made again
// outside the timing.
void BM_CompactLargeInEditor(benchmark::State& state)
{
    const auto landscape = loadLarge(state);
    if (!landscape)
        return;
    int freed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int b = 0; b < 30; ++b)
            giveBlockOwnRecord(landscape->file, landscape->geometry, 33 * b);
        state.ResumeTiming();
        freed = compactLandscape(*landscape).freed();
    }
    state.counters["freed"] = freed;
}

// A 32 x 32 map of 64 records, each named by 16 squares (the map repeats every 8 squares),
// on gentle slopes; the brush sits inside the square at (12, 12), so the frame reaches its
// record alone.
std::unique_ptr<Landscape> tiledLandscape(benchmark::State& state)
{
    LandscapeBuilder builder(64, 1, 1);
    for (int r = 0; r < 64; ++r)
        for (int k = 0; k < kCellsPerBlock; ++k)
            builder.block(r).cells[k].height = uint16_t(200 + (k % 17) * 3 + (k / 17) * 2 + r);
    for (int a = 0; a < kMapSide; ++a)
        for (int c = 0; c < kMapSide; ++c)
            builder.setMapEntry(a, c, (a % 8) * 8 + c % 8 + 1);
    const std::vector<uint8_t> bytes = builder.bytes();
    auto landscape = std::make_unique<Landscape>();
    auto image = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(image.get(), bytes.data(), bytes.size());
    std::string error;
    if (!landscape->file.loadFromBytes(std::move(image), bytes.size(), "tiled", error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    deriveLandscape(*landscape);
    buildLookupTables(landscape->tables);
    return landscape;
}

// range(0): 0 split mode, 1 linked editing. Raise, alternating in sign so the ground stays.
void BM_SharedRecordFrame(benchmark::State& state)
{
    const auto landscape = tiledLandscape(state);
    if (!landscape)
        return;
    const BlockGeometry& geometry = landscape->geometry;
    int block = -1;
    for (int b = 0; b < geometry.blockCount && block < 0; ++b)
        if (geometry.blockInfo[b].mapColumn == 12 && geometry.blockInfo[b].mapRow == 12)
            block = b;
    PickResult pick;
    pick.hitCount = 1;
    pick.hitBlocks[0] = block;
    for (int t = 0; t < kTrianglesPerBlock; ++t)
        if (geometry.blockTriangles[block][t].first == 8 + 17 * 8)
            pick.hitTriangles[0] = t;
    ToolSettings settings;
    settings.radius = 100.0f;
    for (float& sample : settings.profile.samples)
        sample = 1.0f;
    BrushFrame frame;
    frame.apply = true;
    frame.linked = state.range(0) != 0;
    static EditResult result;
    applyHeightTool(*landscape, settings, pick, frame, nullptr, result);  // split mode splits here
    int twins = 0;
    for (auto _ : state) {
        settings.strength = -settings.strength;
        applyHeightTool(*landscape, settings, pick, frame, nullptr, result);
        twins = result.linkedCount;
    }
    state.counters["linked blocks"] = twins;
    state.SetLabel(frame.linked ? "linked: the record of 16 squares" : "split: a record of its own");
}

BENCHMARK(BM_CopyLargeBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompactLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompactLargeInEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedRecordFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void printRatios(const RatioReporter& times)
{
    const double copy = times.seconds("BM_CopyLargeBytes");
    const double compact = times.seconds("BM_CompactLarge");
    const double inEditor = times.seconds("BM_CompactLargeInEditor");
    if (copy > 0.0 && compact > 0.0)
        std::printf("\nCompaction of large.lnd: %.2f ms (%.1f x copying its bytes; goal 50 ms)\n", compact * 1e3,
                    compact / copy);
    if (inEditor > 0.0)
        std::printf("Compaction in the editor, 30 squares merged back: %.2f ms (goal 50 ms)\n", inEditor * 1e3);
    const double split = times.seconds("BM_SharedRecordFrame/0");
    const double linked = times.seconds("BM_SharedRecordFrame/1");
    if (split > 0.0 && linked > 0.0)
        std::printf("Brush frame on a record of 16 squares: linked %.1f us, split %.1f us, %.2f x (goal 2 x)\n",
                    linked * 1e6, split * 1e6, linked / split);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(RatioReporter::Clock::processorUnlessManual);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
