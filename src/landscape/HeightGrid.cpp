// The height grid built from the file or from the blocks being edited, and the slope read
// from it.
#include "landscape/HeightGrid.h"

#include "landscape/BlockGeometry.h"
#include "landscape/CellHeights.h"
#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"
#include "landscape/SampleHolders.h"

#include <algorithm>
#include <cmath>
#include <numbers>

HeightGrid heightGridOfFile(const LandscapeFile& file)
{
    Heightmap map = exportHeights(file);
    HeightGrid grid;
    grid.width = grid.depth = kHeightmapSide;
    grid.heights = std::move(map.heights);
    grid.covered = std::move(map.covered);
    return grid;
}

HeightGrid heightGridOfGeometry(const BlockGeometry& geometry, int left, int top, int width, int depth)
{
    HeightGrid grid;
    grid.left = left;
    grid.top = top;
    grid.width = std::max(width, 0);
    grid.depth = std::max(depth, 0);
    grid.heights.assign(std::size_t(grid.width) * std::size_t(grid.depth), 0);
    grid.covered.assign(grid.heights.size(), 0);

    // Blocks are visited from the highest column and row down, so that on a seam the block at
    // the lower column, then the lower row, is written last and wins.
    const SquareBlocks squares(geometry);
    const int right = left + grid.width;
    const int bottom = top + grid.depth;
    for (int a = kMapSide - 1; a >= 0; --a) {
        const int x0 = kSquaresPerSide * a;
        if (x0 > right - 1 || x0 + kSquaresPerSide < left)
            continue;
        for (int c = kMapSide - 1; c >= 0; --c) {
            const int z0 = kSquaresPerSide * c;
            const int b = squares.at(a, c);
            if (b < 0 || z0 > bottom - 1 || z0 + kSquaresPerSide < top)
                continue;
            const Vec3* positions = geometry.vertexPositions[b];
            for (int j = std::max(0, top - z0); j < kCellsPerSide && z0 + j < bottom; ++j)
                for (int i = std::max(0, left - x0); i < kCellsPerSide && x0 + i < right; ++i) {
                    const std::size_t p = std::size_t(z0 + j - top) * std::size_t(grid.width) + std::size_t(x0 + i - left);
                    grid.heights[p] = storedHeight(positions[i + kCellsPerSide * j].y);
                    grid.covered[p] = 1;
                }
        }
    }
    return grid;
}

HeightGrid heightGridOfGeometry(const BlockGeometry& geometry)
{
    return heightGridOfGeometry(geometry, 0, 0, kHeightmapSide, kHeightmapSide);
}

double slopeDegreesOfGradient(double gradientSquared)
{
    return std::atan(std::sqrt(gradientSquared)) * (180.0 / std::numbers::pi);
}

double height_grid_detail::fittedGradientSquared(const HeightGrid& grid, int x, int z)
{
    if (!grid.holds(x, z))
        return 0.0;
    constexpr double spacing = kCellSpacing;
    // Weighted sums over the window, offsets counted in samples from (x, z).
    double w = 0.0, sx = 0.0, sz = 0.0, sxx = 0.0, szz = 0.0, sxz = 0.0, sh = 0.0, sxh = 0.0, szh = 0.0;
    for (int dz = -kSlopeReach; dz <= kSlopeReach; ++dz)
        for (int dx = -kSlopeReach; dx <= kSlopeReach; ++dx) {
            if (!grid.holds(x + dx, z + dz))
                continue;
            const double weight = kSlopeWeights[dx + kSlopeReach] * kSlopeWeights[dz + kSlopeReach];
            const double h = grid.at(x + dx, z + dz);
            w += weight;
            sx += weight * dx;
            sz += weight * dz;
            sxx += weight * dx * dx;
            szz += weight * dz * dz;
            sxz += weight * dx * dz;
            sh += weight * h;
            sxh += weight * dx * h;
            szh += weight * dz * h;
        }
    // The plane h = a + gx dx + gz dz of least weighted squares, about the window's weighted
    // middle. Blocks are whole squares of samples, so the samples present never lie on one
    // line unless they lie along one axis, where the other axis is taken as level.
    const double cxx = sxx - sx * sx / w;
    const double czz = szz - sz * sz / w;
    const double cxz = sxz - sx * sz / w;
    const double cxh = sxh - sx * sh / w;
    const double czh = szh - sz * sh / w;
    const double det = cxx * czz - cxz * cxz;
    double gx = 0.0;
    double gz = 0.0;
    if (det > 1e-9 * cxx * czz) {
        gx = (czz * cxh - cxz * czh) / det;
        gz = (cxx * czh - cxz * cxh) / det;
    } else if (cxx > 0.0) {
        gx = cxh / cxx;
    } else if (czz > 0.0) {
        gz = czh / czz;
    }
    return (gx * gx + gz * gz) / (spacing * spacing);
}

double sampleSlopeDegrees(const HeightGrid& grid, int x, int z)
{
    return slopeDegreesOfGradient(sampleGradientSquared(grid, x, z));
}
