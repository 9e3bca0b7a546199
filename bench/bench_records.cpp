// The record budget: compaction of large.lnd (225 records over 1,024 squares) against copying
// its bytes, and one height-brush frame with linked editing on a record that 16 squares name
// against the same frame in split mode (the square then has a record of its own): the tool's
// data work alone, and the whole editor frame drawn in an off-screen GL context. Ratios and the
// figures against their goals are printed after the table.
#include "BenchEditor.h"
#include "BenchLandscape.h"
#include "BenchReport.h"
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "landscape/Compaction.h"
#include "landscape/Landscape.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/RecordSplit.h"
#include "render/FrameSteps.h"
#include "tools/GroundUnderCursor.h"
#include "tools/HeightTool.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

const std::string kLarge = std::string(TELLURIX_BINARY_DIR) + "/large.lnd";

void BM_CopyLargeBytes(benchmark::State& state)
{
    const auto landscape = loadDerivedOrSkip(kLarge, state);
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
    const auto landscape = loadDerivedOrSkip(kLarge, state);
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
    const auto landscape = loadDerivedOrSkip(kLarge, state);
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
// on gentle slopes.
std::vector<uint8_t> tiledBytes()
{
    LandscapeBuilder builder(64, 1, 1);
    for (int r = 0; r < 64; ++r)
        for (int k = 0; k < kCellsPerBlock; ++k)
            builder.block(r).cells[k].height = uint16_t(200 + (k % 17) * 3 + (k / 17) * 2 + r);
    for (int a = 0; a < kMapSide; ++a)
        for (int c = 0; c < kMapSide; ++c)
            builder.setMapEntry(a, c, (a % 8) * 8 + c % 8 + 1);
    return builder.bytes();
}

bool loadBytes(LandscapeFile& file, const std::vector<uint8_t>& bytes, std::string& error)
{
    auto image = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(image.get(), bytes.data(), bytes.size());
    return file.loadFromBytes(std::move(image), bytes.size(), "tiled", error);
}

// The tiled map, derived; the brush sits inside the square at (12, 12), so a frame reaches its
// record alone.
std::unique_ptr<Landscape> tiledLandscape(benchmark::State& state)
{
    auto landscape = std::make_unique<Landscape>();
    std::string error;
    if (!loadBytes(landscape->file, tiledBytes(), error)) {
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

// A whole editor frame while the left button is held over the middle of square (12, 12) of the
// tiled map, with linked editing (range(0) 1: the record of 16 squares changes, and all of them
// are drawn from their arrays until the stroke ends) or without (0: the square has a record of
// its own after the first frame): the tool, the terrain, the overlay, GL finished. Raise,
// alternating in sign so the ground stays.
void BM_StrokeFrame(benchmark::State& state)
{
    constexpr int kWidth = 640, kHeight = 480;
    std::string error;
    auto editor = makeBenchEditor(kWidth, kHeight, error);
    if (!editor) {
        state.SkipWithError(error.c_str());
        return;
    }
    editor->cursorSource = [] { return CursorPoint{kWidth / 2, kHeight / 2}; };
    if (!loadBytes(editor->landscape.file, tiledBytes(), error) || !startUp(*editor, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The middle of square (12, 12) on the view axis: the view tilts about a point 100 units
    // behind the pan, so the pan's z is the point's height more than its distance along z.
    const BlockGeometry& geometry = editor->landscape.geometry;
    float middleHeight = 0.0f;
    for (int b = 0; b < geometry.blockCount; ++b)
        if (geometry.blockInfo[b].mapColumn == 12 && geometry.blockInfo[b].mapRow == 12)
            middleHeight = geometry.vertexPositions[b][8 + 17 * 8].y;
    editor->camera.panX = float(kBlockSpan) * 12.5f;
    editor->camera.panZ = float(kBlockSpan) * 12.5f + middleHeight + 100.0f;
    editor->tools.radius = 100.0f;
    editor->tools.linkedEditing = state.range(0) != 0;
    runFrame(*editor);
    const GroundPoint ground = groundUnderCursor(editor->landscape.geometry, editor->pick);
    if (!ground.onLandscape || ground.blockColumn != 12 || ground.blockRow != 12) {
        state.SkipWithError("the cursor is not over square (12, 12)");
        return;
    }
    editor->pointer.leftButton = true;
    runFrame(*editor);  // split mode splits here
    finishFrame();
    for (auto _ : state) {
        editor->tools.strength = -editor->tools.strength;
        const auto start = std::chrono::steady_clock::now();
        runFrame(*editor);
        finishFrame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["linked blocks"] = editor->lastEdit.linkedCount;
    state.counters["records"] = editor->landscape.file.blockRecordCount();
    editor->pointer.leftButton = false;
    runFrame(*editor);
    unload(*editor);
    state.SetLabel(editor->tools.linkedEditing ? "linked: the record of 16 squares" : "split: a record of its own");
}

BENCHMARK(BM_CopyLargeBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompactLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompactLargeInEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedRecordFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    const double splitFrame = times.seconds("BM_StrokeFrame/0/manual_time");
    const double linkedFrame = times.seconds("BM_StrokeFrame/1/manual_time");
    if (splitFrame > 0.0 && linkedFrame > 0.0)
        std::printf("Whole editor frame of that stroke: linked %.2f ms, split %.2f ms, %.2f x (goal 2 x)\n",
                    linkedFrame * 1e3, splitFrame * 1e3, linkedFrame / splitFrame);
}

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, printRatios, RatioReporter::Clock::processorUnlessManual);
}
