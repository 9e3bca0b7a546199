// The height tools' frame: raise/lower, smooth or flatten round the picked vertex by the
// selected profile, with the low-height bits, boxes and normals kept up to date; and
// raise/lower's own height change. Data only: what a frame changed goes back to the caller,
// which has the render cache follow.
#pragma once

#include "landscape/BlockGeometry.h"
#include "tools/BlockRefresh.h"
#include "tools/BrushEdit.h"
#include "tools/BrushRings.h"
#include "tools/EditResult.h"
#include "tools/FocusSet.h"
#include "tools/Picking.h"
#include "tools/Sculpt.h"
#include "tools/ToolSettings.h"

class EditRecorder;
class LandscapeFile;
struct Landscape;

// The stroke of one brush frame at `centre` with the radius, strength and profile of
// `settings`; `apply` as the frame's left button says.
HeightStroke heightStroke(const ToolSettings& settings, const Vec3& centre, bool apply);

// One frame of the current height tool (raise/lower, smooth, flatten, noise, terrace, sharpen) at the chosen hit
// of `pick` (which must have one). Without `frame.apply` only the footprint is gathered.
// With it the reached heights change, and the boxes and normals of the focus set follow;
// squares whose record others share get one of their own first, or, when the file has no
// room for another record, nothing changes and `result.refused` says why. With
// `frame.linked` no record is split: the shared records change, and every block naming one
// of them follows (see LinkedFrame). `recorder` (may be null) is told before any block
// changes.
void applyHeightTool(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                     const BrushFrame& frame, EditRecorder* recorder, EditResult& result);

// What the current height tool (raise/lower, smooth, flatten, noise, terrace, sharpen) wants of the vertices its
// brush reaches at `pick`, for the brush edit path: nothing without `frame.apply`. `image`:
// the mirror image the want is for (null for the brush itself).
BrushWant heightToolWant(const BlockGeometry& geometry, const ToolSettings& settings, const PickResult& pick,
                         const BrushFrame& frame, const MirrorTransform* image = nullptr);

// The height change of one frame over the focus set of `block`: every vertex in a ring gets
// strength * profile[ring], clamped to 0..2048, and (when applied) the low-height bits of
// its cell's attribute word in the file image. Slot i of `rebuild` receives the focus-set
// block of slot i when one of its vertices changed, else -1. The reached vertices, with
// their new heights and rings, go to `footprint`.
// Raise/lower's want: strength * profile[ring] added to a vertex's height.
RingHeight raisingHeight(float strength, const float* profile);

void raiseLowerHeights(BlockGeometry& geometry, LandscapeFile& file, int block,
                       const HeightStroke& stroke, int rebuild[kFocusSlots], BrushFootprint& footprint);

