// Edits over an area of their own, on the sample landscapes of the build directory. The ramp:
// the work on release of a ramp nine blocks long at the largest brush radius over sample.lnd
// (heights, low-height bits, seams, boxes, normals, and the edit history's copies), drawing
// aside. Material rules: ten rules over the whole of large.lnd (1,024 squares), read, applied
// and written as a command would, against reading and writing the same file; the same rules
// over the editor's landscape (linked, as large.lnd's shared records need, and recorded as one
// stroke of the edit history); and rules files of 1 MiB, the most a rules file may hold, read
// and applied to large.lnd. A stamp of 4 x 4 squares laid on large.lnd (linked, as its shared
// records need), the work of one click. The figures and ratios follow the table.
#include "BenchLandscape.h"
#include "BenchReport.h"
#include "ScratchFolder.h"
#include "landscape/Landscape.h"
#include "landscape/LandscapeFile.h"
#include "landscape/MaterialRules.h"
#include "landscape/PaintRules.h"
#include "landscape/SafeWrite.h"
#include "tools/EditHistory.h"
#include "tools/MaterialRulesTool.h"
#include "tools/Ramp.h"
#include "tools/Stamp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const std::string kLandscape = TELLURIX_BINARY_DIR "/large.lnd";
// Every square with a record of its own, so a ramp never needs more records than a map names.
const std::string kIsland = TELLURIX_BINARY_DIR "/sample.lnd";
constexpr float kLargestRadius = 250.0f;

// Ten rules of the kind a designer writes: shores, cliffs, scree, snow, meadows, forest.
const char* const kRules = "# shores\n"
                           "0 height 0 30\n"
                           "5 height 31 45 slope 0 10\n"
                           "# steep faces and scree\n"
                           "3 slope 40 90\n"
                           "3 height 500 2048 slope 25 40\n"
                           "# snow on the heights\n"
                           "4 height 650 2048\n"
                           "6 height 46 150 slope 0 6\n"
                           "1 height 46 300 slope 0 20\n"
                           "2 height 300 500 slope 0 25\n"
                           "1 slope 0 25\n"
                           "2\n";

struct Fixture {
    ScratchFolder scratch;
    std::string directory;

    Fixture()
    {
        directory = scratch.path();
        std::ofstream(file("rules.txt")) << kRules;
        // 1 MiB of rules: ones that meet no sample, or narrow height bands that each meet a few.
        std::string none, bands;
        for (int r = 0; none.size() < (std::size_t(1) << 20) - 64; ++r)
            none += "1 slope 90 90\n";
        for (int r = 0; bands.size() < (std::size_t(1) << 20) - 64; ++r)
            bands += std::to_string(r % 7) + " height " + std::to_string(r % 2049) + " " + std::to_string(r % 2049) +
                     "\n";
        std::ofstream(file("none.txt")) << none << "2\n";
        std::ofstream(file("bands.txt")) << bands << "2\n";
    }

    std::string file(const char* name) const { return directory + "/" + name; }
};

Fixture* fixture = nullptr;

const float kSoftRound[10] = {1.0f, 1.0f, 0.9f, 0.8f, 0.7f, 0.5f, 0.3f, 0.2f, 0.1f, 0.0f};

// From the middle of map square (12, 15) to the middle of (20, 15): nine blocks long, and at
// the largest radius the band reaches the rows on both sides.
RampStroke longRamp(bool up)
{
    RampStroke ramp;
    ramp.foot = {-(272.0f * 12 + 136.0f), 0.0f, -(272.0f * 15 + 136.0f)};
    ramp.head = {-(272.0f * 20 + 136.0f), 0.0f, -(272.0f * 15 + 136.0f)};
    ramp.footHeight = up ? 100.0f : 600.0f;
    ramp.headHeight = up ? 600.0f : 100.0f;
    ramp.radius = kLargestRadius;
    ramp.profile = kSoftRound;
    return ramp;
}

// The ramp's work on release (range 1: recorded into the edit history as one stroke, as the
// editor records it). The ramp goes up and down by turns, so every one moves the ground.
void BM_RampOnRelease(benchmark::State& state)
{
    const auto landscape = loadDerivedOrSkip(kIsland, state);
    if (!landscape)
        return;
    auto result = std::make_unique<EditResult>();
    EditHistory history;
    const bool record = state.range(0) != 0;
    bool up = true;
    for (auto _ : state) {
        if (record)
            history.beginStroke(landscape->file, landscape->geometry, "Ramp");
        applyRamp(*landscape, longRamp(up), record ? &history : nullptr, *result);
        if (record)
            history.endStroke();
        up = !up;
        if (result->areaChanged.empty()) {
            state.SkipWithError("the ramp changed nothing");
            break;
        }
    }
    state.counters["blocks"] = double(result->areaChanged.size());
    state.counters["vertices"] = result->cellsChanged;
    state.SetLabel(record ? "with the edit history" : "data only");
}

// A 64 x 64 picture, a cone, over 4 x 4 squares in the middle of large.lnd; it sets the ground
// high and low by turns, so every one changes it.
void BM_StampOnLarge(benchmark::State& state)
{
    const auto landscape = loadDerivedOrSkip(kLandscape, state);
    if (!landscape)
        return;
    std::string error;
    StampImage cone;
    cone.width = cone.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            cone.values.push_back(std::max(0.0f, 1.0f - std::hypot(x - 31.5f, y - 31.5f) / 32.0f));
    cone.cover.assign(cone.values.size(), 1.0f);
    StampPlace place{.column = 256, .row = 256, .radius = 32, .angleDegrees = 30, .mode = StampMode::Replace};
    auto result = std::make_unique<EditResult>();
    bool high = true;
    for (auto _ : state) {
        place.height = high ? 900.0 : 300.0;
        high = !high;
        result->clear();
        if (!applyStamp(*landscape, cone, place, true, nullptr, *result, error) || result->areaChanged.empty()) {
            state.SkipWithError(error.empty() ? "the stamp changed nothing" : error.c_str());
            break;
        }
    }
    state.counters["blocks"] = double(result->areaChanged.size());
    state.counters["vertices"] = result->cellsChanged;
}

