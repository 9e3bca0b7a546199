#include "landscape/TextureCells.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Neighbours.h"

#include <cassert>

namespace {

// The attribute words of block `block`'s record as they are now; false when it has none.
bool wordsOf(const LandscapeFile& file, const BlockGeometry& geometry, int block, uint16_t words[kCellsPerBlock])
{
    if (block < 0)
        return false;
    const int number = geometry.blockInfo[block].recordNumber;
    assert(number >= 1 && number <= file.blockRecordCount());  // checked by the loader
    const CellRecord* cells = file.blockRecords[number - 1].cells;
    for (int k = 0; k < kCellsPerBlock; ++k)
        words[k] = cells[k].attributes;
    return true;
}

}  // namespace

void textureCells(const LandscapeFile& file, const BlockGeometry& geometry, int block, const BlockRecord& record,
                  BlockRecord& out)
{
    assert(block >= 0 && block < geometry.blockCount);
    out = record;
    const int32_t* ring = geometry.blockInfo[block].neighbours;
    uint16_t across[kCellsPerBlock];
    uint16_t below[kCellsPerBlock];
    uint16_t diagonal[kCellsPerBlock];
    const bool hasAcross = wordsOf(file, geometry, ring[kSlotMinusX], across);
    const bool hasBelow = wordsOf(file, geometry, ring[kSlotMinusZ], below);
    const bool hasDiagonal = wordsOf(file, geometry, ring[kSlotMinusXMinusZ], diagonal);
    // The corner comes from the last word of the row neighbour's first row, itself a stitched
    // word: as the row neighbour's own stitch gives it, the first word of the diagonal one.
    if (hasBelow && hasDiagonal)
        below[16] = diagonal[0];
    stitchEdgeWords(hasAcross ? across : nullptr, hasDiagonal, hasBelow ? below : nullptr, out.cells);
}
