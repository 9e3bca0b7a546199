// Stroke frames on sample.lnd: whole editor frames (pick, tool, terrain, overlay, readouts) in
// an off-screen GL context with the left button held, and the tool's part alone without GL.
// Each measures the erosion brush, a stroke mirrored by a half turn and a raise at the largest
// radius the keys allow (four blocks) against a raise frame at the default radius in the same
// run; still frames (the button up: the brush only shown) compare the two radii too. Ratios
// follow the table.
#include "BenchEditor.h"
#include "BenchReport.h"
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "app/Strokes.h"
#include "landscape/Landscape.h"
#include "platform/OffscreenGl.h"
#include "tools/ErosionBrush.h"
#include "tools/HeightTool.h"
#include "tools/FocusSet.h"
#include "tools/Mirror.h"
#include "tools/ToolFrame.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

const std::string kSamplePath = std::string(TELLURIX_BINARY_DIR) + "/sample.lnd";
constexpr int kWidth = 640;
constexpr int kHeight = 480;

enum Stroke { kRaise, kErode, kRaiseMirrored, kRaiseLargest };

const char* strokeName(int stroke)
{
    return stroke == kRaise ? "raise" : stroke == kErode ? "erode" : stroke == kRaiseMirrored
        ? "raise, mirrored by a half turn" : "raise at the largest radius";
}

constexpr float kDefaultRadius = 53.0f;
constexpr float kMaxRadius = kLargestBrushRadius;  // the largest the radius keys give

std::unique_ptr<EditorState> editor;

// The editor on the sample after its start-up, the cursor in the middle of the view, over the
// island's hills; null after a failure, which is printed.
bool startEditor()
{
    editor = startBenchEditor(kSamplePath.c_str(), kWidth, kHeight);
    return editor != nullptr;
}

void chooseStroke(EditorState& state, int stroke)
{
    state.tools.tool = stroke == kErode ? Tool::Erode : Tool::RaiseLower;
    state.mirror.mode = stroke == kRaiseMirrored ? MirrorMode::Point : MirrorMode::Off;
    state.tools.radius = stroke == kRaiseLargest ? kMaxRadius : kDefaultRadius;
}

// range 0: the stroke. Whole frames with the left button held, one stroke per run; the raise
// turns round each frame, so the ground stays. glFinish makes the frame's drawing count.
void BM_EditorFrame(benchmark::State& state)
{
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    chooseStroke(*editor, int(state.range(0)));
    editor->pointer.leftButton = true;
    for (auto _ : state) {
        editor->tools.strength = -editor->tools.strength;
        runFrame(*editor);
        glFinish();
    }
    editor->pointer.leftButton = false;
    runFrame(*editor);
    undoStroke(*editor);
    state.SetLabel(strokeName(int(state.range(0))));
}

// range 0: 0 for the default radius, 1 for the largest. Whole frames with the button up: the
// brush's footprint and outline are found and drawn, nothing changes.
void BM_StillFrame(benchmark::State& state)
{
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    chooseStroke(*editor, state.range(0) == 1 ? kRaiseLargest : kRaise);
    editor->pointer.leftButton = false;
    for (auto _ : state) {
        runFrame(*editor);
        glFinish();
    }
    state.SetLabel(state.range(0) == 1 ? "still, largest radius" : "still, default radius");
}

// range 0: the stroke. The tool's part of a frame alone, at the pick the editor made: the
// brush, and for the mirrored stroke its copy at the mirrored place, found as the frame does.
void BM_ToolFrame(benchmark::State& state)
{
    if (!editor || editor->pick.hitCount == 0) {
        state.SkipWithError("no pick");
        return;
    }
    Landscape& landscape = editor->landscape;
    ToolSettings tools = editor->tools;
    tools.tool = state.range(0) == kErode ? Tool::Erode : Tool::RaiseLower;
    tools.radius = state.range(0) == kRaiseLargest ? kMaxRadius : kDefaultRadius;
    const PickResult pick = editor->pick;
    BrushFrame frame;
    frame.apply = true;
    static EditResult result, copies[kMaxMirrorCopies];
    const MaterialRules rules;
    for (auto _ : state) {
        tools.strength = -tools.strength;
        if (tools.tool == Tool::Erode) {
            applyErosionBrush(landscape, tools, pick, frame, nullptr, result);
            continue;
        }
        // The frame driver's own call: the mirrored stroke goes through the brush edit path.
        MirrorResults images{copies, 0};
        const MirrorMode mirror = state.range(0) == kRaiseMirrored ? MirrorMode::Point : MirrorMode::Off;
        applyToolFrame(landscape, tools, rules, mirror, pick, frame, nullptr, result, images);
    }
    state.SetLabel(strokeName(int(state.range(0))));
}

BENCHMARK(BM_EditorFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToolFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void printRatios(const RatioReporter& times)
{
    std::printf("\n");
    for (const char* part : {"BM_EditorFrame", "BM_ToolFrame"}) {
        const std::string name = part;
        const double raise = times.seconds(name + "/0");
        const double erode = times.seconds(name + "/1");
        const double mirrored = times.seconds(name + "/2");
        const double largest = times.seconds(name + "/3");
        if (raise <= 0.0)
            continue;
        const char* what = name == "BM_EditorFrame" ? "whole frame" : "tool alone";
        std::printf("  %-12s raise %8.1f us; erosion brush %5.2f x (goal 3); half-turn mirrored raise %5.2f x (goal 2.2)\n",
                    what, raise * 1e6, erode / raise, mirrored / raise);
        std::printf("  %-12s raise at radius %.0f: %8.1f us, %5.2f x the default radius\n", what,
                    double(kMaxRadius), largest * 1e6, largest / raise);
    }
    const double still = times.seconds("BM_StillFrame/0");
    const double stillLargest = times.seconds("BM_StillFrame/1");
    if (still > 0.0)
        std::printf("  %-12s default radius %8.1f us; radius %.0f: %8.1f us, %5.2f x\n", "still frame", still * 1e6,
                    double(kMaxRadius), stillLargest * 1e6, stillLargest / still);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!startEditor())
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    unload(*editor);
    return 0;
}
