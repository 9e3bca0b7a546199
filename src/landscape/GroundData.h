// The built-in ground of new landscapes and the bundled samples: ten source images, seven
// materials whose bands follow the height, the band offset map, and the rule that gives a
// cell its material and diagonal from the ground around it. Everything is made from fixed
// seeds, so every run gives the same bytes.
#pragma once

#include "landscape/CellHeights.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/Records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ground {

// Ground materials, in the order of their records.
enum Material : uint16_t { Sand, Grass, ForestFloor, Rock, Snow, Mud, Meadow, kMaterialCount };

// Source images, in the order of their records.
enum SourceImage : int32_t {
    SandImage, WetSandImage, GrassImage, DryGrassImage, ForestImage, RockImage, SnowImage, MudImage,
    GravelImage, SoilImage, kSourceImageCount
};

// Source images, material bands and band offsets; made once, on first use.
struct GroundData {
    std::array<std::vector<uint16_t>, kSourceImageCount> images;  // 256 x 256 5-5-5 texels, row-major
    std::array<std::array<MaterialEntry, kBandCount>, kMaterialCount> materials;
    std::vector<uint8_t> bandOffsets;  // 256 x 256
};
const GroundData& groundData();

// Fills the material records, the source images and the band offset map of a builder made
// with kMaterialCount materials and kSourceImageCount textures.
void fillGroundData(LandscapeBuilder& builder);

// One 256 x 256 source image as 5-5-5 texels, row-major.
std::vector<uint16_t> makeSourceImage(SourceImage which);

// The ground at one grid point of the whole map (column 16a + i, row 16c + j for cell (i, j)
// of the block at map square (a, c)): height in world units (below 0 under the sea floor's
// clamp), how wet it is (river beds), 0..1, and how far inland it lies, 0 (open sea) to 1.
struct Ground {
    float height = 0.0f;
    float wetness = 0.0f;
    float inland = 1.0f;
};

using GroundField = std::function<Ground(int column, int row)>;

// The height a cell stores for ground of height `height`: the nearest whole height within
// 0 ... kHighestHeight (0 for a NaN).
uint16_t wholeHeight(float height);

// Ground sampled once over a rectangle of grid points, with a margin of one point for the
// slopes at its edges.
class GroundGrid {
public:
    GroundGrid(int firstColumn, int firstRow, int columns, int rows, const GroundField& field);

    const Ground& at(int column, int row) const;
    float height(int column, int row) const { return wholeHeight(at(column, row).height); }
    // Steepness as rise over run between the neighbouring grid points, 17 units apart.
    float slope(int column, int row) const;

private:
    int firstColumn_, firstRow_, columns_, rows_;
    std::vector<Ground> ground_;
};

// Material and alpha bits of a cell from its ground, slope and some patch noise. With `wrap`
// above 0 the patches repeat every `wrap` grid points, like a repeating terrain.
uint16_t cellAttributes(const Ground& ground, float slope, int column, int row, int wrap);

// Material and alpha bits of level, dry ground at `height`, the same wherever it lies: the rule
// of cellAttributes without its patches.
uint16_t flatGroundAttributes(float height);

// Writes the 289 cells of `block` from the grid, its first cell being grid point (column,
// row): stored height, material and alpha bits, and the square's flatter diagonal.
void fillBlock(BlockRecord& block, const GroundGrid& grid, int column, int row, int wrap = 0);

}  // namespace ground
