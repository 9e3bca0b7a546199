// One frame of the current tool: a brush tool says what it wants where the brush is, and the
// brush edit path makes it, with its mirror images; a ramp or a road is made with its mirror
// images. The
// frame driver calls these and nothing below them.
#pragma once

#include "landscape/MaterialRules.h"
#include "tools/BrushEdit.h"
#include "tools/EditResult.h"
#include "tools/Mirror.h"
#include "tools/Picking.h"
#include "tools/Ramp.h"
#include "tools/Road.h"
#include "tools/ToolSettings.h"

#include <vector>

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

// The road's images under `mirror`: each control point through mirrorPoint for each copy of
// mirrorTransforms, in that order. An image whose points fall on the samples of the road's
// points, or of an earlier image's, in the same or the reverse order, is left out: a road
// along a mirror line, or mirrored onto itself, is laid once.
std::vector<RoadPlan> roadImages(const BlockGeometry& geometry, const RoadPlan& plan, MirrorMode mirror);

// Lays `plan` (applyRoad into `heights` and `cells`) and, with `mirror` on, its images (into
// the images' results, heights and paint at the same index), one after another with the same
// recorder, stopping at the first that is refused a record. Returns that one's refused result,
// or null when none was refused; the caller undoes the step after a refusal.
const EditResult* applyMirroredRoad(Landscape& landscape, const RoadPlan& plan, MirrorMode mirror,
                                    EditRecorder* recorder, EditResult& heights, EditResult& cells,
                                    MirrorResults& imageHeights, MirrorResults& imageCells);
