// tellurix import-ground of 16 photographs of 1024 x 1024 into large.lnd, wall time from start
// to file, against the same ground as 256 x 256 pictures that need no resampling; and the
// steps inside: reading one 1024 x 1024 PNG, resampling it, making it tile. The ratios are
// printed after the table.
#include "BenchReport.h"
#include "ScratchFolder.h"
#include "landscape/GroundImages.h"
#include "landscape/Png.h"
#include "landscape/SafeWrite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kImages = 16;

struct Fixture {
    ScratchFolder scratch;
    std::string directory;

    Fixture()
    {
        directory = scratch.path();
        for (const int side : {1024, 256}) {
            const std::string folder = ground(side);
            std::filesystem::create_directory(folder);
            std::string text;
            for (int i = 0; i < kImages; ++i) {
                writePhoto(folder + "/photo-" + std::to_string(i) + ".png", side, i);
                text += "image " + std::to_string(i) + ": photo-" + std::to_string(i) + ".png\n";
            }
            writePhoto(folder + "/offsets.png", side, 99);
            text += "offsets: offsets.png\n";
            // Material m mixes image 2m and 2m+1 in bands 0 to 127, and image 2m+1 with image 15
            // in bands 128 to 255. For m = 6 that is images 12 and 13, then 13 and 15.
            for (int m = 0; m < 7; ++m)
                text += "material " + std::to_string(m) + "\n  bands 0-127: image " + std::to_string(2 * m) +
                        " weight 255 image " + std::to_string(2 * m + 1) + "\n  bands 128-255: image " +
                        std::to_string(2 * m + 1) + " weight 128 image 15\n";
            // The single part points into text, so text must stay alive until the write returns.
            const WritePart parts[] = {{reinterpret_cast<const uint8_t*>(text.data()), text.size()}};
            std::string error;
            // Without a complete ground folder no benchmark can run, so any write failure ends the
            // program.
            if (!writeFileAtomically(folder + "/ground.txt", parts, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                std::exit(1);
            }
        }
    }

    // Used both to build the folders and by every benchmark to find them.
    std::string ground(int side) const { return directory + "/ground-" + std::to_string(side); }

    // A picture with the detail of a photograph: waves of several sizes and grain, so that it
    // compresses about as a photograph does.
    static void writePhoto(const std::string& path, int side, int seed)
    {
        PngImage png;
        png.width = side;
        png.height = side;
        png.channels = 3;
        png.bitDepth = 8;
        png.samples.resize(std::size_t(side) * side * 3);
        // Each image gets its own seed (0 to 15, and 99 for the offsets), so no two pictures are
        // the same.
        uint32_t grain = 12345u + uint32_t(seed);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                for (int c = 0; c < 3; ++c) {
                    // Linear congruential step for the grain. Its top four bits (grain >> 28) give
                    // 0 to 15, and subtracting 8 gives grain of -8 to 7 around the wave.
                    grain = grain * 1664525u + 1013904223u;
                    const double u = double(x) / side, v = double(y) / side;
                    const double wave = std::sin(9.0 * u + seed + c) * std::cos(13.0 * v - seed) +
                                        0.4 * std::sin(71.0 * (u + v) + c);
                    // Samples are interleaved RGB in row-major order. The value is clamped to 0 to
                    // 255 before the cast, which keeps it inside the 8-bit depth set above.
                    png.samples[(std::size_t(y) * side + x) * 3 + c] =
                        uint16_t(std::clamp(128.0 + 80.0 * wave + double(grain >> 28) - 8.0, 0.0, 255.0));
                }
        std::vector<uint8_t> bytes;
        std::string error;
        if (!encodePng(png, bytes, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        const WritePart out[] = {{bytes.data(), bytes.size()}};
        if (!writeFileAtomically(path, out, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
    }
};

// Set in main before the benchmarks run and pointing at a Fixture on main's stack.
Fixture* fixture = nullptr;
double photoProcessor = 0.0, smallProcessor = 0.0;  // seconds of processor time per import

void BM_ImportGround(benchmark::State& state)
{
    // The argument is the side of the pictures to import: 1024 for the photographs that need
    // resampling, 256 for those that need none.
    const int side = int(state.range(0));
    // Every path is put inside single quotes for the shell. Every iteration writes the same
    // out.lnd in the scratch folder, and the program's stderr is thrown away, so a failure shows
    // only as a nonzero exit.
    const std::string command = "'" TELLURIX_BINARY_DIR "/tellurix' import-ground '" TELLURIX_BINARY_DIR
                                "/large.lnd' '" + fixture->ground(side) + "' '" + fixture->directory +
                                "/out.lnd' --force --quiet 2>/dev/null";
    // The program's own processor time too: on a shared machine the wall time waits for others.
    rusage before {}, after {};
    ::getrusage(RUSAGE_CHILDREN, &before);
    // Each iteration runs the program once through std::system. A nonzero result marks the run as
    // failed instead of timing it.
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("import-ground failed");
    ::getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    // RUSAGE_CHILDREN adds up user and system time of children that have ended and been waited
    // for, which std::system does. The difference between the two calls therefore covers all
    // iterations of this run.
    const double processor = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                             seconds(before.ru_stime);
    // Per-import average in milliseconds. For example, 2.4 s of processor time over 3 iterations
    // gives 800 cpu_ms.
    state.counters["cpu_ms"] = processor * 1e3 / double(state.iterations());
    (side == 1024 ? photoProcessor : smallProcessor) = processor / double(state.iterations());
}
// The fixed Iterations(3) and UseRealTime give the run names
// "BM_ImportGround/1024/iterations:3/real_time" and ".../256/...", which main looks up by those
// exact strings.
BENCHMARK(BM_ImportGround)->Arg(1024)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ReadPhoto(benchmark::State& state)
{
    RgbImage image;
    std::string error;
    for (auto _ : state)
        if (!readRgbImage(fixture->ground(1024) + "/photo-0.png", image, error))
            state.SkipWithError(error.c_str());
}
BENCHMARK(BM_ReadPhoto)->Unit(benchmark::kMillisecond);

void BM_Resample(benchmark::State& state)
{
    RgbImage image;
    std::string error;
    // The photograph is read once, outside the loop, so only resampleTo256 is timed. If the read
    // fails, the error is set before the loop, and the loop does not run.
    if (!readRgbImage(fixture->ground(1024) + "/photo-0.png", image, error))
        state.SkipWithError(error.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(resampleTo256(image));
}
BENCHMARK(BM_Resample)->Unit(benchmark::kMillisecond);

void BM_MakeTileable(benchmark::State& state)
{
    // makeTileable changes image in place, so every iteration after the first works on the
    // previous iteration's output rather than on the flat grey 77.
    RgbImage image{256, 256, std::vector<uint8_t>(256 * 256 * 3, 77)};
    for (auto _ : state) {
        makeTileable(image);
        benchmark::DoNotOptimize(image.rgb.data());
    }
}
BENCHMARK(BM_MakeTileable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MachineLoad load;
    // The fixture and its scratch folder live until main returns, outlasting all benchmarks.
    Fixture data;
    fixture = &data;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double photos = reporter.seconds("BM_ImportGround/1024/iterations:3/real_time");
    const double small = reporter.seconds("BM_ImportGround/256/iterations:3/real_time");
    // Printed only when both import runs produced a time, so filtering out or skipping either run
    // leaves this line out.
    if (photos > 0 && small > 0)
        std::printf("\nimport-ground of %d pictures of 1024 x 1024 into large.lnd, start to file: %.0f ms "
                    "(at most 2000 ms); %.2f x the same ground as 256 x 256 pictures (%.0f ms)\n",
                    kImages, photos * 1e3, photos / small, small * 1e3);
    // photoProcessor is set only by the 1024 run. The 256 value prints as 0 if that run did not
    // take place.
    if (photoProcessor > 0)
        std::printf("processor time of the program (all threads): %.0f ms with the photographs, %.0f ms without\n",
                    photoProcessor * 1e3, smallProcessor * 1e3);
    load.print();
    benchmark::Shutdown();
    return 0;
}