void BM_PaintRules(benchmark::State& state)
{
    const std::string out = fixture->file("ruled.lnd");
    std::string error;
    int cells = 0;
    for (auto _ : state) {
        LandscapeFile file;
        MaterialRules rules;
        std::vector<uint8_t> image;
        if (!file.load(kLandscape, error) ||
            !readMaterialRules(fixture->file("rules.txt"), file.header->materialCount, rules, error) ||
            !paintRulesImage(file, rules, true, kLandscape, image, error, &cells)) {
            state.SkipWithError(error.c_str());
            break;
        }
        const WritePart written[] = {{image.data(), image.size()}};
        if (!writeFileAtomically(out, written, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["cells changed"] = cells;
}

// The ten rules over the editor's landscape, linked and recorded as the editor records Shift+R;
// every other pass paints every cell with material 2 instead, so that each pass changes cells.
void BM_RulesInTheEditor(benchmark::State& state)
{
    auto landscape = std::make_unique<Landscape>();
    std::string error;
    MaterialRules rules, plain;
    if (!landscape->file.load(kLandscape, error) ||
        !readMaterialRules(fixture->file("rules.txt"), landscape->file.header->materialCount, rules, error) ||
        !parseMaterialRules("2\n", "plain.txt", landscape->file.header->materialCount, plain, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    deriveLandscape(*landscape);
    auto result = std::make_unique<EditResult>();
    EditHistory history;
    bool designed = true;
    int cells = 0;
    for (auto _ : state) {
        history.beginStroke(landscape->file, landscape->geometry, "Rules");
        applyRulesToLandscape(*landscape, designed ? rules : plain, SharedSquares::Link, &history, *result);
        history.endStroke();
        designed = !designed;
        if (!result->applied) {
            state.SkipWithError("the rules changed nothing");
            break;
        }
        cells = result->cellsChanged;
    }
    state.counters["cells changed"] = cells;
}

// A rules file of 1 MiB read and applied (not written): 0, rules that meet nothing; 1, narrow
// height bands.
void BM_MegabyteOfRules(benchmark::State& state)
{
    const std::string rulesFile = fixture->file(state.range(0) == 0 ? "none.txt" : "bands.txt");
    std::string error;
    LandscapeFile file;
    if (!file.load(kLandscape, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t count = 0;
    for (auto _ : state) {
        MaterialRules rules;
        std::vector<uint8_t> image;
        if (!readMaterialRules(rulesFile, file.header->materialCount, rules, error) ||
            !paintRulesImage(file, rules, true, kLandscape, image, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        count = rules.rules.size();
    }
    state.counters["rules"] = double(count);
    state.SetLabel(state.range(0) == 0 ? "rules that meet nothing" : "narrow height bands");
}

// Reading the landscape and writing it again, as a command that changes nothing would.
void BM_ReadAndWrite(benchmark::State& state)
{
    const std::string out = fixture->file("copy.lnd");
    std::string error;
    for (auto _ : state) {
        LandscapeFile file;
        if (!file.load(kLandscape, error) || !file.writeFile(out, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

BENCHMARK(BM_RampOnRelease)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StampOnLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintRules)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RulesInTheEditor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MegabyteOfRules)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatios(const RatioReporter& times)
{
    std::printf("\n");
    const char* labels[] = {"ramp on release, data only", "ramp on release, recorded"};
    for (int record = 0; record < 2; ++record)
        if (const double ramp = times.seconds("BM_RampOnRelease/" + std::to_string(record)); ramp > 0.0)
            std::printf("  %-28s %8.2f ms (goal 5), sample.lnd\n", labels[record], ramp * 1e3);
    if (const double stamp = times.seconds("BM_StampOnLarge"); stamp > 0.0)
        std::printf("  %-28s %8.2f ms (goal 50), large.lnd\n", "stamp of 4 x 4 squares", stamp * 1e3);
    const double rules = times.seconds("BM_PaintRules/real_time");
    const double plain = times.seconds("BM_ReadAndWrite/real_time");
    if (rules > 0.0 && plain > 0.0)
        std::printf("  %-28s %8.2f ms, reading and writing %.2f ms: %.2f x (goal 3), large.lnd\n",
                    "ten material rules",
                    rules * 1e3, plain * 1e3, rules / plain);
    if (const double editor = times.seconds("BM_RulesInTheEditor/real_time"); editor > 0.0 && rules > 0.0)
        std::printf("  %-28s %8.2f ms, the command's %.2f ms: %.2f x, large.lnd\n", "ten rules in the editor",
                    editor * 1e3, rules * 1e3, editor / rules);
    const char* kinds[] = {"meeting nothing", "narrow bands"};
    for (int kind = 0; kind < 2; ++kind)
        if (const double many = times.seconds("BM_MegabyteOfRules/" + std::to_string(kind) + "/real_time"); many > 0.0)
            std::printf("  %-28s %8.2f ms (goal below 1000), large.lnd\n",
                        (std::string("1 MiB of rules, ") + kinds[kind]).c_str(), many * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOn(argc, argv, fixture, printRatios);
}
