// The sample landscapes. Heights come from one height field sampled at global grid points
// (column 16a + i, row 16c + j for cell (i, j) of the block at map square (a, c)), so the
// edges that neighbouring blocks share get the same height in both records.
#include "SampleData.h"
#include "landscape/Noise.h"

#include <cmath>
#include <functional>
#include <vector>

namespace sample {

using namespace ground;

namespace {

constexpr int kCellsPerBlockSide = kCellsPerSide - 1;  // 16 squares per block side

// The island: a ragged coast round map column 16, row 15, mountains towards the far rows,
// a plain on the near side and a river valley between them.
Ground islandGround(int column, int row)
{
    const float x = float(column), z = float(row);
    const float centreX = 16.0f * 16.0f + 8.0f, centreZ = 15.0f * 16.0f + 8.0f, radius = 124.0f;

    const float warpX = (fbm(x, z, 11, 4, 64) - 0.5f) * 60.0f;
    const float warpZ = (fbm(x, z, 12, 4, 64) - 0.5f) * 60.0f;
    const float dx = (x + warpX - centreX) / radius;
    const float dz = (z + warpZ - centreZ) / radius;
    const float land = smoothstep(1.0f, 0.55f, std::sqrt(dx * dx + dz * dz));

    const float hills = fbm(x, z, 21, 5, 48);
    float h = -90.0f + 150.0f * land + (hills - 0.5f) * 260.0f * land;

    // Mountains rise towards the far rows and the left-hand columns.
    const float mountainSide = dz * 0.85f + dx * 0.35f + (fbm(x, z, 31, 3, 40) - 0.5f) * 0.5f;
    const float mountains = smoothstep(0.15f, 0.8f, mountainSide) * land;
    h += mountains * (100.0f + ridged(x, z, 41, 5, 72) * 900.0f);

    // A plain on the near, right-hand side: the ground is pulled towards one gentle level.
    const float plainSide = -dz * 0.75f - dx * 0.45f + (fbm(x, z, 51, 3, 40) - 0.5f) * 0.4f;
    const float plain = smoothstep(0.15f, 0.4f, plainSide) * land;
    h = lerp(h, 58.0f + (hills - 0.5f) * 24.0f, plain * 0.9f);

    // A river winding from the mountains to the near coast.
    const float riverX = centreX - 10.0f + 22.0f * std::sin(z / 23.0f) + 10.0f * std::sin(z / 9.0f + 1.3f);
    const float across = std::fabs(x - riverX);
    const float valley = smoothstep(34.0f, 4.0f, across) * smoothstep(centreZ + 90.0f, centreZ + 50.0f, z);
    const float bed = 8.0f + 0.35f * std::fmax(0.0f, z - (centreZ - 110.0f));
    if (h > bed)
        h = lerp(h, bed + (h - bed) * 0.25f, valley);
    const float wetness = smoothstep(8.0f, 1.5f, across) * valley;

    return {h, wetness, land};
}

// The editor's light shines from beyond the highest columns and rows, and the first view
// looks towards it, so every slope in that view faces away from the light; a steep one gets
// only the light's ambient part, which leaves even white ground near-black. On the island
// such rises are capped, walking from the lowest column and row: a grid point lies at most
// litRise per grid step of true distance above each point before it along a column, a row,
// a diagonal or a knight's move, so a capped face rises at nearly the same rate whichever
// way it faces. The rate itself wanders over the island with a slow noise, between a gentle
// and a steep hillside, so capped faces spread over a range of slopes instead of all sitting
// at one (a slope rule would cut such a face into stripes), and steep ground comes in
// connected patches. Slopes facing the light, hidden from the first view, keep their steepness.
constexpr float kGentleRise = 4.6f;  // rise per grid step of 17 units: about 15 degrees
constexpr float kSteepRise = 11.5f;  // about 34 degrees

float litRise(int column, int row)
{
    const float steepness = fbm(float(column), float(row), 71, 3, 40);
    return lerp(kGentleRise, kSteepRise, smoothstep(0.3f, 0.7f, steepness));
}

class LitIsland {
public:
    LitIsland(int firstColumn, int firstRow, int columns, int rows)
        : firstColumn_(firstColumn), firstRow_(firstRow), columns_(columns), rows_(rows)
    {
        struct Step {
            int dc, dr;
            float length;
        };
        static const float kRootTwo = std::sqrt(2.0f), kRootFive = std::sqrt(5.0f);
        const Step steps[] = {{1, 0, 1.0f}, {0, 1, 1.0f}, {1, 1, kRootTwo}, {2, 1, kRootFive}, {1, 2, kRootFive}};
        ground_.reserve(std::size_t(columns) * std::size_t(rows));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                Ground g = islandGround(firstColumn + c, firstRow + r);
                const float rise = litRise(firstColumn + c, firstRow + r);
                float limit = 2048.0f;
                for (const Step& step : steps)
                    if (c >= step.dc && r >= step.dr)
                        limit = std::fmin(limit, std::fmax(0.0f, at(firstColumn + c - step.dc, firstRow + r - step.dr).height) +
                                                     rise * step.length);
                g.height = std::fmin(g.height, limit);
                ground_.push_back(g);
            }
    }

