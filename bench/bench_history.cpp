// The edit history on a 12 x 12 landscape: undo and redo of a stroke over 9 and over 100
// blocks, and a stroke's brush frames with and without recording. Recording is measured
// against the brush's own work on the data (heights, boxes, normals of the focus set) in the
// same run; ratios follow the table. Then, in an editor on large.lnd with an offscreen GL
// context: a whole-map rules pass, what it adds to the history, the peak resident memory
// beside the loaded editor's, and the time of its undo and redo (textures made again and lists
// compiled included).
#include "BenchEditor.h"
#include "BenchReport.h"
#include "platform/ProcessMemory.h"
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "app/Strokes.h"
#include "landscape/Landscape.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/MaterialRules.h"
#include "tools/EditHistory.h"
#include "tools/HeightTool.h"
#include "tools/MaterialRulesTool.h"
#include "tools/Mirror.h"
#include "tools/TexturePaint.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kSide = 12;  // map squares per side, each with a record of its own

Landscape* scene = nullptr;

bool loadScene(Landscape& s)
{
    LandscapeBuilder builder(kSide * kSide, 1, 0);
    std::mt19937 random(11);
    for (int r = 0; r < kSide * kSide; ++r) {
        const int base = int(random() % 1500);
        for (int k = 0; k < kCellsPerBlock; ++k) {
            CellRecord& cell = builder.block(r).cells[k];
            cell.height = uint16_t(base + random() % 60);
            cell.attributes = uint16_t(random() & (1 | kDiagonalBit));
        }
    }
    for (int a = 0; a < kSide; ++a)
        for (int c = 0; c < kSide; ++c)
            builder.setMapEntry(a, c, a * kSide + c + 1);
    const std::vector<uint8_t> bytes = builder.bytes();
    auto image = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(image.get(), bytes.data(), bytes.size());
    std::string error;
    if (!s.file.loadFromBytes(std::move(image), bytes.size(), "generated", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    deriveLandscape(s);
    return true;
}

int blockAt(int column, int row)
{
    for (int b = 0; b < scene->geometry.blockCount; ++b)
        if (scene->geometry.blockInfo[b].mapColumn == column && scene->geometry.blockInfo[b].mapRow == row)
            return b;
    return -1;
}

const float kProfile[10] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};

// One held frame of the largest brush centred on the middle vertex of `block`, telling
// `history` (when given) before it changes a block, as the editor's frames do.
void brushFrame(int block, float strength, EditHistory* history)
{
    static EditResult result;
    const BlockGeometry& g = scene->geometry;
    constexpr int kMiddle = 8 + kCellsPerSide * 8;
    PickResult pick;
    pick.hitCount = 1;
    pick.hitBlocks[0] = block;
    for (int t = 0; t < g.trianglesPerBlock; ++t) {
        if (g.blockTriangles[block][t].first == kMiddle) {
            pick.hitTriangles[0] = t;
            break;
        }
    }
    ToolSettings settings;
    settings.radius = 250.0f;
    settings.strength = strength;
    std::copy(kProfile, kProfile + 10, settings.profile.samples);
    BrushFrame frame;
    frame.apply = true;
    result.clear();
    applyHeightTool(*scene, settings, pick, frame, history, result);
}

// A stroke over 9 blocks (one frame in the middle of the map) or over 100 (frames on the
// 8 x 8 blocks whose focus sets cover 10 x 10).
void recordStroke(EditHistory& history, int blocks)
{
    history.beginStroke(scene->file, scene->geometry, "Raise ground");
    if (blocks == 9) {
        brushFrame(blockAt(5, 5), 3.0f, &history);
    } else {
        for (int a = 2; a <= 9; ++a)
            for (int c = 2; c <= 9; ++c)
                brushFrame(blockAt(a, c), 3.0f, &history);
    }
    history.endStroke();
}

// range(0): blocks in the stroke; range(1): 0 undo, 1 redo. Only the measured step is timed.
void BM_UndoRedo(benchmark::State& state)
{
    EditHistory history;
    recordStroke(history, int(state.range(0)));
    const bool redo = state.range(1) != 0;
    RestoredBlocks restored;
    for (auto _ : state) {
        if (redo)
            history.undo(scene->file, scene->geometry, restored);
        const auto start = std::chrono::steady_clock::now();
        if (redo)
            history.redo(scene->file, scene->geometry, restored);
        else
            history.undo(scene->file, scene->geometry, restored);
        const auto end = std::chrono::steady_clock::now();
        if (!redo)
            history.redo(scene->file, scene->geometry, restored);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["blocks"] = double(restored.blocks.size());
    state.SetLabel(redo ? "redo" : "undo");
    history.undo(scene->file, scene->geometry, restored);
}

// What recording costs a stroke over nine blocks apart from the brush: the copies on first
// touch, the copies and comparison at the end, storing the entry and, when the history is
// full, dropping the oldest.
void BM_RecordStroke(benchmark::State& state)
{
    const int block = blockAt(5, 5);
    int slots[kFocusSlots];
    focusSet(scene->geometry, block, slots);
    EditHistory history(std::size_t(16) << 20);
    for (auto _ : state) {
        history.beginStroke(scene->file, scene->geometry, "Raise ground");
        for (const int c : slots)
            history.beforeBlockChange(c);
        scene->geometry.vertexPositions[block][0].y += 1.0f;  // so that the stroke is kept
        history.endStroke();
    }
    state.counters["entries kept"] = double(history.entryCount());
}

// One frame in the middle of a stroke, every block already copied: what recording adds to
// each frame after the first.
void BM_FrameInStroke(benchmark::State& state)
{
    const bool recording = state.range(0) != 0;
    const int block = blockAt(5, 5);
    EditHistory history;
    history.beginStroke(scene->file, scene->geometry, "Raise ground");
    float strength = 1.0f;
    for (auto _ : state) {
        brushFrame(block, strength, recording ? &history : nullptr);
        strength = -strength;
    }
    history.clear();
    state.SetLabel(recording ? "recording" : "without history");
}

BENCHMARK(BM_UndoRedo)->ArgsProduct({{9, 100}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordStroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameInStroke)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Printed after the table.
void printRatios(const RatioReporter& times)
{
    std::printf("\nLandscape: generated, %d blocks.\n", scene->geometry.blockCount);
    for (const int blocks : {9, 100})
        for (const int redo : {0, 1})
            if (const double t = times.seconds("BM_UndoRedo/" + std::to_string(blocks) + "/" +
                                               std::to_string(redo) + "/manual_time");
                t > 0)
                std::printf("  %s of a %3d-block stroke %9.1f us%s\n", redo ? "redo" : "undo", blocks, t * 1e6,
                            blocks == 9 ? " (goal 1000)" : "");
    const double frame = times.seconds("BM_FrameInStroke/0");
    const double inStroke = times.seconds("BM_FrameInStroke/1");
    const double stroke = times.seconds("BM_RecordStroke");
    if (frame > 0 && inStroke > 0)
        std::printf("  brush frame on 9 blocks %9.1f us without history, %9.1f us within a recorded stroke\n",
                    frame * 1e6, inStroke * 1e6);
    if (frame > 0 && stroke > 0)
        for (const int frames : {1, 10, 60})
            std::printf("  recording a stroke of %2d frames adds %6.2f us per frame = %5.1f %% of the brush's "
                        "work (goal 5 %%)\n",
                        frames, stroke / frames * 1e6, 100.0 * stroke / frames / frame);
}

// Starts the resident peak (VmHWM) again from what is resident now.
bool resetResidentPeak()
{
    std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear)
        return false;
    const bool written = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && written;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 300 steps on large.lnd after the pass, as the editor ends them: raise, lower and smooth
// strokes of a few frames, painting, and every 50th step another whole-map rules pass. Says
// how many stay undoable and what the history holds.
void mixedSteps(EditorState& editor, const MaterialRules& rules)
{
    Landscape& landscape = editor.landscape;
    MaterialRules swapped;
    std::string error;
    if (!parseMaterialRules("3 height 0 400\n1\n", "rules", landscape.file.header->materialCount, swapped, error))
        return;
    std::mt19937 random(5);
    auto result = std::make_unique<EditResult>();
    constexpr int kSteps = 300;
    const auto start = std::chrono::steady_clock::now();
    const std::size_t depthBefore = editor.history.undoDepth();
    int changing = 0;  // steps that changed the ground and so made an entry
    for (int step = 0; step < kSteps; ++step) {
        const uint64_t revision = editor.history.revision();
        editor.history.beginStroke(landscape.file, landscape.geometry, "step");
        if (step % 50 == 49) {
            applyRulesToLandscape(landscape, step % 100 == 49 ? swapped : rules, SharedSquares::Link,
                                  &editor.history, *result);
            editor.renderCache.followEdit(landscape, editor.tools.material, *result);
        } else {
            PickResult pick;
            if (!pickAtSample(landscape.geometry, {int(random() % 513), int(random() % 513)}, pick)) {
                endStroke(editor);
                continue;
            }
            ToolSettings settings;
            settings.tool = step % 4 == 3 ? Tool::Paint : step % 4 == 2 ? Tool::Smooth : Tool::RaiseLower;
            settings.radius = 40.0f + float(random() % 120);
            settings.strength = step % 2 ? 3.0f : -3.0f;
            settings.material = uint8_t(random() % 4);
            std::copy(kProfile, kProfile + 10, settings.profile.samples);
            BrushFrame frame;
            frame.apply = true;
            frame.linked = true;
            for (int f = 0; f < 3; ++f) {
                result->clear();
                if (settings.tool == Tool::Paint)
                    applyTextureBrush(landscape, settings, pick, frame, &editor.history, *result);
                else
                    applyHeightTool(landscape, settings, pick, frame, &editor.history, *result);
                editor.renderCache.followEdit(landscape, editor.tools.material, *result);
            }
        }
        endStroke(editor);
        changing += editor.history.revision() != revision ? 1 : 0;
    }
    const double seconds = secondsSince(start);
    std::printf("\n%d mixed steps after the pass (one in 50 a whole-map rules pass), %d of them changing the "
                "ground: %zu undoable, history %.1f of %.0f MiB, %.1f ms a step\n",
                kSteps, changing, editor.history.undoDepth() - depthBefore,
                double(editor.history.memoryUsed()) / 1048576.0,
                double(editor.history.memoryLimit()) / 1048576.0, seconds / kSteps * 1e3);
}

// The whole-map rules pass on large.lnd, linked (the map has no records to give), as Shift+R
// makes it; then undo and redo of it three times each.
void wholeMapStep()
{
    std::string error;
    auto editor = makeBenchEditor(640, 480, error);
    if (!editor) {
        std::printf("\nWhole-map step: no GL context (%s)\n", error.c_str());
        return;
    }
    if (!editor->landscape.file.load(TELLURIX_BINARY_DIR "/large.lnd", error) || !startUp(*editor, error)) {
        std::printf("\nWhole-map step: large.lnd not started (%s)\n", error.c_str());
        return;
    }
    runFrame(*editor);
    glFinish();
    const bool peakFromNow = resetResidentPeak();
    const long floorKiB = platform::processStatusKiB("VmRSS");

    MaterialRules rules;
    Landscape& landscape = editor->landscape;
    if (!parseMaterialRules("1 height 0 400\n3\n", "rules", landscape.file.header->materialCount, rules, error)) {
        std::printf("\nWhole-map step: %s\n", error.c_str());
        return;
    }
    auto result = std::make_unique<EditResult>();
    const auto passStart = std::chrono::steady_clock::now();
    editor->history.beginStroke(landscape.file, landscape.geometry, "Rules over the landscape");
    applyRulesToLandscape(landscape, rules, SharedSquares::Link, &editor->history, *result);
    editor->renderCache.followEdit(landscape, editor->tools.material, *result);
    endStroke(*editor);
    glFinish();
    const double passSeconds = secondsSince(passStart);
    const std::size_t historyBytes = editor->history.memoryUsed();
    const long passPeakKiB = platform::processStatusKiB("VmHWM");

    double undoSeconds = 0.0, redoSeconds = 0.0;
    int blocks = 0;
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        undoStroke(*editor, &blocks);
        glFinish();
        undoSeconds += secondsSince(start);
        start = std::chrono::steady_clock::now();
        redoStroke(*editor);
        glFinish();
        redoSeconds += secondsSince(start);
    }
    const long peakKiB = platform::processStatusKiB("VmHWM");
    mixedSteps(*editor, rules);
    std::printf("\nWhole-map rules pass on large.lnd (%d blocks, %d cells changed, %d blocks restored by undo)\n",
                landscape.geometry.blockCount, result->cellsChanged, blocks);
    std::printf("  the pass, with its texture refresh        %8.1f ms\n", passSeconds * 1e3);
    std::printf("  history after the pass                    %8.2f MiB (goal 16)\n", double(historyBytes) / 1048576.0);
    std::printf("  history after the undos and redos         %8.2f MiB\n",
                double(editor->history.memoryUsed()) / 1048576.0);
    std::printf("  undo                                      %8.1f ms (goal 500)\n", undoSeconds / kRounds * 1e3);
    std::printf("  redo                                      %8.1f ms (goal 500)\n", redoSeconds / kRounds * 1e3);
    if (peakFromNow && floorKiB > 0)
        std::printf("  resident: loaded %.1f MiB, peak through the pass %.1f MiB (%.2f x), through undo and redo "
                    "%.1f MiB (%.2f x; goal 1.3 x)\n",
                    floorKiB / 1024.0, passPeakKiB / 1024.0, double(passPeakKiB) / double(floorKiB),
                    peakKiB / 1024.0, double(peakKiB) / double(floorKiB));
    unload(*editor);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto s = std::make_unique<Landscape>();
    scene = s.get();
    if (!loadScene(*s))
        return 1;
    RatioReporter reporter(RatioReporter::Clock::processorUnlessManual);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    wholeMapStep();
    benchmark::Shutdown();
    return 0;
}
