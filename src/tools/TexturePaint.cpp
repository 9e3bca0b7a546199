// The texture brush: material bits written into the file image's cells.
#include "tools/TexturePaint.h"

#include "landscape/Landscape.h"
#include "tools/BrushEdit.h"

#include <cassert>
#include <cmath>
#include <memory>
#include <utility>

// The focus set gives the blocks around `block` by slot, and -1 marks an empty slot. Every cell is
// reached by distance from `centre`, whichever block holds it.
void paintCellsWith(const BlockGeometry& geometry, LandscapeFile& file, int block, const Vec3& centre, float radius,
                    bool apply, const CellMaterial& material, int painted[kFocusSlots], BrushFootprint& footprint)
{
    assert(block >= 0 && block < geometry.blockCount);
    int slots[kFocusSlots];
    focusSet(geometry, block, centre, radius, slots);

    footprint.count = 0;
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        painted[slot] = -1;
        const int c = slots[slot];
        if (c < 0)
            continue;
        const Vec3* positions = geometry.vertexPositions[c];
        // The file record is looked up only when painting, so a preview run never touches the
        // file.
        CellRecord* cells = apply ? recordOfBlock(file, geometry, c).cells : nullptr;
        for (int j = 0; j < geometry.verticesPerBlock; ++j) {
            const Vec3 d = subtract(positions[j], centre);
            // The negated comparison drops a vertex exactly at `radius`, and also drops a NaN
            // distance.
            if (!(std::sqrt(dot(d, d)) < radius))
                continue;
            const int chosen = material(c, j);
            if (chosen >= 0) {
                if (apply)
                    cells[j].attributes = static_cast<uint16_t>((cells[j].attributes & 0xFFF0) | (chosen & 0x0F));
                // The slot is marked even without `apply`, so a preview still tells which blocks
                // would change.
                painted[slot] = c;
            }
            // Every reached vertex goes to the footprint, including those whose material is -1.
            footprint.add(positions[j], 0, c, j);
        }
    }
}

void paintCells(const BlockGeometry& geometry, LandscapeFile& file, int block, const Vec3& centre,
                float radius, uint8_t material, bool apply, int rebuild[kFocusSlots],
                BrushFootprint& footprint)
{
    paintCellsWith(geometry, file, block, centre, radius, apply, [material](int, int) { return int(material); },
                   rebuild, footprint);
    // Without `apply` nothing was written, so the slots that paintCellsWith marked are cleared and
    // no block is rebuilt.
    if (!apply)
        for (int slot = 0; slot < kFocusSlots; ++slot)
            rebuild[slot] = -1;
}

BrushWant paintWant(float radius, CellMaterial material)
{
    BrushWant want;
    want.kind = EditKind::Cells;
    want.rings = false;
    want.radius = radius;
    want.material = std::move(material);
    return want;
}

BrushWant textureBrushWant(const ToolSettings& settings)
{
    const int material = settings.material;
    // The material is copied when the want is made, so later changes to the settings do not reach
    // it.
    return paintWant(settings.radius, [material](int, int) { return material; });
}

void applyPaintBrush(Landscape& landscape, float radius, const CellMaterial& material, const PickResult& pick,
                     const BrushFrame& frame, EditRecorder* recorder, EditResult& result)
{
    applyBrushEdit(landscape, pick, paintWant(radius, material), frame, recorder, result);
}

void applyTextureBrush(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                       const BrushFrame& frame, EditRecorder* recorder, EditResult& result)
{
    applyBrushEdit(landscape, pick, textureBrushWant(settings), frame, recorder, result);
}
