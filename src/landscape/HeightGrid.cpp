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

double sampleSlopeDegrees(const HeightGrid& grid, int x, int z)
{
    return slopeDegreesOfGradient(sampleGradientSquared(grid, x, z));
}
