// Smoothing and flattening on small landscapes, without GL: where the vertices go, that the
// copies of a vertex on shared block edges stay equal whichever block the brush is picked in,
// and that both keep the clamp and the low-height bits of the height brush.
#include "ToolsFixture.h"
#include "tools/EditRecorder.h"
#include "tools/HeightTool.h"
#include "tools/Sculpt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

ToolSettings sculptSettings(Tool tool, float radius, float strength)
{
    ToolSettings settings;
    settings.tool = tool;
    settings.radius = radius;
    settings.strength = strength;
    std::fill(std::begin(settings.profile.samples), std::end(settings.profile.samples), 1.0f);
    return settings;
}

EditResult sculptFrameAt(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                         float flattenTarget = 0.0f, EditRecorder* recorder = nullptr)
{
    EditResult result;
    BrushFrame frame;
    frame.apply = true;
    frame.flattenTarget = flattenTarget;
    applyHeightTool(landscape, settings, pick, frame, recorder, result);
    return result;
}

float heightAt(const Landscape& landscape, int block, int i, int j)
{
    return landscape.geometry.vertexPositions[block][cellIndex(i, j)].y;
}

double totalHeight(const Landscape& landscape)
{
    double total = 0.0;
    for (const auto& [point, copies] : gridHeights(landscape))
        total += copies.front();
    return total;
}

// A single spike on level ground: smoothing lowers it, raises its neighbours, keeps the
// total, and leaves the level ground further out as it was.
TEST(Smooth, ASpikeSpreadsIntoItsNeighboursAndTheTotalStays)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 100}});
    builder.block(0).cells[cellIndex(8, 8)].height = 190;
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    const double total = totalHeight(*landscape);

    // Strength 2 with full samples moves each vertex halfway to its mean. The brush measures
    // in three dimensions: from the spike's top its neighbours lie 92 units away.
    sculptFrameAt(*landscape, sculptSettings(Tool::Smooth, 120.0f, 2.0f), pickAt(*landscape, 0, cellIndex(8, 8)));
    EXPECT_FLOAT_EQ(heightAt(*landscape, 0, 8, 8), 190.0f + (110.0f - 190.0f) * 0.5f);
    for (const auto& [i, j] : {std::pair{7, 8}, std::pair{9, 9}, std::pair{8, 7}})
        EXPECT_FLOAT_EQ(heightAt(*landscape, 0, i, j), 105.0f) << i << ", " << j;
    EXPECT_EQ(heightAt(*landscape, 0, 6, 8), 100.0f);
    EXPECT_EQ(heightAt(*landscape, 0, 10, 10), 100.0f);
    EXPECT_NEAR(totalHeight(*landscape), total, 1e-3);
}

TEST(Smooth, LevelGroundStaysAsItIs)
{
    const auto landscape = loadLandscape(toolsLandscape({{0, 0, 1234}, {1, 0, 1234}}));
    ASSERT_TRUE(landscape);
    const EditResult result =
        sculptFrameAt(*landscape, sculptSettings(Tool::Smooth, 120.0f, 40.0f), pickAt(*landscape, 0, cellIndex(16, 8)));
    EXPECT_GT(result.footprint.count, 20);
    for (const auto& [point, copies] : gridHeights(*landscape))
        for (const float y : copies)
            ASSERT_EQ(y, 1234.0f);
}

// Rough ground over four blocks round a shared corner: smoothing round the corner, picked in
// any of the four blocks (each begins its focus set elsewhere), gives the same heights, every
// copy of an edge or corner vertex equal, and each vertex where a plain smoothing of the whole
// grid puts it.
TEST(Smooth, AcrossEdgesAndCornersTheResultDoesNotDependOnTheBlockVisitedFirst)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    std::mt19937 random(11);
    // Heights by grid point, so that the edge copies in the records agree.
    std::map<GridPoint, uint16_t> ground;
    const int squares[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const GridPoint point{16 * squares[r][0] + k % kCellsPerSide, 16 * squares[r][1] + k / kCellsPerSide};
            const auto [it, added] = ground.emplace(point, uint16_t(200 + random() % 300));
            builder.block(r).cells[k].height = it->second;
        }
    }

    std::map<GridPoint, float> first;
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(testing::Message() << "picked in the block at square " << squares[r][0] << ", " << squares[r][1]);
        const auto landscape = loadLandscape(builder);
        ASSERT_TRUE(landscape);
        const int block = blockAt(*landscape, squares[r][0], squares[r][1]);
        const int corner = cellIndex(squares[r][0] == 0 ? 16 : 0, squares[r][1] == 0 ? 16 : 0);
        const ToolSettings settings = sculptSettings(Tool::Smooth, 80.0f, 1.5f);
        const PickResult pick = pickAt(*landscape, block, corner);

        // The slow twin: every grid point in reach moves toward its 3 x 3 mean, read before.
        const std::map<GridPoint, std::vector<float>> before = gridHeights(*landscape);
        const Vec3 centre = brushCentre(landscape->geometry, pick);
        const BrushRings rings = brushRings(settings.radius);
        std::map<GridPoint, float> expected;
        for (const auto& [point, copies] : before) {
            const Vec3 p{-float(kCellSpacing * point.first), copies.front(), -float(kCellSpacing * point.second)};
            const Vec3 d = subtract(p, centre);
            if (brushRing(rings, std::sqrt(dot(d, d))) < 0) {
                expected[point] = copies.front();
                continue;
            }
            float sum = 0.0f;
            int count = 0;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx)
                    if (const auto it = before.find({point.first + dx, point.second + dz}); it != before.end()) {
                        sum += it->second.front();
                        ++count;
                    }
            expected[point] = copies.front() + (sum / float(count) - copies.front()) * sculptFraction(1.5f, 1.0f);
        }

        sculptFrameAt(*landscape, settings, pick);
        for (const auto& [point, copies] : gridHeights(*landscape)) {
            for (const float y : copies)
                ASSERT_EQ(y, copies.front()) << "copies of " << point.first << ", " << point.second << " differ";
            ASSERT_NEAR(copies.front(), expected[point], 1e-3f) << point.first << ", " << point.second;
            if (r == 0)
                first[point] = copies.front();
            else
                ASSERT_EQ(copies.front(), first[point]) << point.first << ", " << point.second;
        }
    }
}

