// The mask every brush tool keeps to, against a plain reference: on a hillside whose heights,
// slopes and materials are known column by column, a masked frame of each tool changes each
// vertex by the share of the unmasked frame's change that the mask's weight there gives.
#include "ToolsFixture.h"
#include "support/LandscapeFixtures.h"
#include "landscape/ToolMask.h"
#include "tools/ToolFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <memory>
#include <string>

namespace {

// Level at 100 up to sample column 10, rising 17 units a sample (45 degrees) to 270 at column
// 20, level again beyond; over squares (0, 0) and (1, 0). Materials run in stripes of four
// columns: 0, 1, 2, 0, ...
int groundHeight(int x) { return 100 + 17 * std::clamp(x - 10, 0, 10); }
int groundMaterial(int x) { return (x / 4) % 3; }

double groundSlope(int x)
{
    if (x == 10 || x == 20)
        return std::atan(0.5) * 180.0 / std::numbers::pi;
    return x > 10 && x < 20 ? 45.0 : 0.0;
}

std::unique_ptr<Landscape> hillside()
{
    LandscapeBuilder builder = fieldLandscape({{0, 0}, {1, 0}}, [](int x, int) { return uint16_t(groundHeight(x)); }, 7);
    for (int record = 0; record < 2; ++record)
        for (int k = 0; k < kCellsPerBlock; ++k)
            builder.block(record).cells[k].attributes = uint16_t(groundMaterial(16 * record + k % kCellsPerSide));
    return loadLandscape(builder);
}

// The reference weight: straight from 1 at a bound to 0 a soft edge beyond it.
double fadeBeyond(double value, std::optional<double> low, std::optional<double> high, double edge)
{
    const double outside = low && value < *low ? *low - value : high && value > *high ? value - *high : 0.0;
    if (outside <= 0.0)
        return 1.0;
    return edge > 0.0 ? std::max(0.0, 1.0 - outside / edge) : 0.0;
}

// `material`: the cell's, as the file holds it (a block's last row and column take their words
// from the block beyond, or a fixed word at the map's edge).
double referenceWeight(const ToolMask& mask, int x, int material)
{
    if ((mask.onlyMaterial >= 0 && material != mask.onlyMaterial) ||
        (mask.notMaterial >= 0 && material == mask.notMaterial))
        return 0.0;
    const GroundCondition& g = mask.ground;
    return fadeBeyond(groundHeight(x), g.lowestHeight, g.highestHeight, mask.softEdge) *
           fadeBeyond(groundSlope(x), g.leastSlope, g.greatestSlope, mask.softEdge);
}

int materialOf(Landscape& landscape, int block, int cell)
{
    return recordOfBlock(landscape.file, landscape.geometry, block).cells[cell].attributes & kMaterialMask;
}

// One frame of the tool as the editor makes it.
void toolFrame(Landscape& landscape, const ToolSettings& settings, const MaterialRules& rules, const BrushFrame& frame)
{
    auto result = std::make_unique<EditResult>();
    auto images = std::make_unique<EditResult[]>(kMaxMirrorCopies);
    MirrorResults none{{images.get(), std::size_t(kMaxMirrorCopies)}, 0};
    const PickResult pick = pickAtVertex(landscape, blockAt(landscape, 0, 0), cellIndex(16, 8));
    applyToolFrame(landscape, settings, rules, MirrorMode::Off, pick, frame, nullptr, *result, none);
}

}  // namespace

