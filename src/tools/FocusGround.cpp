/*
 * Cuts out of the block geometry the height grid a block's focus set needs, with a slope margin.
 */
#include "tools/FocusGround.h"

#include <cassert>

HeightGrid focusHeightGrid(const BlockGeometry& geometry, int block)
{
    assert(block >= 0 && block < geometry.blockCount);
    const BlockInfo& info = geometry.blockInfo[block];
    // The grid starts one square before the block's own on each axis, less kSlopeReach. It spans
    // three squares plus the shared edge sample, widened by kSlopeReach on both sides.
    return heightGridOfGeometry(geometry, kSquaresPerSide * (info.mapColumn - 1) - kSlopeReach,
                                kSquaresPerSide * (info.mapRow - 1) - kSlopeReach,
                                3 * kSquaresPerSide + 1 + 2 * kSlopeReach, 3 * kSquaresPerSide + 1 + 2 * kSlopeReach);
}
