// The map's height grid, H: map sample (x, z) = (16 a + i, 16 c + j) holds the height of cell
// (i, j) of the block at map column a and row c, as a saved file holds it, and where blocks
// share a seam the block at the lower column, then the lower row, gives it (as the exported
// heightmap does). The steepness of the ground at a sample is read from it, so painting
// limits, material rules and anything else that asks for a slope agree on one value.
#pragma once

#include "landscape/Records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class LandscapeFile;
struct BlockGeometry;

// A rectangle of the grid: samples left .. left + width - 1 and top .. top + depth - 1. A sample
// outside the rectangle counts as one no block lies under.
struct HeightGrid {
    int left = 0;
    int top = 0;
    int width = 0;
    int depth = 0;
    std::vector<uint16_t> heights;  // width x depth, rows from `top`; 0 where no block is
    std::vector<uint8_t> covered;   // 1 where a block lies under the sample

    // A block lies under sample (x, z), and the rectangle holds it.
    bool holds(int x, int z) const
    {
        const int column = x - left;
        const int row = z - top;
        return column >= 0 && column < width && row >= 0 && row < depth &&
               covered[std::size_t(row) * std::size_t(width) + std::size_t(column)] != 0;
    }

    // H at a sample the rectangle holds.
    uint16_t at(int x, int z) const
    {
        return heights[std::size_t(z - top) * std::size_t(width) + std::size_t(x - left)];
    }
};

// The whole map's grid from the file's block records: the heights exportHeights writes.
HeightGrid heightGridOfFile(const LandscapeFile& file);

// The rectangle of the grid that the blocks being edited give now: each vertex height is
// stored as a save would store it (truncated toward zero), and the seams are won as in the
// file. The rectangle may reach beyond the map; those samples are uncovered.
HeightGrid heightGridOfGeometry(const BlockGeometry& geometry, int left, int top, int width, int depth);

// The whole map's grid from the blocks being edited.
HeightGrid heightGridOfGeometry(const BlockGeometry& geometry);

// The slope of the ground at sample (x, z), in degrees: atan(sqrt(gx^2 + gz^2)), where gx is
// (H(x + 1, z) - H(x - 1, z)) / 34, or the one-sided difference over 17 units where only one
// of the two samples has a block under it, or 0 where neither has; gz likewise along z. Exact
// when the grid's rectangle holds the sample's eight neighbours (or they lie off the map);
// 0 for a sample without a block.
double sampleSlopeDegrees(const HeightGrid& grid, int x, int z);

// The same in two steps, for callers that judge most samples without the arctangent: the
// squared gradient gx^2 + gz^2 of the sample, and the slope in degrees of a squared gradient.
double sampleGradientSquared(const HeightGrid& grid, int x, int z);
double slopeDegreesOfGradient(double gradientSquared);

namespace height_grid_detail {

// The change of H per world unit at grid entry `p` along one axis: `step` entries ahead and
// behind, where `ahead` and `behind` say whether a block lies under those samples.
inline double gradient(const uint16_t* h, std::size_t p, std::size_t step, bool ahead, bool behind)
{
    constexpr double spacing = kCellSpacing;
    if (ahead && behind)
        return (double(h[p + step]) - double(h[p - step])) / (2.0 * spacing);
    if (ahead)
        return (double(h[p + step]) - double(h[p])) / spacing;
    if (behind)
        return (double(h[p]) - double(h[p - step])) / spacing;
    return 0.0;
}

}  // namespace height_grid_detail

// Inline: material rules read it for every sample of the map.
inline double sampleGradientSquared(const HeightGrid& grid, int x, int z)
{
    if (!grid.holds(x, z))
        return 0.0;
    const int column = x - grid.left;
    const int row = z - grid.top;
    const std::size_t width = std::size_t(grid.width);
    const std::size_t p = std::size_t(row) * width + std::size_t(column);
    const uint8_t* covered = grid.covered.data();
    const uint16_t* h = grid.heights.data();
    using height_grid_detail::gradient;
    const double gx = gradient(h, p, 1, column + 1 < grid.width && covered[p + 1], column > 0 && covered[p - 1]);
    const double gz = gradient(h, p, width, row + 1 < grid.depth && covered[p + width], row > 0 && covered[p - width]);
    return gx * gx + gz * gz;
}