TEST(ToolMask, EveryToolChangesTheGroundByTheMaskWeight)
{
    struct Limit {
        const char* what;
        std::function<void(ToolMask&)> set;
    };
    const Limit limits[] = {
        {"lowest height", [](ToolMask& m) { m.ground.lowestHeight = 150.0; }},
        {"highest height", [](ToolMask& m) { m.ground.highestHeight = 200.0; }},
        {"least slope", [](ToolMask& m) { m.ground.leastSlope = 30.0; }},
        {"greatest slope", [](ToolMask& m) { m.ground.greatestSlope = 30.0; }},
        {"only on material", [](ToolMask& m) { m.onlyMaterial = 1; }},
        {"not on material", [](ToolMask& m) { m.notMaterial = 1; }},
        {"height band and material", [](ToolMask& m) {
             m.ground.lowestHeight = 120.0;
             m.ground.highestHeight = 240.0;
             m.notMaterial = 2;
         }},
    };
    const Tool tools[] = {Tool::RaiseLower, Tool::Smooth, Tool::Flatten, Tool::Noise, Tool::Terrace,
                          Tool::Sharpen,    Tool::Erode,  Tool::Paint,   Tool::Rules};
    MaterialRules rules;
    std::string error;
    ASSERT_TRUE(parseMaterialRules("4 height 0 2048\n", "rules.txt", 7, rules, error)) << error;
    const auto before = hillside();
    ASSERT_TRUE(before);
    for (const Tool tool : tools) {
        ToolSettings settings = brushSettings(tool, 250.0f, 3.0f, 5);
        settings.natural.terraceHeight = 40.0f;
        const auto plain = hillside();
        ASSERT_TRUE(plain);
        toolFrame(*plain, settings, rules, BrushFrame{true, 150.0f});
        for (const Limit& limit : limits)
            for (const double softEdge : {0.0, 20.0}) {
                SCOPED_TRACE(std::string(toolName(tool)) + ", " + limit.what + ", soft edge " + std::to_string(softEdge));
                const auto masked = hillside();
                ASSERT_TRUE(masked);
                BrushFrame frame{true, 150.0f};
                limit.set(frame.mask);
                frame.mask.softEdge = softEdge;
                toolFrame(*masked, settings, rules, frame);

                int faded = 0;
                for (int block = 0; block < 2; ++block)
                    for (int k = 0; k < kCellsPerBlock; ++k) {
                        const int x = 16 * before->geometry.blockInfo[block].mapColumn + k % kCellsPerSide;
                        const double weight = referenceWeight(frame.mask, x, materialOf(*before, block, k));
                        faded += weight > 0.0 && weight < 1.0 ? 1 : 0;
                        if (tool == Tool::Paint || tool == Tool::Rules) {
                            const int was = materialOf(*before, block, k);
                            const int painted = materialOf(*plain, block, k);
                            ASSERT_EQ(materialOf(*masked, block, k), weight >= 0.5 ? painted : was)
                                << "x " << x << ", cell " << k;
                            continue;
                        }
                        const float y0 = before->geometry.vertexPositions[block][k].y;
                        const float wanted = plain->geometry.vertexPositions[block][k].y;
                        const float got = masked->geometry.vertexPositions[block][k].y;
                        if (weight == 0.0)
                            ASSERT_EQ(got, y0) << "x " << x << ", cell " << k;
                        else
                            ASSERT_NEAR(got, y0 + (wanted - y0) * weight, 1e-3) << "x " << x << ", cell " << k;
                    }
                // The soft edge gives ground in between where a limit of height or slope falls.
                if (softEdge > 0.0 && frame.mask.ground.limitsAnything())
                    EXPECT_GT(faded, 0);
                else
                    EXPECT_EQ(faded, 0);
            }
    }
}

// A masked raise with a soft edge leaves a ramp where a sharp mask leaves a cliff.
TEST(ToolMask, ASoftEdgeKeepsAMaskedRaiseFromLeavingAStep)
{
    const auto stepOf = [](double softEdge) {
        const auto landscape = hillside();
        ToolSettings settings = brushSettings(Tool::RaiseLower, 400.0f, 10.0f, 0);
        BrushFrame frame{true, 0.0f};
        frame.mask.ground.lowestHeight = 200.0;
        frame.mask.softEdge = softEdge;
        const int left = blockAt(*landscape, 0, 0);
        for (int n = 0; n < 10; ++n)
            runToolFrame(*landscape, settings, pickAtVertex(*landscape, left, cellIndex(16, 8)), frame, nullptr);
        // The largest change in raise between neighbouring columns along row 8.
        double largest = 0.0;
        for (int x = 1; x <= 16; ++x) {
            const auto raised = [&](int at) {
                return double(landscape->geometry.vertexPositions[left][cellIndex(at, 8)].y) - groundHeight(at);
            };
            largest = std::max(largest, std::fabs(raised(x) - raised(x - 1)));
        }
        return largest;
    };
    EXPECT_GE(stepOf(0.0), 99.0);   // the whole raise of 100 at the bound
    EXPECT_LE(stepOf(100.0), 40.0);  // spread over the soft edge
}

TEST(ToolMask, AnOpenMaskWeighsEverySampleInFull)
{
    const auto landscape = hillside();
    const HeightGrid grid = heightGridOfGeometry(landscape->geometry);
    ToolMask open;
    open.softEdge = 5.0;
    for (int x = 0; x <= 32; ++x)
        EXPECT_EQ(maskWeight(open, grid, x, 8, groundMaterial(x)), 1.0f) << x;
}
