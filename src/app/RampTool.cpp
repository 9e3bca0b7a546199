#include "app/RampTool.h"

#include "app/EditorState.h"
#include "app/Strokes.h"
#include "tools/Ramp.h"

namespace {

// The ramp from the drag's foot to its head, as one stroke of the edit history.
void makeRamp(EditorState& state, const RampStroke& ramp)
{
    beginStroke(state);
    applyRamp(state.landscape, ramp, &state.history, state.lastEdit);
    followToolFrame(state);
    endStroke(state);
}

}  // namespace

void runRampTool(EditorState& state, bool overLandscape, bool editing)
{
    RampDrag& drag = state.rampDrag;
    const PointerInput& pointer = state.pointer;
    const GroundPoint ground = overLandscape ? groundUnderCursor(state.landscape.geometry, state.pick) : GroundPoint{};
    if (state.menu.open())
        drag = RampDrag{};

    if (!drag.active) {
        if (editing && ground.onLandscape)
            startRampDrag(drag, ground, pointer.cursor);
    } else if (pointer.leftButton) {
        moveRampDrag(drag, ground, pointer.cursor);
    } else {
        moveRampDrag(drag, ground, pointer.cursor);
        const RampDrag made = drag;
        drag = RampDrag{};
        if (made.dragged) {
            makeRamp(state, rampOfDrag(made, state.tools, pointer.shift));
            return;
        }
    }

    EditResult& result = state.lastEdit;
    if (drag.active)
        result.band = rampBand(state.landscape.geometry, rampOfDrag(drag, state.tools, pointer.shift));
    else if (ground.onLandscape)
        result.band = rampBand(state.landscape.geometry, rampAt(ground, state.tools, pointer.shift));
}
