// The road along a curve: committing a road of 12 points zigzagging across 3 x 3 squares of
// large.lnd (its heights, paint, seams, boxes and normals, linked as large.lnd's shared
// records need, and recorded into the edit history as one step, as the editor commits it),
// the same as data only, the preview's work while a point is dragged (the curve and the bed
// along it), and whole editor frames on sample.lnd (off-screen GL) while a point of a 12-point
// road is dragged, against still frames of the raise brush in the same run. The figures follow
// the table.
#include "BenchEditor.h"
#include "BenchLandscape.h"
#include "BenchReport.h"
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "landscape/Landscape.h"
#include "platform/OffscreenGl.h"
#include "tools/EditHistory.h"
#include "tools/Road.h"

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const std::string kLandscape = TELLURIX_BINARY_DIR "/large.lnd";

// 12 points across map squares 14 ... 16 each way (samples 224 ... 272), zigzagging; `turn`
// mirrors the zigzag so that every commit moves ground.
RoadPlan zigzag(bool turn)
{
    RoadPlan plan;
    for (int k = 0; k < 12; ++k)
        plan.points.push_back({226.0f + 4.0f * float(k), (k % 2 == 0) == turn ? 230.0f : 266.0f});
    plan.width = 6.0f;
    plan.gradeDegrees = 8.0f;
    plan.material = 2;
    plan.linked = true;
    return plan;
}

// Range 1: recorded into the edit history as one step.
void BM_RoadCommit(benchmark::State& state)
{
    const auto landscape = loadDerivedOrSkip(kLandscape, state);
    if (!landscape)
        return;
    auto heights = std::make_unique<EditResult>();
    auto cells = std::make_unique<EditResult>();
    EditHistory history;
    const bool record = state.range(0) != 0;
    bool turn = false;
    for (auto _ : state) {
        if (record)
            history.beginStroke(landscape->file, landscape->geometry, "Road");
        applyRoad(*landscape, zigzag(turn), record ? &history : nullptr, *heights, *cells);
        if (record)
            history.endStroke();
        turn = !turn;
        if (!heights->applied) {
            state.SkipWithError("the road changed nothing");
            break;
        }
    }
    state.counters["vertices"] = heights->cellsChanged;
    state.counters["painted"] = cells->cellsChanged;
    state.SetLabel(record ? "with the edit history" : "data only");
}

// What a frame of dragging a point recomputes: the curve and its bed.
void BM_RoadPreview(benchmark::State& state)
{
    const auto landscape = loadDerivedOrSkip(kLandscape, state);
    if (!landscape)
        return;
    RoadPlan plan = zigzag(false);
    int frame = 0;
    for (auto _ : state) {
        plan.points[5].x = 246.0f + float(frame++ % 8);
        const RoadPath path = roadPath(landscape->geometry, plan);
        benchmark::DoNotOptimize(path.bed.data());
    }
}

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// range 0: 0 a still frame of the raise brush, 1 a frame dragging point 6 of a 12-point road
// (the preview recomputed and drawn). glFinish makes the frame's drawing count.
void BM_RoadFrame(benchmark::State& state)
{
    static std::unique_ptr<EditorState> editor = startBenchEditor(TELLURIX_BINARY_DIR "/sample.lnd", kWidth, kHeight);
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    const bool road = state.range(0) != 0;
    editor->tools.tool = road ? Tool::Road : Tool::RaiseLower;
    editor->roadDraft = RoadDraft{};
    if (road) {
        for (int k = 0; k < 12; ++k)
            editor->roadDraft.points.push_back({226.0f + 4.0f * float(k), k % 2 == 0 ? 230.0f : 266.0f});
        editor->roadDraft.dragging = 5;
        editor->roadDraft.buttonWasDown = true;
    }
    editor->pointer.leftButton = road;
    for (auto _ : state) {
        runFrame(*editor);
        glFinish();
    }
    editor->pointer.leftButton = false;
    editor->roadDraft = RoadDraft{};
    state.SetLabel(road ? "dragging a road point" : "still raise brush");
}

BENCHMARK(BM_RoadFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoadCommit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadPreview)->Unit(benchmark::kMillisecond);

void printFigures(const RatioReporter& times)
{
    std::printf("\n");
    const char* labels[] = {"road committed, data only", "road committed, recorded"};
    for (int record = 0; record < 2; ++record)
        if (const double commit = times.seconds("BM_RoadCommit/" + std::to_string(record)); commit > 0.0)
            std::printf("  %-28s %8.2f ms (goal 50), 12 points over 3 x 3 squares of large.lnd\n", labels[record],
                        commit * 1e3);
    if (const double preview = times.seconds("BM_RoadPreview"); preview > 0.0)
        std::printf("  %-28s %8.3f ms a frame, %.1f %% of a 60 Hz frame\n", "road preview while dragging",
                    preview * 1e3, preview * 1e3 / (1000.0 / 60.0) * 100.0);
    printFrameAgainstStill(times, "BM_RoadFrame", "frame dragging a road point");
}

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, printFigures);
}
