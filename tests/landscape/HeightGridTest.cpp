// The map's height grid and the slope read from it: central and one-sided differences, the
// block that wins a seam or a corner, and the grid of the blocks being edited against the one
// a saved file gives.
#include "landscape/GroundCondition.h"
#include "landscape/HeightGrid.h"
#include "landscape/LandscapeFile.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace {

double degrees(double gradient) { return std::atan(gradient) * 180.0 / std::numbers::pi; }

struct Loaded {
    LandscapeFile file;
    std::unique_ptr<BlockGeometry> geometry;
};

std::unique_ptr<Loaded> load(const LandscapeBuilder& builder)
{
    auto loaded = std::make_unique<Loaded>();
    loadOrFail(loaded->file, builder);
    loaded->geometry = deriveAll(loaded->file);
    return loaded;
}

void expectSameGrid(const HeightGrid& expected, const HeightGrid& actual)
{
    ASSERT_EQ(actual.heights.size(), expected.heights.size());
    for (int z = actual.top; z < actual.top + actual.depth; ++z)
        for (int x = actual.left; x < actual.left + actual.width; ++x) {
            ASSERT_EQ(actual.holds(x, z), expected.holds(x, z)) << x << ", " << z;
            if (actual.holds(x, z)) {
                ASSERT_EQ(actual.at(x, z), expected.at(x, z)) << x << ", " << z;
            }
        }
}

TEST(HeightGrid, SlopeOfASample)
{
    // Two blocks side by side along x (samples 0 ... 32) and one below the first (rows 16 ... 32).
    const auto squares = {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}};
    const auto plane = load(fieldLandscape(squares, [](int x, int z) { return uint16_t(100 + 17 * x + 34 * z); }));
    const auto bowl = load(fieldLandscape(squares, [](int x, int) { return uint16_t(10 * x * x); }));
    struct Case {
        const char* what;
        const Loaded& landscape;
        int x, z;
        double expected;
    };
    const Case cases[] = {
        {"a plane inside", *plane, 8, 8, degrees(std::sqrt(1.0 + 4.0))},
        {"a plane on a seam", *plane, 16, 5, degrees(std::sqrt(5.0))},
        {"a plane on the landscape's corner", *plane, 0, 0, degrees(std::sqrt(5.0))},
        {"central along x", *bowl, 10, 3, degrees((10.0 * 121 - 10.0 * 81) / 34.0)},
        {"one side at the left edge", *bowl, 0, 3, degrees(10.0 / 17.0)},
        {"one side at the right edge", *bowl, 32, 3, degrees((10.0 * 32 * 32 - 10.0 * 31 * 31) / 17.0)},
        {"one side where no block lies beyond", *bowl, 16, 20, degrees((10.0 * 256 - 10.0 * 225) / 17.0)},
        {"no block under the sample", *bowl, 20, 20, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeightGrid grid = heightGridOfFile(c.landscape.file);
        EXPECT_NEAR(sampleSlopeDegrees(grid, c.x, c.z), c.expected, 1e-9);
        // The grid of the blocks as loaded gives the same slope, also from a rectangle that
        // holds only the sample's neighbours.
        EXPECT_EQ(sampleSlopeDegrees(heightGridOfGeometry(*c.landscape.geometry, c.x - 1, c.z - 1, 3, 3), c.x, c.z),
                  sampleSlopeDegrees(grid, c.x, c.z));
    }
}

