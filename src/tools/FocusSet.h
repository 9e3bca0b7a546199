// The blocks a brush reaches: a block followed by its eight neighbours in ring order, and for a
// brush wider than a block every further block its circle reaches.
#pragma once

#include "landscape/BlockGeometry.h"

#include <algorithm>
#include <vector>

// The widest brush reaches this many blocks beyond the one under its centre.
constexpr int kBrushReachBlocks = 4;
constexpr float kLargestBrushRadius = float(kBrushReachBlocks * kBlockSpan);
constexpr float kSmallestBrushRadius = float(kCellSpacing);

// A circle of at most kLargestBrushRadius round a point of a block touches at most this many
// blocks: nine columns by nine rows.
constexpr int kFocusSlots = (2 * kBrushReachBlocks + 1) * (2 * kBrushReachBlocks + 1);

// Slot 0 is `block`, slots 1..8 its neighbours in stored order; -1 there and in every later
// slot where there is none.
inline void focusSet(const BlockGeometry& geometry, int block, int slots[kFocusSlots])
{
    slots[0] = block;
    for (int i = 0; i < 8; ++i)
        slots[i + 1] = geometry.blockInfo[block].neighbours[i];
    for (int i = 9; i < kFocusSlots; ++i)
        slots[i] = -1;
}

// The focus set of a brush at `centre` on `block` that reaches points nearer than `reach`
// across the map: the ring above, then in index order every other block whose square lies
// nearer than `reach` to `centre`. A reach within one block adds nothing to the ring, so the
// usual brush costs no more; a wider one adds only the blocks its circle touches. A reach past
// kLargestBrushRadius is taken as that.
void focusSet(const BlockGeometry& geometry, int block, const Vec3& centre, float reach, int slots[kFocusSlots]);

// The vertices one brush frame reached, kept for drawing the footprint after the edit: each
// one's position (after the edit), ring, block and cell. Entries 0 .. count - 1 are in use; the
// storage grows to the widest brush used and is kept from frame to frame.
struct BrushFootprint {
    int count = 0;
    std::vector<Vec3> positions;
    std::vector<int> rings;  // ring 0..9 of the height brush; 0 for painting
    std::vector<int> blocks;
    std::vector<int> cells;
    // The share of the tool's effect the mask lets reach the vertex: 1 where the mask is open,
    // 0 where it leaves the vertex out, between within its soft edge.
    std::vector<float> weights;

    void add(const Vec3& position, int ring, int block = -1, int cell = -1, float weight = 1.0f)
    {
        if (count == int(positions.size())) {
            const std::size_t size = std::max<std::size_t>(positions.size() * 2, kCellsPerBlock);
            positions.resize(size);
            rings.resize(size);
            blocks.resize(size);
            cells.resize(size);
            weights.resize(size);
        }
        positions[std::size_t(count)] = position;
        rings[std::size_t(count)] = ring;
        blocks[std::size_t(count)] = block;
        cells[std::size_t(count)] = cell;
        weights[std::size_t(count)] = weight;
        ++count;
    }
};
