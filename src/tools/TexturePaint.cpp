// The texture brush: material bits written into the file image's cells.
#include "tools/TexturePaint.h"

#include "landscape/Landscape.h"
#include "tools/BlockEdit.h"

#include <cassert>
#include <cmath>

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
            if (!(std::sqrt(dot(d, d)) < radius))
                continue;
            if (apply) {
                cells[j].attributes = static_cast<uint16_t>((cells[j].attributes & 0xFFF0) | (material & 0x0F));
                rebuild[slot] = c;
            }
            footprint.add(positions[j], 0, c, j);
        }
    }
}

void applyTextureBrush(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                       const BrushFrame& frame, EditRecorder* recorder, EditResult& result)
{
    const BlockGeometry& geometry = landscape.geometry;
    const int block = beginBrushFrame(geometry, pick, EditKind::Cells, frame.apply, result);

    bool apply = frame.apply;
    if (apply) {
        // A dry run finds the blocks the paint reaches; only their cells change.
        paintCells(geometry, landscape.file, block, result.centre, settings.radius, settings.material, false,
                   result.changed, result.footprint);
        int reached[kFocusSlots];
        for (int slot = 0; slot < kFocusSlots; ++slot)
            reached[slot] = -1;
        for (int i = 0; i < result.footprint.count; ++i)
            for (int slot = 0; slot < kFocusSlots; ++slot)
                if (result.focus[slot] == result.footprint.blocks[i])
                    reached[slot] = result.focus[slot];
        if (!prepareBlockChanges(landscape, reached, reached, recorder, result)) {
            apply = false;
            result.applied = false;
        }
    }
    paintCells(geometry, landscape.file, block, result.centre, settings.radius, settings.material, apply,
               result.changed, result.footprint);
}