// Where blocks disagree on a seam or a corner, the block at the lower column, then the lower
// row, gives the height, in the file's grid, in the blocks' grid and so in the slope.
TEST(HeightGrid, TheLowerColumnThenTheLowerRowWinsASeam)
{
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 500}, {1, 0, 300}, {0, 1, 200}, {1, 1, 100}});
    const auto loaded = load(builder);
    const HeightGrid file = heightGridOfFile(loaded->file);
    expectSameGrid(file, heightGridOfGeometry(*loaded->geometry));
    EXPECT_EQ(file.at(16, 16), 500);  // the corner of all four
    EXPECT_EQ(file.at(16, 8), 500);   // the first column's seam
    EXPECT_EQ(file.at(24, 16), 300);  // the second column's seam between its rows
    EXPECT_EQ(file.at(8, 16), 500);
    EXPECT_NEAR(sampleSlopeDegrees(file, 17, 8), degrees((500.0 - 300.0) / 34.0), 1e-9);
    EXPECT_NEAR(sampleSlopeDegrees(file, 24, 17), degrees((300.0 - 100.0) / 34.0), 1e-9);
}

// The blocks' heights count as a save stores them (truncated), and a rectangle reaching off
// the map holds nothing there.
TEST(HeightGrid, BlocksBeingEditedCountAsASaveStoresThem)
{
    const auto loaded = load(fixtureLandscape({{0, 0, 100}}));
    loaded->geometry->vertexPositions[0][5 + 17 * 5].y = 140.9f;
    const HeightGrid grid = heightGridOfGeometry(*loaded->geometry, -3, -3, 10, 10);
    EXPECT_EQ(grid.at(5, 5), 140);
    EXPECT_FALSE(grid.holds(-1, 0));
    EXPECT_FALSE(grid.holds(7, 7));  // outside the rectangle
    EXPECT_NEAR(sampleSlopeDegrees(grid, 4, 5), degrees(40.0 / 34.0), 1e-9);
}

TEST(HeightGrid, TheBundledSamplesGiveTheFilesGrid)
{
    for (const char* name : {"sample.lnd", "large.lnd", "tiny.lnd"}) {
        SCOPED_TRACE(name);
        Loaded loaded;
        std::string error;
        ASSERT_TRUE(loaded.file.load(std::string(TELLURIX_BINARY_DIR) + "/" + name, error)) << error;
        loaded.geometry = deriveAll(loaded.file);
        expectSameGrid(heightGridOfFile(loaded.file), heightGridOfGeometry(*loaded.geometry));
    }
}

// Slope bounds judged on squared gradients agree with the bounds judged in degrees, on the
// gradients that lie exactly on a bound and on seeded random ones.
TEST(HeightGrid, SlopeBoundsJudgeAsTheDegreesDo)
{
    std::vector<double> gradients = {0.0, 1.0, 0.25, 2.0, 5.0, 1e-12, 3855.0 * 3855.0};
    for (const double bound : {0.0, 1.0, 26.56505117707799, 30.0, 45.0, 54.735610317245346, 89.99, 90.0}) {
        const double t = std::tan(bound * std::numbers::pi / 180.0);
        for (const double factor : {1.0, 1.0 - 1e-15, 1.0 + 1e-15, 1.0 - 1e-8, 1.0 + 1e-8})
            gradients.push_back(t * t * factor);
    }
    std::mt19937 random(25);
    for (int n = 0; n < 2000; ++n) {
        const int dx = int(random() % 4000) - 2000, dz = int(random() % 4000) - 2000;
        const double sx = random() % 2 ? 34.0 : 17.0, sz = random() % 2 ? 34.0 : 17.0;
        gradients.push_back((dx / sx) * (dx / sx) + (dz / sz) * (dz / sz));
    }
    const double bounds[] = {-5.0, 0.0, 1.0, 26.56505117707799, 30.0, 45.0, 54.735610317245346, 89.99, 90.0, 120.0};
    for (const double least : bounds)
        for (const double greatest : bounds)
            for (const int which : {0, 1, 2}) {
                GroundCondition condition;
                if (which != 1)
                    condition.leastSlope = least;
                if (which != 0)
                    condition.greatestSlope = greatest;
                const SlopeBounds judged(condition);
                for (const double g2 : gradients)
                    ASSERT_EQ(judged.within(g2), condition.slopeWithin(slopeDegreesOfGradient(g2)))
                        << "least " << least << ", greatest " << greatest << ", squared gradient " << g2;
            }
}

}  // namespace
