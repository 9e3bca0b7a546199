// The blocks a brush reaches: a block followed by its eight neighbours in ring order.
#pragma once

#include "landscape/BlockGeometry.h"

constexpr int kFocusSlots = 9;

// Slot 0 is `block`, slots 1..8 its neighbours in stored order; -1 where there is none.
inline void focusSet(const BlockGeometry& geometry, int block, int slots[kFocusSlots])
{
    slots[0] = block;
    for (int i = 0; i < 8; ++i)
        slots[i + 1] = geometry.blockInfo[block].neighbours[i];
}

// The vertices one brush frame reached, kept for drawing the footprint after the edit: each
// one's position (after the edit), ring, block and cell.
struct BrushFootprint {
    int count = 0;
    Vec3 positions[kFocusSlots * kCellsPerBlock];
    int rings[kFocusSlots * kCellsPerBlock];  // ring 0..9 of the height brush; 0 for painting
    int blocks[kFocusSlots * kCellsPerBlock];
    int cells[kFocusSlots * kCellsPerBlock];

    void add(const Vec3& position, int ring, int block = -1, int cell = -1)
    {
        positions[count] = position;
        rings[count] = ring;
        blocks[count] = block;
        cells[count] = cell;
        ++count;
    }
};
