// The ramp tool in the editor's frames: the left button goes down at the ramp's foot, the
// overlay shows the band while the pointer drags to its head, and the release makes the ramp
// as one stroke (a cut road while Shift is held). A click without a drag makes nothing.
#pragma once

struct EditorState;

// One frame of the ramp tool. `overLandscape`: the frame picked the landscape with the menu
// closed; `editing`: the left button is held there without Ctrl or the right button. Leaves
// the band to draw (or the made ramp) in `state.lastEdit`. The menu opening drops a drag.
void runRampTool(EditorState& state, bool overLandscape, bool editing);
