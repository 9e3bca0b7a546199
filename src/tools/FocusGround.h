// The ground round a brush as the tools judge it: the height grid under a focus set with the
// margin a slope needs, and the map sample of a block's vertex.
#pragma once

#include "landscape/BlockGeometry.h"
#include "landscape/HeightGrid.h"

// The height grid under the focus set of `block` and kSlopeReach samples round it: enough for
// the slope of every vertex of the set.
HeightGrid focusHeightGrid(const BlockGeometry& geometry, int block);

// Map sample (16 a + i, 16 c + j) of vertex (i, j) of block `block` at map square (a, c).
inline int sampleColumn(const BlockGeometry& geometry, int block, int vertex)
{
    return kSquaresPerSide * geometry.blockInfo[block].mapColumn + vertex % kCellsPerSide;
}
inline int sampleRow(const BlockGeometry& geometry, int block, int vertex)
{
    return kSquaresPerSide * geometry.blockInfo[block].mapRow + vertex / kCellsPerSide;
}
