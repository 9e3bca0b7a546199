// Stroke frames against still frames of the same view on large.lnd: whole editor frames in an
// off-screen GL context, the cursor in the middle of the view, with the left button held (a
// raise that turns round each frame, so the ground stays) and without it, in the default view,
// with the whole map in view and in the overview, at 640 x 480 and 1200 x 900.
#include "BenchEditor.h"
#include "BenchReport.h"
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "app/Strokes.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

const std::string kLargePath = std::string(TELLURIX_BINARY_DIR) + "/large.lnd";
constexpr int kSizes[2][2] = {{640, 480}, {1200, 900}};
const char* const kViewNames[3] = {"default view", "whole map", "overview"};
// The whole 1,024-block map in view, as the benchmark mode shows it.
const Camera kWholeMap = {-9920.0f, 45.0f, 0.0f, 4352.0f, 4423.0f, {}};

std::unique_ptr<EditorState> editor;
Camera startCamera;

bool startEditor()
{
    std::string error;
    editor = makeBenchEditor(kSizes[1][0], kSizes[1][1], error);
    if (!editor) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return false;
    }
    if (!editor->landscape.file.load(kLargePath, error) || !startUp(*editor, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        editor.reset();
        return false;
    }
    startCamera = editor->camera;
    return true;
}

// Processor time of the whole process per frame (GL's renderer threads included), by size,
// view and stroke: on a machine that others share, wall time measures them as much as us.
double processorPerFrame[2][3][2] = {};

// range 0: the size; 1: the view; 2: 0 still, 1 stroke. glFinish makes the drawing count.
void BM_Frame(benchmark::State& state)
{
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    const int width = kSizes[state.range(0)][0], height = kSizes[state.range(0)][1];
    const int view = int(state.range(1));
    const bool stroke = state.range(2) == 1;
    editor->renderCache.window.resize(width, height);
    // A stroke sweeps the cursor to and fro across a tenth of the view, as a hand does; a still
    // frame keeps it in the middle.
    static int frame = 0;
    frame = 0;
    editor->cursorSource = [width, height, stroke] {
        const int sweep = stroke ? (frame % 40 < 20 ? frame % 20 : 20 - frame % 20) - 10 : 0;
        return CursorPoint{width / 2 + sweep * width / 200, height / 2};
    };
    editor->pointer.lastCursor = editor->readCursor();
    editor->camera = view == 1 ? kWholeMap : startCamera;
    editor->overview = view == 2;
    runFrame(*editor);
    editor->pointer.leftButton = stroke;
    ProcessClock clock;
    int changedBlocks = 0;
    for (auto _ : state) {
        ++frame;
        clock.start();
        editor->tools.strength = -editor->tools.strength;
        runFrame(*editor);
        glFinish();
        clock.stop();
        changedBlocks = std::max<int>(changedBlocks, int(std::count(editor->renderCache.terrainStale,
                                                                    editor->renderCache.terrainStale + kMaxBlocks, true)));
    }
    state.counters["changed_blocks"] = changedBlocks;
    const double processor = clock.processorSeconds() / double(state.iterations());
    processorPerFrame[state.range(0)][view][stroke ? 1 : 0] = processor;
    state.counters["process_cpu_ms"] = processor * 1e3;
    editor->pointer.leftButton = false;
    runFrame(*editor);
    if (stroke)
        undoStroke(*editor);
    state.SetLabel(std::to_string(width) + " x " + std::to_string(height) + ", " + kViewNames[view] +
                   (stroke ? ", stroke" : ", still"));
}
BENCHMARK(BM_Frame)->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1.0);

void printRatios(const RatioReporter& times)
{
    std::printf("\n  stroke frame / still frame of the same view (goal 1.3): wall time; processor time of the process\n");
    for (int size = 0; size < 2; ++size)
        for (int view = 0; view < 3; ++view) {
            const std::string name = "BM_Frame/" + std::to_string(size) + "/" + std::to_string(view) + "/";
            const double still = times.seconds(name + "0/min_time:1.000");
            const double stroke = times.seconds(name + "1/min_time:1.000");
            const double* processor = processorPerFrame[size][view];
            if (still > 0.0 && stroke > 0.0 && processor[0] > 0.0)
                std::printf("    %4d x %-4d %-13s still %7.2f ms, stroke %7.2f ms: %5.2f x; processor %7.2f ms, "
                            "%7.2f ms: %5.2f x\n",
                            kSizes[size][0], kSizes[size][1], kViewNames[view], still * 1e3, stroke * 1e3, stroke / still,
                            processor[0] * 1e3, processor[1] * 1e3, processor[1] / processor[0]);
        }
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
    const MachineLoad load;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    load.print();
    editor.reset();
    benchmark::Shutdown();
    return 0;
}
