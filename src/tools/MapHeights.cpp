/*
 * Converts between the built blocks' vertex heights and one heightmap over the whole map. mapPixel
 * turns a block's vertex into the index of its map sample, and the two readers build on it:
 * heightmapOfGeometry reads one stored height per sample, and mapHeightWrites compares a new
 * heightmap with every vertex copy in a region and keeps the copies that differ.
 * recordsForHeightWrites counts the records those writes would split off, by way of blocksToSplit.
 */
#include "tools/MapHeights.h"

#include "landscape/CellHeights.h"
#include "landscape/Landscape.h"
#include "tools/BlockEdit.h"

#include <cassert>

namespace {

// Vertex k sits at column k % kCellsPerSide and row k / kCellsPerSide of its block, and blocks
// start kSquaresPerSide samples apart. So the edge vertices of neighbouring blocks land on the
// same pixel.
std::size_t mapPixel(const BlockGeometry& geometry, int block, int vertex)
{
    const BlockInfo& info = geometry.blockInfo[block];
    const int x = kSquaresPerSide * info.mapColumn + vertex % kCellsPerSide;
    const int z = kSquaresPerSide * info.mapRow + vertex / kCellsPerSide;
    return std::size_t(z) * kHeightmapSide + std::size_t(x);
}

}  // namespace

Heightmap heightmapOfGeometry(const BlockGeometry& geometry)
{
    Heightmap map;
    // `covered` marks the pixels some block has filled; a pixel no block reaches stays at height 0
    // and uncovered.
    map.heights.assign(kHeightmapPixels, 0);
    map.covered.assign(kHeightmapPixels, 0);
    // Blocks are built column by column, so the first block to reach a sample wins its seam.
    for (int b = 0; b < geometry.blockCount; ++b)
        for (int k = 0; k < geometry.verticesPerBlock; ++k) {
            const std::size_t p = mapPixel(geometry, b, k);
            // A seam copy that differs from the first holder is never read here.
            if (map.covered[p])
                continue;
            map.covered[p] = 1;
            map.heights[p] = storedHeight(geometry.vertexPositions[b][k].y);
        }
    return map;
}

std::vector<HeightWrite> mapHeightWrites(const BlockGeometry& geometry, const std::vector<uint16_t>& heights,
                                         const SquareRegion& region)
{
    // `heights` must cover the whole map, since every block's pixel is indexed into it.
    assert(heights.size() == kHeightmapPixels);
    std::vector<HeightWrite> writes;
    for (int b = 0; b < geometry.blockCount; ++b) {
        if (!region.contains(geometry.blockInfo[b].mapColumn, geometry.blockInfo[b].mapRow))
            continue;
        for (int k = 0; k < geometry.verticesPerBlock; ++k) {
            const uint16_t height = heights[mapPixel(geometry, b, k)];
            // Copies are compared by stored height. For a map that heightmapOfGeometry gave back
            // unchanged, only the seam copies that differ from their sample's first holder get
            // writes.
            if (height != storedHeight(geometry.vertexPositions[b][k].y))
                writes.push_back({b, k, clampHeight(float(height))});
        }
    }
    return writes;
}

int recordsForHeightWrites(const Landscape& landscape, const std::vector<HeightWrite>& writes)
{
    const BlockGeometry& geometry = landscape.geometry;
    // Every write changes a stored height, so each written block changes its record.
    std::vector<bool> written(std::size_t(geometry.blockCount), false);
    for (const HeightWrite& write : writes)
        written[std::size_t(write.block)] = true;
    std::vector<int> blocks;
    for (int b = 0; b < geometry.blockCount; ++b)
        if (written[std::size_t(b)])
            blocks.push_back(b);
    return int(blocksToSplit(geometry, blocks).size());
}
