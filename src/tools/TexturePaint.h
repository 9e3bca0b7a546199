// The texture brush: paints the selected material into the cells under the brush.
#pragma once

#include "tools/FocusSet.h"

#include <cstdint>

class EditorState;
class LandscapeFile;

// One frame of the texture brush at hit `hitIndex` of block `block`.
void applyTextureBrush(EditorState& state, int hitIndex, int block);

// The paint of one frame over the focus set of `block`: every vertex nearer than `radius`
// to `centre` is reached; when `apply` is set its cell's material bits (0..3) become the
// low four bits of `material` and every other bit is kept. Slot i of `rebuild` receives
// the focus-set block of slot i when one of its cells was painted, else -1. The reached
// vertices go to `footprint`.
void paintCells(const BlockGeometry& geometry, LandscapeFile& file, int block, const Vec3& centre,
                float radius, uint8_t material, bool apply, int rebuild[kFocusSlots],
                BrushFootprint& footprint);
