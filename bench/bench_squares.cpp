// The squares tool on large.lnd (every square of the map): a square in the middle taken off
// and added again, alternately, as data alone (the image made, loaded, the blocks built again) and as a
// whole editor frame in an off-screen GL context (GL objects made again, the textures in view
// synthesised, the frame drawn), against a frame with nothing changed; and the memory one step
// of the edit history holds. Ratios are printed after the table.
#include "BenchEditor.h"
#include "BenchLandscape.h"
#include "BenchReport.h"
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "app/SquaresTool.h"
#include "app/Strokes.h"
#include "landscape/Landscape.h"
#include "render/FrameSteps.h"
#include "tools/EditHistory.h"
#include "tools/SquareEdit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

const std::string kLarge = std::string(TELLURIX_BINARY_DIR) + "/large.lnd";
// In the middle of the full map: taken off, it leaves a hole that takes it back.
constexpr MapSquare kMiddle = {16, 16};

void BM_SquareChangeData(benchmark::State& state)
{
    const auto landscape = loadDerivedOrSkip(kLarge, state);
    if (!landscape)
        return;
    EditHistory history;
    bool add = false;
    for (auto _ : state) {
        history.beginStroke(landscape->file, landscape->geometry, "Squares");
        const SquareEditResult result = changeSquare(*landscape, kMiddle, add ? SquareAction::Add : SquareAction::Remove,
                                                     {}, "large.lnd", &history);
        history.endStroke();
        if (!result.applied) {
            state.SkipWithError(result.refusal.c_str());
            return;
        }
        add = !add;
    }
    // One step's memory: the image before, and after its first undo the image after too.
    history.clear();
    history.beginStroke(landscape->file, landscape->geometry, "Squares");
    changeSquare(*landscape, kMiddle, add ? SquareAction::Add : SquareAction::Remove, {}, "large.lnd", &history);
    history.endStroke();
    state.counters["step KB"] = double(history.memoryUsed()) / 1024.0;
    RestoredBlocks restored;
    history.undo(landscape->file, landscape->geometry, restored);
    state.counters["undone step KB"] = double(history.memoryUsed()) / 1024.0;
}

// range(0): 0 a frame with nothing changed, 1 a square added or taken off before the frame.
void BM_SquareChangeFrame(benchmark::State& state)
{
    constexpr int kWidth = 640, kHeight = 480;
    std::string error;
    auto editor = makeBenchEditor(kWidth, kHeight, error);
    if (!editor) {
        state.SkipWithError(error.c_str());
        return;
    }
    editor->cursorSource = [] { return CursorPoint{kWidth / 2, kHeight / 2}; };
    if (!editor->landscape.file.load(kLarge, error) || !startUp(*editor, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    editor->camera.distance = -3000.0f;
    editor->camera.panX = float(kBlockSpan) * 16.5f;
    editor->camera.panZ = float(kBlockSpan) * 16.5f;
    editor->tools.tool = Tool::Squares;
    runFrame(*editor);
    makeDeferredTextures(*editor, 60.0);
    finishFrame();
    const bool change = state.range(0) != 0;
    bool add = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (change) {
            changeSquareInEditor(*editor, kMiddle, add ? SquareAction::Add : SquareAction::Remove);
            endStroke(*editor);
            add = !add;
        }
        runFrame(*editor);
        finishFrame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["blocks"] = editor->landscape.geometry.blockCount;
    unload(*editor);
    state.SetLabel(change ? "a square added or taken off, then the frame" : "the frame alone");
}

}  // namespace

BENCHMARK(BM_SquareChangeData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquareChangeFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void printRatios(const RatioReporter& times)
{
    const double data = times.seconds("BM_SquareChangeData");
    const double still = times.seconds("BM_SquareChangeFrame/0/manual_time");
    const double changed = times.seconds("BM_SquareChangeFrame/1/manual_time");
    if (data > 0.0)
        std::printf("\nA square taken off or added on large.lnd, data alone: %.1f ms\n", data * 1e3);
    if (still > 0.0 && changed > 0.0)
        std::printf("The frame with the change: %.1f ms against %.1f ms for a frame alone (%.1f x)\n", changed * 1e3,
                    still * 1e3, changed / still);
}

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, printRatios, RatioReporter::Clock::processorUnlessManual);
}
