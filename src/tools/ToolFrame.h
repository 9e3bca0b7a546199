// One frame of the current tool: a brush tool says what it wants where the brush is, and the
// brush edit path makes it, with its mirror images; a ramp is made with its mirror images. The
// frame driver calls these and nothing below them.
#pragma once

#include "landscape/MaterialRules.h"
#include "tools/BrushEdit.h"
#include "tools/EditResult.h"
#include "tools/Mirror.h"
#include "tools/Picking.h"
#include "tools/Ramp.h"
#include "tools/ToolSettings.h"

class EditRecorder;
struct Landscape;

// One frame of the current tool of `settings` (painting, the rules brush, erosion or a height
// tool) at the chosen hit of `pick` (which must have one), and with `mirror` on at the
// mirror images of its brush centre, as applyBrushEdit describes. The ramp is made by
// applyMirroredRamp.
void applyToolFrame(Landscape& landscape, const ToolSettings& settings, const MaterialRules& rules,
                    MirrorMode mirror, const PickResult& pick, const BrushFrame& frame, EditRecorder* recorder,
                    EditResult& result, MirrorResults& images);

// Makes `ramp` and, with `mirror` on, its images (mirrorSegment: each keeps the heights of the
// ramp's ends, so both sides rise alike, and an image that falls on the ramp or an earlier
// image is left out), one after another with the same recorder, stopping at the first that is
// refused a record. Returns that one's result, or null when none was refused.
const EditResult* applyMirroredRamp(Landscape& landscape, const RampStroke& ramp, MirrorMode mirror,
                                    EditRecorder* recorder, EditResult& result, MirrorResults& images);

// The bands of `ramp` and of its images, for the overlay: in `result.band` and the images'.
void showMirroredRamp(const BlockGeometry& geometry, const RampStroke& ramp, MirrorMode mirror, EditResult& result,
                      MirrorResults& images);
