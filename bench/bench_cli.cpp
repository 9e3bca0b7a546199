// Heightmap export and import of the full 32 x 32 map (large.lnd from the build directory),
// as tellurix export-heights and import-heights do them, against reading and writing the same
// bytes raw (the same durable write, no conversion); a heightmap PNG carrying 16 MiB of
// extra compressed data against a plain one; and tellurix render of that map into a
// 1280 x 1024 PNG, wall time from start to file. The ratios are printed after the table.
#include "BenchReport.h"
#include "ScratchFolder.h"
#include "landscape/Heightmap.h"
#include "landscape/HeightmapFile.h"
#include "landscape/InputFile.h"
#include "landscape/LandscapeFile.h"
#include "landscape/SafeWrite.h"
#include "support/ExtraDataPng.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const char* const kFormats[] = {"png", "r16"};

struct Fixture {
    ScratchFolder scratch;
    std::string directory;
    std::string landscape = TELLURIX_BINARY_DIR "/large.lnd";

    Fixture()
    {
        directory = scratch.path();
        LandscapeFile file;
        std::string error;
        if (!file.load(landscape, error)) {
            std::fprintf(stderr, "%s (build the sample data first)\n", error.c_str());
            std::exit(1);
        }
        for (const char* format : kFormats)
            if (!writeHeightmap(heightmap(format), exportHeights(file), error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                std::exit(1);
            }
    }

    std::string heightmap(const char* format) const { return directory + "/map." + format; }
    std::string output(const char* name) const { return directory + "/" + name; }
};

Fixture* fixture = nullptr;

std::vector<uint8_t> readOrStop(const std::string& path, benchmark::State& state)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error))
        state.SkipWithError(error.c_str());
    return bytes;
}

void writeOrStop(const std::string& path, const std::vector<uint8_t>& bytes, benchmark::State& state)
{
    const WritePart parts[] = {{bytes.data(), bytes.size()}};
    std::string error;
    if (!writeFileAtomically(path, parts, error))
        state.SkipWithError(error.c_str());
}

void BM_Export(benchmark::State& state)
{
    const char* format = kFormats[state.range(0)];
    const std::string out = fixture->output(state.range(0) == 0 ? "out.png" : "out.r16");
    std::string error;
    for (auto _ : state) {
        LandscapeFile file;
        if (!file.load(fixture->landscape, error) || !writeHeightmap(out, exportHeights(file), error))
            state.SkipWithError(error.c_str());
    }
    state.SetLabel(format);
}

// The same reads and writes as an export, with no conversion: the landscape's bytes in, as
// many bytes as the heightmap holds out.
void BM_ExportRaw(benchmark::State& state)
{
    const char* format = kFormats[state.range(0)];
    const std::size_t size = std::filesystem::file_size(fixture->heightmap(format));
    const std::vector<uint8_t> out(size, 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readOrStop(fixture->landscape, state).data());
        writeOrStop(fixture->output("raw.out"), out, state);
    }
    state.SetLabel(format);
}

void BM_Import(benchmark::State& state)
{
    const char* format = kFormats[state.range(0)];
    const std::string out = fixture->output("back.lnd");
    std::string error;
    for (auto _ : state) {
        LandscapeFile file;
        HeightImage image;
        std::vector<uint16_t> heights;
        std::vector<uint8_t> bytes;
        if (!file.load(fixture->landscape, error) || !readHeightImage(fixture->heightmap(format), image, error) ||
            !heightsFromImage(image, coveredPixels(file.header->blockMap), format, HeightValues{}, heights, error) ||
            !importHeights(file, heights, format, {}, bytes, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        writeOrStop(out, bytes, state);
    }
    state.SetLabel(format);
}

// The same reads and writes as an import, with no conversion.
void BM_ImportRaw(benchmark::State& state)
{
    const char* format = kFormats[state.range(0)];
    for (auto _ : state) {
        const std::vector<uint8_t> landscape = readOrStop(fixture->landscape, state);
        benchmark::DoNotOptimize(readOrStop(fixture->heightmap(format), state).data());
        writeOrStop(fixture->output("raw.lnd"), landscape, state);
    }
    state.SetLabel(format);
}

// A heightmap PNG whose image data goes on after the last row with 16 MiB of compressed zeros
// (16 GiB inflated), read as import-heights reads it, against the same image without them.
void BM_ReadPng(benchmark::State& state)
{
    const bool padded = state.range(0) == 1;
    const std::string path = fixture->output(padded ? "padded.png" : "plain.png");
    writeOrStop(path, pngWithExtraData(777, padded ? (std::size_t(16) << 20) : 0), state);
    std::string error;
    for (auto _ : state) {
        HeightImage image;
        if (!readHeightImage(path, image, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetLabel(padded ? "16 MiB of extra data" : "plain");
}

// The real program, started as a script starts it, with no display.
void BM_RenderLargeMap(benchmark::State& state)
{
    const std::string command = "cd '" + fixture->directory + "' && env -u DISPLAY '" TELLURIX_BINARY_DIR
                                "/tellurix' render '" + fixture->landscape + "' render.png --size 1280x1024";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("tellurix render failed");
}

BENCHMARK(BM_Export)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportRaw)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Import)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportRaw)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPng)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderLargeMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Printed after the table.
void printRatios(const RatioReporter& times)
{
    const double plain = times.seconds("BM_ReadPng/0/real_time");
    const double padded = times.seconds("BM_ReadPng/1/real_time");
    if (plain > 0.0 && padded > 0.0)
        std::printf("\nHeightmap PNG with 16 MiB of extra compressed data: %.2f ms, %.2f x the plain one "
                    "(goal: well under a second)\n",
                    padded * 1e3, padded / plain);
    std::printf("\nFull map (1,024 squares), time per run and ratio to the same bytes read and written raw "
                "(goal <= 3x):\n");
    for (const char* step : {"Export", "Import"})
        for (int f = 0; f < 2; ++f) {
            const std::string suffix = "/" + std::to_string(f) + "/real_time";
            const double measured = times.seconds(std::string("BM_") + step + suffix);
            const double raw = times.seconds(std::string("BM_") + step + "Raw" + suffix);
            if (measured <= 0.0 || raw <= 0.0)
                continue;
            std::printf("  %-7s %-4s %9.2f ms  raw %7.2f ms  %6.2f x\n", step, kFormats[f], measured * 1e3,
                        raw * 1e3, measured / raw);
        }
    if (const double render = times.seconds("BM_RenderLargeMap/iterations:3/real_time"); render > 0.0)
        std::printf("  render of the full map to a 1280 x 1024 PNG, start to file: %.0f ms\n", render * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOn(argc, argv, fixture, printRatios);
}
