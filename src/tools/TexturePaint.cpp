// The texture brush: material bits written into the file image's cells.
#include "tools/TexturePaint.h"

#include "landscape/Landscape.h"
#include "tools/BlockEdit.h"
#include "tools/LinkedEdit.h"

#include <cassert>
#include <cmath>
#include <memory>

void paintCellsWith(const BlockGeometry& geometry, LandscapeFile& file, int block, const Vec3& centre, float radius,
                    bool apply, const CellMaterial& material, int painted[kFocusSlots], BrushFootprint& footprint)
{
    assert(block >= 0 && block < geometry.blockCount);
    int slots[kFocusSlots];
    focusSet(geometry, block, slots);

    footprint.count = 0;
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        painted[slot] = -1;
        const int c = slots[slot];
        if (c < 0)
            continue;
        const Vec3* positions = geometry.vertexPositions[c];
        CellRecord* cells = apply ? recordOfBlock(file, geometry, c).cells : nullptr;
        for (int j = 0; j < geometry.verticesPerBlock; ++j) {
            const Vec3 d = subtract(positions[j], centre);
            if (!(std::sqrt(dot(d, d)) < radius))
                continue;
            const int chosen = material(c, j);
            if (chosen >= 0) {
                if (apply)
                    cells[j].attributes = static_cast<uint16_t>((cells[j].attributes & 0xFFF0) | (chosen & 0x0F));
                painted[slot] = c;
            }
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
    if (!apply)
        for (int slot = 0; slot < kFocusSlots; ++slot)
            rebuild[slot] = -1;
}

void applyPaintBrush(Landscape& landscape, float radius, const CellMaterial& material, const PickResult& pick,
                     const BrushFrame& frame, EditRecorder* recorder, EditResult& result)
{
    const BlockGeometry& geometry = landscape.geometry;
    const int block = beginBrushFrame(geometry, pick, EditKind::Cells, frame.apply, result);

    // A dry run finds the blocks the paint reaches; only their cells change.
    int painted[kFocusSlots];
    paintCellsWith(geometry, landscape.file, block, result.centre, radius, false, material, painted,
                   result.footprint);
    if (!frame.apply)
        return;
    // With linked editing no record is split: the shared records are painted, and every block
    // naming one of them shows it.
    std::unique_ptr<LinkedFrame> linked;
    if (frame.linked) {
        linked = std::make_unique<LinkedFrame>(geometry, result.focus, painted);
        if (recorder)
            linked->announce(painted, *recorder);
    } else if (!prepareBlockChanges(landscape, painted, painted, recorder, result)) {
        result.applied = false;
        return;
    }
    paintCellsWith(geometry, landscape.file, block, result.centre, radius, true, material, result.changed,
                   result.footprint);
    if (linked)
        linked->sharePaint(result);
}

void applyTextureBrush(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                       const BrushFrame& frame, EditRecorder* recorder, EditResult& result)
{
    const GroundCondition& limits = settings.paintLimits;
    const int material = settings.material;
    if (!limits.limitsAnything()) {
        applyPaintBrush(landscape, settings.radius, [material](int, int) { return material; }, pick, frame,
                        recorder, result);
        return;
    }
    const BlockGeometry& geometry = landscape.geometry;
    const HeightGrid grid = focusHeightGrid(geometry, pick.hitBlocks[0]);
    applyPaintBrush(
        landscape, settings.radius,
        [&](int block, int vertex) {
            const bool within = sampleMeets(limits, grid, sampleColumn(geometry, block, vertex),
                                            sampleRow(geometry, block, vertex));
            return within ? material : -1;
        },
        pick, frame, recorder, result);
}

HeightGrid focusHeightGrid(const BlockGeometry& geometry, int block)
{
    assert(block >= 0 && block < geometry.blockCount);
    constexpr int kSquares = kCellsPerSide - 1;
    const BlockInfo& info = geometry.blockInfo[block];
    return heightGridOfGeometry(geometry, kSquares * (info.mapColumn - 1) - kSlopeReach,
                                kSquares * (info.mapRow - 1) - kSlopeReach, 3 * kSquares + 1 + 2 * kSlopeReach,
                                3 * kSquares + 1 + 2 * kSlopeReach);
}
