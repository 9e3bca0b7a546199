// The brushes for natural ground on small landscapes: noise that the seed alone decides,
// terraces whose treads lie at the chosen heights, and sharpening and softening round the
// local mean; each keeps the copies of a vertex on shared block edges equal.
#include "ToolsFixture.h"
#include "support/LandscapeFixtures.h"
#include "tools/HeightTool.h"
#include "tools/NaturalBrushes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

ToolSettings naturalSettings(Tool tool, float strength)
{
    ToolSettings settings = brushSettings(tool, 300.0f, strength, 0);
    settings.natural.noiseSeed = 7;
    settings.natural.noiseScale = 6.0f;
    settings.natural.noiseOctaves = 3;
    return settings;
}

// Two squares side by side; a slope along x of 10 units a sample from 100.
std::unique_ptr<Landscape> slope()
{
    return loadLandscape(fieldLandscape({{0, 0}, {1, 0}}, [](int x, int) { return uint16_t(100 + 10 * x); }));
}

void frameAt(Landscape& landscape, const ToolSettings& settings, int column, int cell)
{
    BrushFrame frame{true, 0.0f};
    runToolFrame(landscape, settings, pickAtVertex(landscape, blockAt(landscape, column, 0), cell), frame, nullptr);
}

void expectSeamsClosed(const Landscape& landscape)
{
    for (const auto& [point, copies] : gridHeights(landscape))
        for (const float copy : copies)
            ASSERT_EQ(copy, copies.front()) << point.first << ", " << point.second;
}

}  // namespace

// Noise depends on the seed and the sample alone: strokes at other places in another order
// with the same seed give the same ground, another seed other ground.
TEST(NoiseBrush, TheSameSeedGivesTheSameGround)
{
    const auto first = slope();
    const auto second = slope();
    const auto reseeded = slope();
    ASSERT_TRUE(first && second && reseeded);
    const ToolSettings settings = naturalSettings(Tool::Noise, 4.0f);
    ToolSettings other = settings;
    other.natural.noiseSeed = 8;
    frameAt(*first, settings, 0, cellIndex(16, 8));
    frameAt(*second, settings, 0, cellIndex(16, 8));
    frameAt(*reseeded, other, 0, cellIndex(16, 8));
    EXPECT_EQ(gridHeights(*first), gridHeights(*second));
    EXPECT_NE(gridHeights(*first), gridHeights(*reseeded));
    expectSeamsClosed(*first);

    // A flat profile adds strength times the noise of each reached sample, wherever the brush is.
    const auto level = loadLandscape(toolsLandscape({{0, 0, 500}, {1, 0, 500}}));
    ASSERT_TRUE(level);
    frameAt(*level, settings, 1, cellIndex(4, 4));
    std::set<float> added;
    for (const auto& [point, copies] : gridHeights(*level)) {
        const float change = copies.front() - 500.0f;
        if (change != 0.0f) {
            EXPECT_NEAR(change, 4.0f * groundNoise(settings.natural, point.first, point.second), 1e-3f);
            added.insert(change);
        }
    }
    EXPECT_GT(added.size(), 100u) << "the noise varies from sample to sample";
    expectSeamsClosed(*level);
}

TEST(NoiseBrush, StaysWithinItsRangeAndAveragesNearZero)
{
    for (const int octaves : {1, 4, 8}) {
        NaturalBrushes natural;
        natural.noiseOctaves = octaves;
        double sum = 0.0;
        float lowest = 1.0f, highest = -1.0f;
        for (int z = 0; z < 128; ++z)
            for (int x = 0; x < 128; ++x) {
                const float n = groundNoise(natural, x, z);
                sum += n;
                lowest = std::min(lowest, n);
                highest = std::max(highest, n);
            }
        EXPECT_GE(lowest, -1.0f);
        EXPECT_LE(highest, 1.0f);
        EXPECT_LT(lowest, -0.3f) << octaves;
        EXPECT_GT(highest, 0.3f) << octaves;
        EXPECT_NEAR(sum / (128.0 * 128.0), 0.0, 0.15) << octaves;
    }
}

