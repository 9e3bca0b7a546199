// Figures for the landscape textures on the 1,024-block landscape: the synthesis of every
// block texture against a memset of the same bytes and against the texel-by-texel rule, and
// start-up to the first frame against the bare GL upload and list compile it contains.
#include "../tests/support/TextureReference.h"
#include "BenchReport.h"

#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LookupTables.h"
#include "landscape/WorkerPool.h"
#include "platform/OffscreenGl.h"
#include "render/TerrainLists.h"
#include "render/TextureSynthesis.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kLargePath = TELLURIX_BINARY_DIR "/large.lnd";
constexpr double kTexelsPerBlock = 65536.0;

// A 1,024-block landscape with random content, for when the sample data is not built.
std::vector<uint8_t> randomLargeLandscape()
{
    std::mt19937 rng(1024);
    LandscapeBuilder builder(255, 8, 10);
    for (int i = 0; i < 10; ++i)
        for (uint16_t& texel : builder.texture(i).texels)
            texel = uint16_t(rng());
    for (int m = 0; m < 8; ++m)
        for (int n = 0; n < kBandCount; ++n)
            builder.material(m).bands[n] = {int32_t(rng() % 10), int32_t(rng() % 10), int32_t(n)};
    for (int t = 0; t < 65536; ++t)
        builder.trailingMapA()[t] = uint8_t(rng() % 32);
    for (int r = 0; r < 255; ++r) {
        for (CellRecord& cell : builder.block(r).cells) {
            cell.height = uint16_t(rng() % 1200);
            cell.attributes = uint16_t(rng() % 8);
        }
    }
    for (int a = 0; a < kMapSide; ++a)
        for (int c = 0; c < kMapSide; ++c)
            builder.setMapEntry(a, c, 1 + (a * kMapSide + c) % 255);
    return builder.bytes();
}

struct Landscape {
    LandscapeFile file;
    std::unique_ptr<BlockGeometry> geometry = std::make_unique<BlockGeometry>();
    LookupTables tables;
    std::vector<const BlockRecord*> records;  // record of block b, from its map entry
    bool fromSample = false;
};

