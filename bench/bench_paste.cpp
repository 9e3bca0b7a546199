// Copy and paste of ground: pasting a copy of 4 x 4 squares (65 x 65 samples) on large.lnd,
// turned by a quarter each time so every paste moves ground (heights, materials, seams, boxes
// and normals, linked as large.lnd's shared records need), as data only and recorded into the
// edit history as one step as the editor lays it; and whole editor frames on sample.lnd
// (off-screen GL) with the selection tool's paste preview of the same size under the cursor,
// against still frames of the raise brush in the same run. The figures follow the table.
#include "BenchEditor.h"
#include "BenchLandscape.h"
#include "BenchReport.h"
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "landscape/Landscape.h"
#include "platform/OffscreenGl.h"
#include "tools/EditHistory.h"
#include "tools/GroundCopy.h"

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const std::string kLandscape = TELLURIX_BINARY_DIR "/large.lnd";

// Map squares 8 ... 11 each way.
constexpr SampleRect kCopied{128, 128, 192, 192};

// Range 1: recorded into the edit history as one step.
void BM_PasteOnLarge(benchmark::State& state)
{
    const auto landscape = loadDerivedOrSkip(kLandscape, state);
    if (!landscape)
        return;
    std::string error;
    const GroundCopy copy = copyGround(*landscape, {kCopied, false});
    auto heights = std::make_unique<EditResult>();
    auto cells = std::make_unique<EditResult>();
    EditHistory history;
    const bool record = state.range(0) != 0;
    PastePlace place{.left = 256, .top = 256, .turn = {}, .mode = StampMode::Replace};
    for (auto _ : state) {
        place.turn.quarters = (place.turn.quarters + 1) % 4;
        if (record)
            history.beginStroke(landscape->file, landscape->geometry, "Paste ground");
        const bool made = applyPaste(*landscape, copy, place, true, record ? &history : nullptr, *heights, *cells, error);
        if (record)
            history.endStroke();
        if (!made || !heights->applied) {
            state.SkipWithError(made ? "the paste changed nothing" : error.c_str());
            break;
        }
    }
    state.counters["blocks"] = double(heights->areaChanged.size());
    state.counters["vertices"] = heights->cellsChanged;
    state.SetLabel(record ? "with the edit history" : "data only");
}

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// range 0: 0 a still frame of the raise brush, 1 a frame with the paste of 4 x 4 squares
// under the cursor (the preview recomputed and drawn). glFinish makes the frame's drawing count.
void BM_PasteFrame(benchmark::State& state)
{
    static std::unique_ptr<EditorState> editor = startBenchEditor(TELLURIX_BINARY_DIR "/sample.lnd", kWidth, kHeight);
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    const bool pasting = state.range(0) != 0;
    editor->tools.tool = pasting ? Tool::Select : Tool::RaiseLower;
    SelectionDraft& draft = editor->selection;
    draft.copy = copyGround(editor->landscape, {{0, 0, 64, 64}, false});
    draft.pasting = pasting ? Pasting::Copy : Pasting::None;
    for (auto _ : state) {
        // A turn each frame, as a moving paste recomputes its preview.
        draft.turn.quarters = (draft.turn.quarters + 1) % 4;
        runFrame(*editor);
        glFinish();
    }
    if (pasting && draft.marks.ghost.empty())
        state.SkipWithError("the paste showed no preview");
    draft.pasting = Pasting::None;
    state.SetLabel(pasting ? "paste preview of 4 x 4 squares" : "still raise brush");
}

BENCHMARK(BM_PasteFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PasteOnLarge)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void printFigures(const RatioReporter& times)
{
    std::printf("\n");
    const char* labels[] = {"paste laid, data only", "paste laid, recorded"};
    for (int record = 0; record < 2; ++record)
        if (const double paste = times.seconds("BM_PasteOnLarge/" + std::to_string(record)); paste > 0.0)
            std::printf("  %-28s %8.2f ms (goal 50), 4 x 4 squares on large.lnd\n", labels[record], paste * 1e3);
    printFrameAgainstStill(times, "BM_PasteFrame", "frame with a paste preview");
}

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, printFigures);
}