// Flattening takes the height the stroke began at, from above and from below, and never goes
// past it, whatever the ground under the brush's centre is later.
TEST(Flatten, ConvergesOnTheStartHeightFromBothSidesWithoutOvershoot)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 0}});
    std::mt19937 random(5);
    for (CellRecord& cell : builder.block(0).cells)
        cell.height = uint16_t(random() % 400);
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    const float target = 200.0f;  // not the height under the centre
    const ToolSettings settings = sculptSettings(Tool::Flatten, 70.0f, 1.0f);
    const PickResult pick = pickAt(*landscape, 0, cellIndex(8, 8));
    const EditResult first = sculptFrameAt(*landscape, settings, pick, target);
    std::vector<float> side(kCellsPerBlock);
    for (int k = 0; k < kCellsPerBlock; ++k)
        side[std::size_t(k)] = landscape->geometry.vertexPositions[0][k].y - target;

    for (int frame = 0; frame < 40; ++frame) {
        sculptFrameAt(*landscape, settings, pick, target);
        for (int i = 0; i < first.footprint.count; ++i) {
            const float y = landscape->geometry.vertexPositions[0][first.footprint.cells[i]].y;
            const float was = side[std::size_t(first.footprint.cells[i])];
            ASSERT_TRUE(was >= 0.0f ? y >= target : y <= target) << "past the target at frame " << frame;
        }
    }
    for (int i = 0; i < first.footprint.count; ++i)
        EXPECT_NEAR(landscape->geometry.vertexPositions[0][first.footprint.cells[i]].y, target, 0.5f);
}

// Both tools clamp to 0..2048 and write the low-height bits of the height brush.
TEST(Sculpt, KeepsTheClampAndTheLowHeightBits)
{
    const struct {
        const char* name;
        Tool tool;
        uint16_t start;
        float target;
        float expected;
        uint16_t lowBits;  // bits 4, 5, 6 and 9 of the centre's attribute word
    } cases[] = {
        {"flatten onto 0.5", Tool::Flatten, 3, 0.5f, 0.5f, 0x0250},
        {"flatten onto 1.5", Tool::Flatten, 3, 1.5f, 1.5f, 0x0050},
        {"flatten onto 2.5", Tool::Flatten, 3, 2.5f, 2.5f, 0x0060},
        {"flatten up to 3", Tool::Flatten, 0, 3.0f, 3.0f, 0x0000},
        {"flatten above the top", Tool::Flatten, 2000, 2500.0f, 2048.0f, 0x0000},
        {"smooth ground above the top", Tool::Smooth, 3000, 0.0f, 2048.0f, 0x0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto landscape = loadLandscape(toolsLandscape({{0, 0, c.start}}));
        ASSERT_TRUE(landscape);
        recordOfBlock(landscape->file, landscape->geometry, 0).cells[cellIndex(8, 8)].attributes = 0x0270;
        // Strength 4 with full samples reaches the goal in one frame.
        sculptFrameAt(*landscape, sculptSettings(c.tool, 17.0f, 4.0f), pickAt(*landscape, 0, cellIndex(8, 8)), c.target);
        EXPECT_EQ(heightAt(*landscape, 0, 8, 8), c.expected);
        EXPECT_EQ(recordOfBlock(landscape->file, landscape->geometry, 0).cells[cellIndex(8, 8)].attributes & 0x0270,
                  c.lowBits);
    }
}

TEST(Sculpt, TheFractionFollowsStrengthAndSample)
{
    const struct {
        float strength;
        float sample;  // as stored: a tenth of the brush file's value
        float fraction;
    } cases[] = {
        {2.0f, 1.0f, 0.5f}, {-2.0f, 1.0f, 0.5f}, {2.0f, 0.1f, 0.05f}, {10.0f, 1.0f, 1.0f}, {2.0f, 0.0f, 0.0f},
        {2.0f, -0.5f, 0.0f}, {std::nanf(""), 1.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(sculptFraction(c.strength, c.sample), c.fraction) << c.strength << " x " << c.sample;
}

}  // namespace
