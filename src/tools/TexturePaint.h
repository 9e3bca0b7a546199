// The texture brush: paints the selected material into the cells under the brush (those the
// frame's mask lets it, as for every brush tool).
#pragma once

#include "landscape/HeightGrid.h"
#include "tools/FocusGround.h"
#include "tools/BrushEdit.h"
#include "tools/EditResult.h"
#include "tools/FocusSet.h"
#include "tools/Picking.h"
#include "tools/ToolSettings.h"

#include <cstdint>
#include <functional>

class EditRecorder;
class LandscapeFile;
struct Landscape;

// One frame of the texture brush at the chosen hit of `pick` (which must have one): with
// `frame.apply` the settings' material is painted into the cells within the radius that
// `frame.mask` lets it paint, after squares whose record others share got one of their own
// (or, without room for another record, nothing is painted and `result.refused` says why).
// With `frame.linked` no record is split: the shared records are painted, and every block
// naming one of them shows it (see LinkedFrame). `recorder` (may be null) is told before any
// block changes.
void applyTextureBrush(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                       const BrushFrame& frame, EditRecorder* recorder, EditResult& result);

// The paint of one frame over the focus set of `block`: every vertex nearer than `radius`
// to `centre` is reached; when `apply` is set its cell's material bits (0..3) become the
// low four bits of `material` and every other bit is kept. Slot i of `rebuild` receives
// the focus-set block of slot i when one of its cells was painted, else -1. The reached
// vertices go to `footprint`.
void paintCells(const BlockGeometry& geometry, LandscapeFile& file, int block, const Vec3& centre,
                float radius, uint8_t material, bool apply, int rebuild[kFocusSlots],
                BrushFootprint& footprint);

// The material a reached cell (vertex `vertex` of block `block`) gets, or -1 to leave it.
using CellMaterial = std::function<int(int block, int vertex)>;

// paintCells with the material chosen cell by cell: slot i of `painted` receives the
// focus-set block of slot i when `material` gives one of its reached cells a material
// (painted when `apply` is set), else -1.
void paintCellsWith(const BlockGeometry& geometry, LandscapeFile& file, int block, const Vec3& centre, float radius,
                    bool apply, const CellMaterial& material, int painted[kFocusSlots], BrushFootprint& footprint);

// What a painting brush of `radius` whose material `material` chooses wants, for the brush
// edit path; and what the texture brush wants (the settings' material).
BrushWant paintWant(float radius, CellMaterial material);
BrushWant textureBrushWant(const ToolSettings& settings);

// One frame of a painting brush of `radius` whose material `material` chooses, as
// applyTextureBrush describes; only blocks with cells it paints are split and recorded.
void applyPaintBrush(Landscape& landscape, float radius, const CellMaterial& material, const PickResult& pick,
                     const BrushFrame& frame, EditRecorder* recorder, EditResult& result);
