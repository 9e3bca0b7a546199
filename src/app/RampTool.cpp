#include "app/RampTool.h"

#include "app/EditorState.h"
#include "app/Strokes.h"
#include "tools/Ramp.h"

#include <vector>

namespace {

// The ramp `ramp` at each of its mirrored places while mirrored editing is on. A copy keeps
// the heights of the ramp's ends, so both sides rise alike.
std::vector<RampStroke> mirroredRamps(const EditorState& state, const RampStroke& ramp)
{
    std::vector<RampStroke> copies;
    const MirrorExtent extent = mirrorExtent(state.landscape.geometry);
    for (const MirroredSegment& image : mirrorSegment(state.mirror.mode, extent, ramp.foot, ramp.head)) {
        RampStroke copy = ramp;
        copy.foot = image.from;
        copy.head = image.to;
        copies.push_back(copy);
    }
    return copies;
}

// The band of the ramp `ramp` at each of its mirrored places, for the overlay.
void showMirroredBands(EditorState& state, const RampStroke& ramp)
{
    MirrorState& mirror = state.mirror;
    for (const RampStroke& copy : mirroredRamps(state, ramp))
        mirror.copies[mirror.copyCount++].band = rampBand(state.landscape.geometry, copy);
}

}  // namespace

bool makeRamp(EditorState& state, const RampStroke& ramp)
{
    beginStroke(state);
    applyRamp(state.landscape, ramp, &state.history, state.lastEdit);
    followToolFrame(state, state.lastEdit);
    const EditResult* refused = state.lastEdit.refused ? &state.lastEdit : nullptr;
    MirrorState& mirror = state.mirror;
    mirror.copyCount = 0;
    for (const RampStroke& copy : mirroredRamps(state, ramp)) {
        if (refused)
            break;
        EditResult& result = mirror.copies[mirror.copyCount++];
        applyRamp(state.landscape, copy, &state.history, result);
        followToolFrame(state, result);
        if (result.refused)
            refused = &result;
    }
    if (!refused) {
        endStroke(state);
        return true;
    }
    state.refusedEdit = RefusedEdit{refused->refusedSharing, refused->refusedNeeds, ramp};
    discardStroke(state);
    return false;
}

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
    if (drag.active || ground.onLandscape) {
        const RampStroke shown =
            drag.active ? rampOfDrag(drag, state.tools, pointer.shift) : rampAt(ground, state.tools, pointer.shift);
        result.band = rampBand(state.landscape.geometry, shown);
        showMirroredBands(state, shown);
    }
}
