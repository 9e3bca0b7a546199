// The data side of the texture brush: material bits written into the file image's cells.
#include "tools/TexturePaint.h"

#include "landscape/LandscapeFile.h"

#include <cassert>
#include <cmath>

// Walks each block of the focus set of `block`: every vertex nearer than `radius` to `centre` goes
// to `footprint` as ring 0, and with `apply` its cell in the block's file record gets `material`
// and the block's slot in `rebuild` is set (else -1).
void paintCells(const BlockGeometry& geometry, LandscapeFile& file, int block, const Vec3& centre,
                float radius, uint8_t material, bool apply, int rebuild[kFocusSlots],
                BrushFootprint& footprint)
{
    assert(block >= 0 && block < geometry.blockCount);
    int slots[kFocusSlots];
    focusSet(geometry, block, slots);

    footprint.count = 0;
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        rebuild[slot] = -1;
        const int c = slots[slot];
        if (c < 0)
            continue;
        const Vec3* positions = geometry.vertexPositions[c];
        CellRecord* cells = apply ? recordOfBlock(file, geometry, c).cells : nullptr;
        for (int j = 0; j < geometry.verticesPerBlock; ++j) {
            const Vec3 d = subtract(positions[j], centre);
            // Written as a negation so a NaN distance is skipped too; a vertex exactly at `radius`
            // stays out.
            if (!(std::sqrt(dot(d, d)) < radius))
                continue;
            if (apply) {
                // Only the low four bits change: attributes 0x1237 with material 5 become 0x1235,
                // and material 0x13 writes 3.
                cells[j].attributes = static_cast<uint16_t>((cells[j].attributes & 0xFFF0) | (material & 0x0F));
                rebuild[slot] = c;
            }
            footprint.add(positions[j], 0);
        }
    }
}
