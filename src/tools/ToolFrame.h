// One frame of the current brush tool: the tool says what it wants where the brush is, and the
// brush edit path makes it, with its mirror images. The frame driver calls this and nothing
// below it.
#pragma once

#include "landscape/MaterialRules.h"
#include "tools/BrushEdit.h"
#include "tools/EditResult.h"
#include "tools/Mirror.h"
#include "tools/Picking.h"
#include "tools/ToolSettings.h"

class EditRecorder;
struct Landscape;

// One frame of the current tool of `settings` (painting, the rules brush, erosion or a height
// tool) at the chosen hit of `pick` (which must have one), and with `mirror` on at the
// mirror images of its brush centre, as applyBrushEdit describes. The ramp makes its strokes
// elsewhere (RampDrag.h).
void applyToolFrame(Landscape& landscape, const ToolSettings& settings, const MaterialRules& rules,
                    MirrorMode mirror, const PickResult& pick, const BrushFrame& frame, EditRecorder* recorder,
                    EditResult& result, MirrorResults& images);
