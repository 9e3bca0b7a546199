// Which block lies next to which, and the attribute words on the far edges of each block.
#pragma once

#include "landscape/Records.h"

#include <cstdint>

struct BlockGeometry;
class LandscapeFile;

// Ring slots, starting at the +x/+z corner and running round the block.
enum NeighbourSlot { kSlotPlusXPlusZ = 0, kSlotPlusZ = 1, kSlotMinusXPlusZ = 2, kSlotMinusX = 3,
                     kSlotMinusXMinusZ = 4, kSlotMinusZ = 5, kSlotPlusXMinusZ = 6, kSlotPlusX = 7 };

// Fills blockInfo[b].neighbours for every block by comparing integer bounds.
void linkNeighbours(BlockGeometry& geometry);

// Copies the attribute words of each neighbour's first column and first row into the
// block's own last column and last row in the file image (0x210 where there is none).
void stitchBorderAttributes(const BlockGeometry& geometry, LandscapeFile& file);

// The stitch of one block: column 16 of `cells` takes column 0 of `across` (the 289 words of
// the neighbour across -x), row 16 takes row 0 of `below` (across -z), each 0x210 where that
// neighbour is null; the corner cell (16, 16) keeps the row neighbour's word only when all
// three neighbours, the diagonal one (`diagonal`) included, exist.
void stitchEdgeWords(const uint16_t* across, bool diagonal, const uint16_t* below, CellRecord cells[kCellsPerBlock]);
