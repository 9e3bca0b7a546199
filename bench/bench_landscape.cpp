// Loading a full 32 x 32 landscape and deriving everything a load builds (blocks,
// neighbours, normals, stitching), measured against copying the file's bytes with memcpy
// in the same run. The ratio is printed after the table.
#include "BenchReport.h"
#include "ScratchFolder.h"
#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Neighbours.h"
#include "landscape/Normals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

struct Fixture {
    ScratchFolder scratch;
    std::string directory;
    std::string path;
    std::vector<uint8_t> bytes;

    Fixture()
    {
        // Every square of the map is used; the map can name 255 records, so they repeat.
        LandscapeBuilder builder(255, 4, 4);
        // A fixed seed makes every run build the same file.
        std::mt19937 random(2024);
        for (int r = 0; r < 255; ++r) {
            for (int k = 0; k < kCellsPerBlock; ++k) {
                CellRecord& cell = builder.block(r).cells[k];
                // Heights range from 0 to 2048. The attributes keep only the material bits and the
                // diagonal bit.
                cell.height = uint16_t(random() % 2049);
                cell.attributes = uint16_t(random() & (kMaterialMask | kDiagonalBit));
            }
        }
        for (int a = 0; a < kMapSide; ++a)
            for (int c = 0; c < kMapSide; ++c)
                builder.setMapEntry(a, c, (a * kMapSide + c) % 255 + 1);
        // The bytes are kept for the memcpy baseline and for the size printed with the ratios.
        bytes = builder.bytes();

        directory = scratch.path();
        path = directory + "/bench.lnd";
        if (!builder.writeTo(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
};

Fixture* fixture = nullptr;
// Shared by every benchmark and created in main. Each benchmark sets blockCount back to 0 before
// calling buildBlocks.
std::unique_ptr<BlockGeometry> geometry;

void BM_MemcpyFileBytes(benchmark::State& state)
{
    // The destination is allocated once, outside the loop, so only the copy is timed.
    std::vector<uint8_t> copy(fixture->bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), fixture->bytes.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        // ClobberMemory makes the copied bytes count as used, so the copy cannot be dropped.
        benchmark::ClobberMemory();
    }
    // Reports throughput from the total bytes copied.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copy.size()));
}

void BM_LoadFile(benchmark::State& state)
{
    LandscapeFile file;
    std::string error;
    for (auto _ : state) {
        // release comes before every load, so each iteration times a load into the same empty
        // state.
        file.release();
        if (!file.load(fixture->path, error))
            state.SkipWithError(error.c_str());
    }
}

void BM_LoadAndDeriveAll(benchmark::State& state)
{
    LandscapeFile file;
    std::string error;
    for (auto _ : state) {
        file.release();
        if (!file.load(fixture->path, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        // Every build begins with blockCount at 0, in the same order of steps that BM_Step uses.
        geometry->blockCount = 0;
        buildBlocks(file, *geometry);
        linkNeighbours(*geometry);
        computeNormals(*geometry);
        stitchBorderAttributes(*geometry, file);
        // Reading one normal of the last of the 1024 blocks keeps the whole derivation from being
        // optimised away.
        benchmark::DoNotOptimize(geometry->vertexNormals[1023][288]);
    }
    state.counters["blocks"] = double(geometry->blockCount);
}

// The derived steps one by one, on a file loaded once.
void BM_Step(benchmark::State& state)
{
    LandscapeFile file;
    std::string error;
    if (!file.load(fixture->path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Blocks and neighbours are built once before the loop, so the later steps have the inputs
    // they need when timed alone.
    geometry->blockCount = 0;
    buildBlocks(file, *geometry);
    linkNeighbours(*geometry);
    for (auto _ : state) {
        // range(0) from 0 to 3 selects the step. The default case is 3, which stitches the border
        // attributes.
        switch (state.range(0)) {
        case 0:
            geometry->blockCount = 0;
            buildBlocks(file, *geometry);
            break;
        case 1:
            linkNeighbours(*geometry);
            break;
        case 2:
            computeNormals(*geometry);
            break;
        default:
            stitchBorderAttributes(*geometry, file);
            break;
        }
        benchmark::ClobberMemory();
    }
    const char* names[] = {"buildBlocks", "linkNeighbours", "computeNormals", "stitchBorderAttributes"};
    // The label names the step, because the run names show only the number.
    state.SetLabel(names[state.range(0)]);
}

BENCHMARK(BM_MemcpyFileBytes);
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAndDeriveAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Printed after the table.
void printRatios(const RatioReporter& times)
{
    // Without a memcpy time there is nothing to compare against, so no ratios are printed.
    const double base = times.seconds("BM_MemcpyFileBytes");
    if (base <= 0.0)
        return;
    std::printf("\nFile of %zu bytes, 1024 blocks. Time per run and ratio to memcpy of the file:\n",
                fixture->bytes.size());
    // Every recorded run is listed, the memcpy baseline itself included at 1.0 x.
    for (const auto& [name, seconds] : times.allSeconds())
        std::printf("  %-28s %12.1f us  %8.1f x memcpy\n", name.c_str(), seconds * 1e6, seconds / base);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Fixture data;
    fixture = &data;
    geometry = std::make_unique<BlockGeometry>();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    // The shared geometry is freed after benchmark::Shutdown, once no benchmark can use it any
    // more.
    geometry.reset();
    return 0;
}