const Landscape& landscape()
{
    static const std::unique_ptr<Landscape> land = [] {
        auto l = std::make_unique<Landscape>();
        std::string error;
        l->fromSample = l->file.load(kLargePath, error);
        if (!l->fromSample) {
            std::vector<uint8_t> bytes = randomLargeLandscape();
            auto image = std::make_unique<uint8_t[]>(bytes.size());
            std::memcpy(image.get(), bytes.data(), bytes.size());
            if (!l->file.loadFromBytes(std::move(image), bytes.size(), "random.lnd", error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                std::abort();
            }
        }
        buildBlocks(l->file, *l->geometry);
        buildLookupTables(l->tables);
        for (int x = 0; x < kMapSide; ++x)
            for (int z = 0; z < kMapSide; ++z)
                if (const int entry = l->file.header->blockMap[x + kMapSide * z])
                    l->records.push_back(&l->file.blockRecords[entry - 1]);
        return l;
    }();
    return *land;
}

// Baselines measured earlier in the same run.
double memsetNsPerTexel = 0.0;
double referenceNsPerTexel = 0.0;
double bareStartUpSeconds = 0.0;

double nsPerTexel(double seconds, double texels) { return seconds * 1e9 / texels; }

// CPU time of this thread: the synthesis figures are single-threaded work, and on a shared
// machine wall time would mostly measure the neighbours.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_MemsetOfAllBlockTextures(benchmark::State& state)
{
    const Landscape& land = landscape();
    std::vector<uint8_t> image(kBlockTextureBytes);
    const int blocks = land.geometry->blockCount;
    double seconds = 0.0;
    for (auto _ : state) {
        const double start = threadSeconds();
        for (int b = 0; b < blocks; ++b) {
            std::memset(image.data(), b, image.size());
            benchmark::DoNotOptimize(image.data());
            benchmark::ClobberMemory();
        }
        seconds += threadSeconds() - start;
    }
    memsetNsPerTexel = nsPerTexel(seconds, kTexelsPerBlock * blocks * double(state.iterations()));
    state.counters["ns_per_texel"] = memsetNsPerTexel;
    state.counters["blocks"] = blocks;
    state.SetLabel(land.fromSample ? "large.lnd" : "random 1024-block landscape (large.lnd not built)");
}
BENCHMARK(BM_MemsetOfAllBlockTextures)->Unit(benchmark::kMillisecond);

void BM_ReferenceSynthesisOfAllBlocks(benchmark::State& state)
{
    const Landscape& land = landscape();
    std::vector<uint8_t> image(kBlockTextureBytes);
    const int blocks = land.geometry->blockCount;
    double seconds = 0.0;
    for (auto _ : state) {
        const double start = threadSeconds();
        for (int b = 0; b < blocks; ++b) {
            reference::synthesizeBlockTexture(land.file, *land.geometry, land.tables, b, *land.records[b],
                                              image.data());
            benchmark::DoNotOptimize(image.data());
        }
        seconds += threadSeconds() - start;
    }
    referenceNsPerTexel = nsPerTexel(seconds, kTexelsPerBlock * blocks * double(state.iterations()));
    state.counters["ns_per_texel"] = referenceNsPerTexel;
    state.counters["x_memset"] = referenceNsPerTexel / memsetNsPerTexel;
}
BENCHMARK(BM_ReferenceSynthesisOfAllBlocks)->Unit(benchmark::kMillisecond)->Iterations(2);

// arg 0: the fastest code with the tables prepared once, every block synthesised;
// arg 1: the portable code; arg 2: one synthesizeBlockTexture call per block (as a refresh);
// arg 3: the AVX2 code even where wider vectors exist;
// arg 4: as the full build does it: blocks with the same record and heights found first, then
// each distinct texture synthesised once (its copies are uploaded from the same bytes).
// ns_per_texel always divides by the texels of all blocks.
void BM_SynthesisOfAllBlocks(benchmark::State& state)
{
    const Landscape& land = landscape();
    std::vector<uint8_t> image(kBlockTextureBytes);
    const int blocks = land.geometry->blockCount;
    const int mode = int(state.range(0));
    const BlockTextureSynthesizer synthesizer(land.file, land.tables, 0xFFFF,
                                              mode == 1   ? BlockTextureSynthesizer::Code::portable
                                              : mode == 3 ? BlockTextureSynthesizer::Code::avx2
                                                          : BlockTextureSynthesizer::Code::fastest);
    double seconds = 0.0;
    int synthesised = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        std::vector<bool> copy(std::size_t(blocks), false);
        if (mode == 4)
            for (const int next : nextBlockWithSameTexels(*land.geometry, land.records))
                if (next >= 0)
                    copy[std::size_t(next)] = true;
        synthesised = 0;
        for (int b = 0; b < blocks; ++b) {
            if (copy[std::size_t(b)])
                continue;
            ++synthesised;
            if (mode == 2)
                synthesizeBlockTexture(land.file, *land.geometry, land.tables, b, *land.records[b], image.data());
            else
                synthesizer.synthesize(*land.geometry, b, *land.records[b], image.data());
            benchmark::DoNotOptimize(image.data());
        }
        seconds += threadSeconds() - start;
    }
    const double ns = nsPerTexel(seconds, kTexelsPerBlock * blocks * double(state.iterations()));
    state.counters["ns_per_texel"] = ns;
    state.counters["x_memset"] = ns / memsetNsPerTexel;
    state.counters["speedup_vs_reference"] = referenceNsPerTexel / ns;
    state.counters["synthesised"] = synthesised;
    const char* labels[] = {"fastest, prepared once", "portable, prepared once", "one call per block",
                            "AVX2, prepared once", "fastest, each distinct block once (as the build)"};
    state.SetLabel(labels[mode]);
}
BENCHMARK(BM_SynthesisOfAllBlocks)->Arg(0)->Arg(4)->Arg(3)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ReportAggregatesOnly(false);

// As the build makes them (each distinct texture once) on the worker threads; range 0: the
// thread count. Timed by the wall clock, with the cores the work kept busy beside it.
double threadedSynthesisSeconds[3] = {};

void BM_SynthesisOfAllBlocksOnThreads(benchmark::State& state)
{
    const Landscape& land = landscape();
    const int threads = int(state.range(0));
    const BlockTextureSynthesizer synthesizer(land.file, land.tables, 0xFFFF);
    std::vector<int> distinct;
    std::vector<bool> copy(land.records.size(), false);
    for (const int next : nextBlockWithSameTexels(*land.geometry, land.records))
        if (next >= 0)
            copy[std::size_t(next)] = true;
    for (std::size_t b = 0; b < copy.size(); ++b)
        if (!copy[b])
            distinct.push_back(int(b));
    setWorkerThreads(threads);
    ProcessClock clock;
    for (auto _ : state) {
        const double before = clock.wallSeconds();
        clock.start();
        parallelFor(int(distinct.size()), [&](int i) {
            thread_local std::vector<uint8_t> image(kBlockTextureBytes);
            const int b = distinct[std::size_t(i)];
            synthesizer.synthesize(*land.geometry, b, *land.records[std::size_t(b)], image.data());
            benchmark::DoNotOptimize(image.data());
        });
        clock.stop();
        state.SetIterationTime(clock.wallSeconds() - before);
    }
    setWorkerThreads(0);
    threadedSynthesisSeconds[std::min(threads, 2)] = clock.wallSeconds() / double(state.iterations());
    state.counters["cores_busy"] = clock.coresBusy();
    state.counters["synthesised"] = double(distinct.size());
}
BENCHMARK(BM_SynthesisOfAllBlocksOnThreads)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(5);