    bool contains(int column, int row) const
    {
        return column >= firstColumn_ && column < firstColumn_ + columns_ && row >= firstRow_ &&
               row < firstRow_ + rows_;
    }
    const Ground& at(int column, int row) const
    {
        return ground_[std::size_t(row - firstRow_) * std::size_t(columns_) + std::size_t(column - firstColumn_)];
    }

private:
    int firstColumn_, firstRow_, columns_, rows_;
    std::vector<Ground> ground_;
};

constexpr int kIslandFirstColumn = 9, kIslandFirstRow = 8, kIslandSide = 15;  // centred on map column 16, row 15

Ground litIslandGround(int column, int row)
{
    // Made once, over the island's blocks and a margin for the slopes at their edges.
    static const LitIsland island(kIslandFirstColumn * kCellsPerBlockSide - 2, kIslandFirstRow * kCellsPerBlockSide - 2,
                                  kIslandSide * kCellsPerBlockSide + 5, kIslandSide * kCellsPerBlockSide + 5);
    return island.contains(column, row) ? island.at(column, row) : islandGround(column, row);
}

// Terrain that repeats every 240 grid points (15 blocks) in both directions: rolling hills
// with ridges, lakes in the hollows.
constexpr int kLargePeriod = 15 * kCellsPerBlockSide;

Ground largeGround(int column, int row)
{
    const float x = float(column), z = float(row);
    const float hills = fbm(x, z, 61, 5, 60, 0.5f, kLargePeriod);
    const float ridges = ridged(x, z, 62, 4, 60, kLargePeriod);
    const float mask = smoothstep(0.45f, 0.7f, fbm(x, z, 63, 2, 120, 0.5f, kLargePeriod));
    const float h = -40.0f + hills * 320.0f + mask * ridges * 520.0f;
    const float wet = smoothstep(40.0f, 15.0f, h) * smoothstep(0.0f, 10.0f, h);
    return {h, wet, 1.0f};
}

}  // namespace

LandscapeBuilder makeIslandLandscape()
{
    constexpr int firstA = kIslandFirstColumn, firstC = kIslandFirstRow, side = kIslandSide;
    LandscapeBuilder builder(side * side, kMaterialCount, kSourceImageCount);
    fillGroundData(builder);
    const GroundGrid grid(firstA * kCellsPerBlockSide, firstC * kCellsPerBlockSide, side * kCellsPerBlockSide + 1,
                          side * kCellsPerBlockSide + 1, litIslandGround);
    // Records in the editor's build order (map column by column), so block b is record b + 1.
    int record = 0;
    for (int a = firstA; a < firstA + side; ++a)
        for (int c = firstC; c < firstC + side; ++c) {
            fillBlock(builder.block(record), grid, a * kCellsPerBlockSide, c * kCellsPerBlockSide);
            builder.setMapEntry(a, c, record + 1);
            ++record;
        }
    return builder;
}

LandscapeBuilder makeLargeLandscape()
{
    // A map byte names at most 255 records, so the 1024 squares share 225 records of a
    // terrain that repeats every 15 blocks; shared edges still match across the repeat.
    constexpr int period = 15;
    LandscapeBuilder builder(period * period, kMaterialCount, kSourceImageCount);
    fillGroundData(builder);
    const GroundGrid grid(0, 0, kLargePeriod + 1, kLargePeriod + 1, largeGround);
    for (int a = 0; a < period; ++a)
        for (int c = 0; c < period; ++c)
            fillBlock(builder.block(a * period + c), grid, a * kCellsPerBlockSide, c * kCellsPerBlockSide, kLargePeriod);
    for (int a = 0; a < kMapSide; ++a)
        for (int c = 0; c < kMapSide; ++c)
            builder.setMapEntry(a, c, (a % period) * period + (c % period) + 1);
    return builder;
}

LandscapeBuilder makeTinyLandscape()
{
    constexpr int a = 16, c = 15;
    LandscapeBuilder builder(1, kMaterialCount, kSourceImageCount);
    fillGroundData(builder);
    const GroundGrid grid(a * kCellsPerBlockSide, c * kCellsPerBlockSide, kCellsPerSide, kCellsPerSide,
                          litIslandGround);
    fillBlock(builder.block(0), grid, a * kCellsPerBlockSide, c * kCellsPerBlockSide);
    builder.setMapEntry(a, c, 1);
    return builder;
}

}  // namespace sample
