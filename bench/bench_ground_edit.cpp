// One band range changed on large.lnd as the ground panel changes it, from the request to the
// frame that shows it (the textures of the blocks in view made again, the swatches, one frame
// drawn), against the full re-synthesis of every block texture that T makes. The rest of the
// stale textures follow while the editor rests and are timed apart.
#include "BenchEditor.h"
#include "BenchReport.h"

#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "app/GroundEdits.h"
#include "landscape/GroundSet.h"
#include "platform/OffscreenGl.h"
#include "render/Textures.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The editor loads this sample file, which must already be built in the binary directory.
const std::string kLargePath = TELLURIX_BINARY_DIR "/large.lnd";

std::unique_ptr<EditorState> editor;
// Filled once by startEditor and reported as a counter and in the summary.
int blocksInView = 0;
// Per-iteration averages written by the two benchmarks and read by main after they finish.
double editSeconds = 0.0, fullSeconds = 0.0, restSeconds = 0.0;

bool startEditor()
{
    std::string error;
    editor = makeBenchEditor(640, 480, error);
    if (!editor) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return false;
    }
    if (!editor->landscape.file.load(kLargePath, error) || !startUp(*editor, error)) {
        std::fprintf(stderr, "start-up failed: %s (build the sample data first)\n", error.c_str());
        return false;
    }
    // One frame is drawn before counting, so blockInView reflects the starting view.
    runFrame(*editor);
    for (int b = 0; b < editor->landscape.geometry.blockCount; ++b)
        blocksInView += editor->renderCache.blockInView[b] ? 1 : 0;
    return true;
}

void BM_BandRangeToFrame(benchmark::State& state)
{
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    int turn = 0;
    double seconds = 0.0, rest = 0.0;
    for (auto _ : state) {
        // Bands 0 ... 127 of grass (material 1) take image 2 alone, or image 3, in turn.
        GroundSet ground = groundOf(editor->landscape.file);
        for (int n = 0; n < 128; ++n)
            ground.materials[1].bands[n] = MaterialEntry{2 + turn % 2, 0, 255};
        ++turn;
        std::string error;
        // The clock starts after the edit is prepared, so only applying it and drawing the frame
        // are counted.
        const auto start = std::chrono::steady_clock::now();
        if (!applyGroundEdit(*editor, ground, "Ground: bands 0-127 of grass", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        runFrame(*editor);
        // glFinish waits until the GPU has finished the frame, so the time covers drawing and not
        // just queuing the commands.
        glFinish();
        const auto shown = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(shown - start).count();
        // Remakes stale textures until none remain. The next iteration then starts from a clean
        // cache, and this work is timed as rest apart from the time to the frame.
        while (remakeSomeStaleTextures(*editor, 0)) {
        }
        glFinish();
        rest += std::chrono::duration<double>(std::chrono::steady_clock::now() - shown).count();
    }
    // Averages per iteration, used both for the counters and for the summary printed by main.
    editSeconds = seconds / double(state.iterations());
    restSeconds = rest / double(state.iterations());
    state.counters["ms_to_frame"] = editSeconds * 1e3;
    state.counters["ms_rest_after"] = restSeconds * 1e3;
    state.counters["blocks_in_view"] = blocksInView;
}
BENCHMARK(BM_BandRangeToFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The key T: every block texture made again, then the terrain lists.
void BM_FullTextureRebuild(benchmark::State& state)
{
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        buildBlockTextures(editor->landscape.file, editor->landscape.geometry, editor->landscape.tables,
                           editor->renderCache.blockTextures, [] { platform::swapOffscreenGl(); });
        // The terrain lists are rebuilt after the textures, and then a frame is drawn, so the full
        // rebuild is timed up to a shown frame like the edit.
        editor->renderCache.buildTerrainLists(editor->landscape.geometry);
        runFrame(*editor);
        glFinish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    fullSeconds = seconds / double(state.iterations());
    state.counters["ms_to_frame"] = fullSeconds * 1e3;
}
BENCHMARK(BM_FullTextureRebuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const MachineLoad load;
    // Without a GL context or the loaded sample file the program stops, and no benchmark runs.
    if (!startEditor())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Printed only when both benchmarks ran. The ratio is the full rebuild's time divided by the
    // edit's.
    if (editSeconds > 0 && fullSeconds > 0)
        std::printf("\nOne band range of large.lnd changed, request to frame: %.0f ms with %d of %d blocks in view "
                    "(goal 300 ms); the full re-synthesis of T: %.0f ms (%.2f x); the other stale textures "
                    "then take %.0f ms of rests\n",
                    editSeconds * 1e3, blocksInView, editor->landscape.geometry.blockCount, fullSeconds * 1e3,
                    fullSeconds / editSeconds, restSeconds * 1e3);
    load.print();
    // The editor is destroyed here, before benchmark::Shutdown, rather than when static objects
    // are destroyed.
    editor.reset();
    benchmark::Shutdown();
    return 0;
}