// The preparation a refresh pays before synthesising one block: tables of the materials the
// block uses, the blend weights and the band offset map.
void BM_PreparationPerRefresh(benchmark::State& state)
{
    const Landscape& land = landscape();
    for (auto _ : state) {
        const BlockTextureSynthesizer synthesizer(land.file, land.tables, 0x00FF);
        benchmark::DoNotOptimize(&synthesizer);
    }
}
BENCHMARK(BM_PreparationPerRefresh)->Unit(benchmark::kMicrosecond);

bool makeContext()
{
    std::string error;
    if (!platform::createOffscreenGl(640, 480, error)) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return false;
    }
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 640.0 / 480.0, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return true;
}

// What start-up cannot avoid: uploading 1,024 textures of 256 KiB and compiling the terrain
// and highlight lists of the same blocks.
void BM_BareUploadAndLists(benchmark::State& state)
{
    if (!makeContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    const Landscape& land = landscape();
    std::vector<uint8_t> image(kBlockTextureBytes);
    synthesizeBlockTexture(land.file, *land.geometry, land.tables, 0, *land.records[0], image.data());
    const int blocks = land.geometry->blockCount;
    std::vector<unsigned> names(std::size_t(blocks), 0u);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        glGenTextures(blocks, names.data());
        for (int b = 0; b < blocks; ++b) {
            glBindTexture(GL_TEXTURE_2D, names[std::size_t(b)]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        unsigned terrainBase = 0, highlightBase = 0;
        buildTerrainLists(*land.geometry, names.data(), true, terrainBase);
        buildHighlightLists(*land.geometry, land.file, 2, highlightBase);
        glFinish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        glDeleteLists(terrainBase, blocks);
        glDeleteLists(highlightBase, blocks);
        glDeleteTextures(blocks, names.data());
    }
    bareStartUpSeconds = seconds / double(state.iterations());
    state.counters["ms"] = bareStartUpSeconds * 1e3;
}
BENCHMARK(BM_BareUploadAndLists)->Unit(benchmark::kMillisecond)->Iterations(3);

// The editor's whole start-up on large.lnd to its first drawn frame: load, brush and material
// textures, blocks, neighbours, tables, normals, border stitching, the block textures' names
// and placeholders, and one frame, which makes the textures and lists of the blocks it draws.
// range 0: the worker threads.
void BM_StartUpToFirstFrame(benchmark::State& state)
{
    if (!makeContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    setWorkerThreads(int(state.range(0)));
    double seconds = 0.0;
    for (auto _ : state) {
        auto editor = std::make_unique<EditorState>();
        editor->dataDirectories.start = TELLURIX_BINARY_DIR;
        editor->swapSource = [] { platform::swapOffscreenGl(); };
        editor->renderCache.window.resize(640, 480);
        editor->renderCache.window.setupGlState();
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        if (!editor->landscape.file.load(kLargePath, error) || !startUp(*editor, error)) {
            state.SkipWithError(("start-up failed: " + error).c_str());
            return;
        }
        runFrame(*editor);
        glFinish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        unload(*editor);
    }
    setWorkerThreads(0);
    const double perStart = seconds / double(state.iterations());
    state.counters["ms"] = perStart * 1e3;
    state.counters["x_bare_upload_and_lists"] = perStart / bareStartUpSeconds;
}
BENCHMARK(BM_StartUpToFirstFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void printRatios()
{
    if (threadedSynthesisSeconds[1] > 0 && threadedSynthesisSeconds[2] > 0)
        std::printf("\n  synthesis of all blocks       %8.1f ms with one thread, %.1f ms with two: %.2f x (goal 1.7)\n",
                    threadedSynthesisSeconds[1] * 1e3, threadedSynthesisSeconds[2] * 1e3,
                    threadedSynthesisSeconds[1] / threadedSynthesisSeconds[2]);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const MachineLoad load;
    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    load.print();
    benchmark::Shutdown();
    return 0;
}
