// The map's height grid and the slope read from it: central and one-sided differences, the
// block that wins a seam or a corner, and the grid of the blocks being edited against the one
// a saved file gives.
#include "landscape/GroundCondition.h"
#include "landscape/HeightGrid.h"
#include "landscape/LandscapeFile.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        {"a plane where no block lies beyond", *plane, 16, 20, degrees(std::sqrt(5.0))},
        {"a plane by the inner corner", *plane, 15, 15, degrees(std::sqrt(5.0))},
        {"even curvature: the central difference", *bowl, 10, 3, degrees((10.0 * 121 - 10.0 * 81) / 34.0)},
        {"no block under the sample", *bowl, 20, 20, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeightGrid grid = heightGridOfFile(c.landscape.file);
        EXPECT_NEAR(sampleSlopeDegrees(grid, c.x, c.z), c.expected, 1e-9);
        // The grid of the blocks as loaded gives the same slope, also from a rectangle that
        // holds only the ground that judges the sample.
        const int side = 2 * kSlopeReach + 1;
        EXPECT_EQ(sampleSlopeDegrees(heightGridOfGeometry(*c.landscape.geometry, c.x - kSlopeReach, c.z - kSlopeReach,
                                                          side, side),
                                     c.x, c.z),
                  sampleSlopeDegrees(grid, c.x, c.z));
    }
    // At the landscape's edge the slope comes from the ground on its side: on the bowl, whose
    // slope is 20 x per sample, it lies between the slopes two samples in and at the edge.
    const HeightGrid grid = heightGridOfFile(bowl->file);
    const double edge = sampleSlopeDegrees(grid, 32, 3);
    EXPECT_GT(edge, degrees(20.0 * 30 / 17.0));
    EXPECT_LT(edge, degrees(20.0 * 32 / 17.0));
}

// The shortcut taken where the whole window has ground gives the general fit's gradient, on
// seeded random ground with holes.
TEST(HeightGrid, TheWholeWindowShortcutAgreesWithTheFit)
{
    std::mt19937 random(34);
    HeightGrid grid;
    grid.left = 5;
    grid.top = 7;
    grid.width = grid.depth = 40;
    for (int p = 0; p < 40 * 40; ++p) {
        grid.heights.push_back(uint16_t(random() % 2049));
        grid.covered.push_back(random() % 8 != 0);
    }
    int shortcuts = 0;
    for (int z = grid.top; z < grid.top + grid.depth; ++z)
        for (int x = grid.left; x < grid.left + grid.width; ++x) {
            const double fitted = height_grid_detail::fittedGradientSquared(grid, x, z);
            ASSERT_NEAR(sampleGradientSquared(grid, x, z), fitted, 1e-9 * std::max(1.0, fitted)) << x << ", " << z;
            bool whole = true;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx)
                    whole = whole && grid.holds(x + dx, z + dz);
            shortcuts += whole;
        }
    EXPECT_GT(shortcuts, 100);
}

// A slope threshold on real ground gives patches, not stripes of single cells: with rock on
// every slope of 25 degrees or more over the bundled sample, hardly a rock cell stands with no
// rock on any of its four sides, and hardly one with rock on one side only, as a cell of a
// stripe one cell wide does (judged from the two differences along the axes alone, 3.6 % did).
TEST(HeightGrid, ASlopeThresholdGivesPatches)
{
    LandscapeFile file;
    std::string error;
    ASSERT_TRUE(file.load(std::string(TELLURIX_BINARY_DIR) + "/sample.lnd", error)) << error;
    const HeightGrid grid = heightGridOfFile(file);
    GroundCondition rock;
    rock.leastSlope = 25.0;
    const auto isRock = [&](int x, int z) { return grid.holds(x, z) && sampleMeets(rock, grid, x, z); };
    long rocks = 0, alone = 0, thin = 0;
    for (int z = 0; z < grid.depth; ++z)
        for (int x = 0; x < grid.width; ++x)
            if (isRock(x, z)) {
                ++rocks;
                const int sides = isRock(x - 1, z) + isRock(x + 1, z) + isRock(x, z - 1) + isRock(x, z + 1);
                alone += sides == 0;
                thin += sides <= 1;
            }
    RecordProperty("rock_cells", std::to_string(rocks));
    RecordProperty("rock_cells_alone", std::to_string(alone));
    RecordProperty("rock_cells_with_one_side_or_none", std::to_string(thin));
    ASSERT_GT(rocks, 1000);
    EXPECT_LE(double(alone), 0.02 * double(rocks)) << alone << " of " << rocks << " rock cells stand alone";
    EXPECT_LE(double(thin), 0.02 * double(rocks)) << thin << " of " << rocks << " rock cells have rock on one side or none";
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
    // Beside the first column's seam, the blocks' grid gives the file's slope.
    EXPECT_EQ(sampleSlopeDegrees(heightGridOfGeometry(*loaded->geometry), 17, 8), sampleSlopeDegrees(file, 17, 8));
    EXPECT_GT(sampleSlopeDegrees(file, 17, 8), 0.0);
}

// The blocks' heights count as a save stores them (truncated), and a rectangle reaching off
// the map holds nothing there.
TEST(HeightGrid, BlocksBeingEditedCountAsASaveStoresThem)
{
    const auto loaded = load(fixtureLandscape({{0, 0, 100}}));
    loaded->geometry->vertexPositions[0][5 + 17 * 5].y = 140.9f;
    const HeightGrid grid = heightGridOfGeometry(*loaded->geometry, -3, -3, 11, 11);
    EXPECT_EQ(grid.at(5, 5), 140);
    EXPECT_FALSE(grid.holds(-1, 0));
    EXPECT_FALSE(grid.holds(8, 8));  // outside the rectangle
    // The plane that fits the level ground round the 40-unit bump one sample along x tilts
    // toward it: sum(w dx h) / sum(w dx^2) over the 3 x 3 window of weights 1-2-1 along each
    // axis is 1 x 2 x 40 / (4 x 2) units a sample.
    EXPECT_NEAR(sampleSlopeDegrees(grid, 4, 5), degrees(1.0 * 2.0 * 40.0 / (4.0 * 2.0) / 17.0), 1e-9);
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
