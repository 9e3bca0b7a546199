/*
 * Runs the ramp tool frame by frame and commits ramps. runRampTool drives RampDrag: a press on the
 * landscape starts it, a held button moves it, and the release moves it once more and calls
 * makeRamp if it was dragged. In other frames it leaves the preview band and its mirrored images
 * in state.lastEdit. makeRamp wraps applyMirroredRamp in a stroke, ends it on success, and
 * otherwise discards it and records the refusal.
 */
#include "app/RampTool.h"

#include "app/EditorState.h"
#include "app/Strokes.h"
#include "tools/Ramp.h"
#include "tools/ToolFrame.h"

bool makeRamp(EditorState& state, const RampStroke& ramp)
{
    beginStroke(state);
    // The mirrored results are written into state.mirror.copies, counting up from 0.
    MirrorResults images{state.mirror.copies, 0};
    const EditResult* refused =
        applyMirroredRamp(state.landscape, ramp, state.mirror.mode, &state.history, state.lastEdit, images);
    state.mirror.copyCount = images.count;
    // The main result and every mirrored copy go to followToolFrame, whether or not the ramp was
    // refused.
    followToolFrame(state, state.lastEdit);
    for (int copy = 0; copy < images.count; ++copy)
        followToolFrame(state, state.mirror.copies[copy]);
    if (!refused) {
        endStroke(state);
        return true;
    }
    state.refusedEdit = RefusedEdit{refused->refusedSharing, refused->refusedNeeds, ramp, std::nullopt, std::nullopt};
    // Discarding the stroke takes back whatever copies applied before the refusal.
    discardStroke(state);
    return false;
}

void runRampTool(EditorState& state, bool overLandscape, bool editing)
{
    RampDrag& drag = state.rampDrag;
    const PointerInput& pointer = state.pointer;
    const GroundPoint ground = overLandscape ? groundUnderCursor(state.landscape.geometry, state.pick) : GroundPoint{};
    // An open menu cancels any drag in progress.
    if (state.menu.open())
        drag = RampDrag{};

    if (!drag.active) {
        if (editing && ground.onLandscape)
            startRampDrag(drag, ground, pointer.cursor);
    } else if (pointer.leftButton) {
        moveRampDrag(drag, ground, pointer.cursor);
    } else {
        // The release frame moves the drag to the last pointer position first, so the ramp ends
        // where the button came up.
        moveRampDrag(drag, ground, pointer.cursor);
        // The drag is copied before it is reset; the early return keeps the made ramp in lastEdit
        // instead of overwriting it with a preview.
        const RampDrag made = drag;
        drag = RampDrag{};
        if (made.dragged) {
            makeRamp(state, rampOfDrag(made, state.tools, pointer.shift));
            return;
        }
    }

    EditResult& result = state.lastEdit;
    if (drag.active || ground.onLandscape) {
        // While dragging, the band runs from the foot; before a press, a ramp placed at the ground
        // point is shown.
        const RampStroke shown =
            drag.active ? rampOfDrag(drag, state.tools, pointer.shift) : rampAt(ground, state.tools, pointer.shift);
        MirrorResults images{state.mirror.copies, 0};
        showMirroredRamp(state.landscape.geometry, shown, state.mirror.mode, result, images);
        state.mirror.copyCount = images.count;
    }
}
