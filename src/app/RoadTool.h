// The road tool in the editor's frames: clicks on the ground lay the curve's points (a click
// near the curve between two points inserts one there), a point is dragged with the left
// button and Shift+click deletes it. The overlay shows the points, the curve and the bed's
// edges. Return lays the road as one stroke of the edit history (Shift+Return also paints the
// selected material along it); Esc drops the points.
#pragma once

#include "app/RoadDraft.h"
#include "tools/Road.h"

struct EditorState;

// One frame of the road tool; `overLandscape` and `editing` as for the ramp tool. Leaves the
// preview to draw in `state.lastEdit.band`.
void runRoadTool(EditorState& state, bool overLandscape, bool editing);

// The plan the draft and the tool settings make: the bed as wide as the brush, the banks at
// the road bank angle, the grade, bed and river depth of the road options, and the selected
// material painted with `paint` or when the options paint.
RoadPlan roadPlanOf(const EditorState& state, bool paint);

// Lays the draft's road as one stroke and clears the draft. False when there is nothing to lay
// or the file has no room for the records it needs (nothing stays then, and the draft too).
bool commitRoad(EditorState& state, bool paint);