TEST(TerraceBrush, TerraceLevelPutsTreadsAtWholeSteps)
{
    const struct {
        float y, step, sharpness, level;
    } cases[] = {
        {0.0f, 40.0f, 1.0f, 0.0f},    {19.0f, 40.0f, 1.0f, 0.0f},   {20.0f, 40.0f, 1.0f, 40.0f},
        {59.0f, 40.0f, 1.0f, 40.0f},  {61.0f, 40.0f, 1.0f, 80.0f},  {10.0f, 40.0f, 0.5f, 0.0f},
        {30.0f, 40.0f, 0.5f, 40.0f},  {20.0f, 40.0f, 0.5f, 20.0f},  {25.0f, 40.0f, 0.5f, 30.0f},
        {37.0f, 40.0f, 0.0f, 37.0f},  {2047.0f, 100.0f, 1.0f, 2000.0f}, {80.0f, 0.0f, 1.0f, 80.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(terraceLevel(c.y, c.step, c.sharpness), c.level)
            << c.y << " by " << c.step << " at " << c.sharpness;
}

// Strokes at full strength and sharpness take every reached vertex of a slope to the nearest
// tread, and the treads lie at the chosen heights.
TEST(TerraceBrush, StrokesLeaveTreadsAtTheChosenHeights)
{
    const auto landscape = slope();
    ASSERT_TRUE(landscape);
    ToolSettings settings = naturalSettings(Tool::Terrace, 4.0f);  // the whole way in one frame
    settings.natural.terraceHeight = 48.0f;
    settings.natural.terraceSharpness = 1.0f;
    frameAt(*landscape, settings, 0, cellIndex(16, 8));
    std::set<float> treads;
    for (const auto& [point, copies] : gridHeights(*landscape)) {
        const float before = float(100 + 10 * point.first);
        if (copies.front() != before) {
            EXPECT_EQ(std::fmod(copies.front(), 48.0f), 0.0f) << point.first << ", " << point.second;
            treads.insert(copies.front());
        }
    }
    EXPECT_GE(treads.size(), 3u);
    expectSeamsClosed(*landscape);
}

// A bump on level ground: sharpening lifts its top further from its neighbours, softening
// lowers it toward them; level ground stays as it is for both.
TEST(SharpenBrush, SharpeningAndSofteningMoveAwayFromAndTowardTheMean)
{
    for (const float strength : {2.0f, -2.0f}) {
        LandscapeBuilder builder = toolsLandscape({{0, 0, 300}, {1, 0, 300}});
        builder.block(0).cells[cellIndex(8, 8)].height = 390;
        const auto landscape = loadLandscape(builder);
        ASSERT_TRUE(landscape);
        frameAt(*landscape, naturalSettings(Tool::Sharpen, strength), 0, cellIndex(8, 8));
        const float top = landscape->geometry.vertexPositions[0][cellIndex(8, 8)].y;
        const float beside = landscape->geometry.vertexPositions[0][cellIndex(9, 8)].y;
        // The mean round the top is 310; round a neighbour (one bump among nine) 310 too.
        if (strength > 0.0f) {
            EXPECT_FLOAT_EQ(top, 390.0f + (390.0f - 310.0f) * 0.5f);
            EXPECT_FLOAT_EQ(beside, 300.0f - 10.0f * 0.5f);
        } else {
            EXPECT_FLOAT_EQ(top, 390.0f - (390.0f - 310.0f) * 0.5f);
            EXPECT_FLOAT_EQ(beside, 305.0f);
        }
        EXPECT_EQ(landscape->geometry.vertexPositions[0][cellIndex(12, 8)].y, 300.0f) << "level ground stays";
        expectSeamsClosed(*landscape);
    }
}
