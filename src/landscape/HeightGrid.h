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

// The slope of the ground at sample (x, z), in degrees: atan(|g|), where g is the gradient of
// the plane that fits the heights round the sample best (weighted least squares over the
// samples within kSlopeReach along each axis that have a block under them, each weighted by
// kSlopeWeights of its offsets along x and z). Judging the ground round a sample rather than
// its two neighbours along each axis keeps a slope threshold from cutting terraced or noisy
// ground into stripes. The fit is exact on a plane, gives the central difference's value on
// ground that curves evenly, and at an edge of the landscape uses the samples on its side.
// Exact when the grid's rectangle holds the samples within kSlopeReach (or they lie off the
// map); 0 for a sample without a block, or with no neighbour to judge by.
double sampleSlopeDegrees(const HeightGrid& grid, int x, int z);

// How far, in samples along each axis, the ground that judges a sample's slope reaches, and
// the weight of an offset along one axis (a sample's weight is the product of its two). The
// neighbours alone are enough to join the stripes a threshold cut from the two differences
// along the axes; a wider window would also make squares that share a block record judge
// more of their cells apart (their neighbours differ), and so split more records.
constexpr int kSlopeReach = 1;
constexpr double kSlopeWeights[2 * kSlopeReach + 1] = {1.0, 2.0, 1.0};

// The same in two steps, for callers that judge most samples without the arctangent: the
// squared gradient gx^2 + gz^2 of the sample, and the slope in degrees of a squared gradient.
double sampleGradientSquared(const HeightGrid& grid, int x, int z);
double slopeDegreesOfGradient(double gradientSquared);

namespace height_grid_detail {

// The fit of sampleGradientSquared for any window, the ground present or not.
double fittedGradientSquared(const HeightGrid& grid, int x, int z);

}  // namespace height_grid_detail

// Inline: material rules read it for every sample of the map. Where the whole window has
// ground, the fit is the 1-2-1 weighted difference across it: sum(w dx h) / sum(w dx^2), with
// sum(w dx^2) = 2 x 4.
inline double sampleGradientSquared(const HeightGrid& grid, int x, int z)
{
    static_assert(kSlopeReach == 1 && kSlopeWeights[0] == 1.0 && kSlopeWeights[1] == 2.0 && kSlopeWeights[2] == 1.0);
    const int column = x - grid.left;
    const int row = z - grid.top;
    if (column > 0 && row > 0 && column + 1 < grid.width && row + 1 < grid.depth) {
        const std::size_t width = std::size_t(grid.width);
        const std::size_t p = std::size_t(row) * width + std::size_t(column);
        const uint8_t* c = grid.covered.data();
        if (c[p] && c[p - width - 1] && c[p - width] && c[p - width + 1] && c[p - 1] && c[p + 1] &&
            c[p + width - 1] && c[p + width] && c[p + width + 1]) {
            const uint16_t* h = grid.heights.data();
            const auto at = [h](std::size_t q) { return double(h[q]); };
            const double gx = (at(p - width + 1) - at(p - width - 1) + 2.0 * (at(p + 1) - at(p - 1)) +
                               at(p + width + 1) - at(p + width - 1)) /
                              8.0;
            const double gz = (at(p + width - 1) - at(p - width - 1) + 2.0 * (at(p + width) - at(p - width)) +
                               at(p + width + 1) - at(p - width + 1)) /
                              8.0;
            constexpr double spacing = kCellSpacing;
            return (gx * gx + gz * gz) / (spacing * spacing);
        }
    }
    return height_grid_detail::fittedGradientSquared(grid, x, z);
}
