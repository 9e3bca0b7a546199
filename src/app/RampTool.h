// The ramp tool in the editor's frames: the left button goes down at the ramp's foot, the
// overlay shows the band while the pointer drags to its head, and the release makes the ramp
// as one stroke (a cut road while Shift is held). A click without a drag makes nothing.
#pragma once

struct EditorState;
struct RampStroke;

// One frame of the ramp tool. `overLandscape`: the frame picked the landscape with the menu
// closed; `editing`: the left button is held there without Ctrl or the right button. Leaves
// the band to draw (or the made ramp) in `state.lastEdit`. The menu opening drops a drag.
void runRampTool(EditorState& state, bool overLandscape, bool editing);

// Makes `ramp` and its mirrored copies as one stroke of the edit history. When any of them is
// refused a record, nothing of the ramp stays (what its copies before made is taken back) and
// `state.refusedEdit` holds it for the budget box; false then.
bool makeRamp(EditorState& state, const RampStroke& ramp);
