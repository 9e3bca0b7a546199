// The height tools' frame: raise/lower's height change, the box refit and the local normal
// refresh, and the frame that runs the current height tool and then them.
#include "tools/HeightTool.h"

#include "landscape/Landscape.h"
#include "tools/BlockRefresh.h"
#include "tools/BrushEdit.h"
#include "tools/BrushRings.h"
#include "tools/Sculpt.h"

#include <cassert>
#include <cmath>

namespace {

// What the current height tool wants of each vertex in the brush's rings.
RingHeight toolHeight(Tool tool, const BlockGeometry& geometry, int block, const HeightStroke& stroke,
                      float flattenTarget)
{
    switch (tool) {
    case Tool::Smooth: return smoothingHeight(geometry, block, stroke.strength, stroke.profile);
    case Tool::Flatten: return flatteningHeight(flattenTarget, stroke.strength, stroke.profile);
    case Tool::RaiseLower:
    case Tool::Paint:
    case Tool::Ramp:
    case Tool::Rules:
    case Tool::Erode: break;
    }
    return raisingHeight(stroke.strength, stroke.profile);
}

}  // namespace

RingHeight raisingHeight(float strength, const float* profile)
{
    assert(profile != nullptr);
    return [strength, profile](int, int, int ring, float y) { return y + strength * profile[ring]; };
}

void raiseLowerHeights(BlockGeometry& geometry, LandscapeFile& file, int block,
                       const HeightStroke& stroke, int rebuild[kFocusSlots], BrushFootprint& footprint)
{
    changeRingHeights(geometry, file, block, stroke, rebuild, footprint, raisingHeight(stroke.strength, stroke.profile));
}

void refitBlockBoxes(BlockGeometry& geometry, int block)
{
    int slots[kFocusSlots];
    focusSet(geometry, block, slots);
    // The bottom runs on across the focus set, so a later box can reach below its own
    // lowest vertex. Picking never tests the bottom face, so this only widens the boxes.
    float bottom = 300.0f;
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        const int c = slots[slot];
        if (c < 0)
            continue;
        float top = -100.0f;
        for (int j = 0; j < geometry.verticesPerBlock; ++j) {
            const float y = geometry.vertexPositions[c][j].y;
            if (top < y)
                top = y;
            if (bottom > y)
                bottom = y;
        }
        Vec3* corners = geometry.blockBoxCorners[c];
        for (int k = 0; k < 4; ++k) {
            corners[k].y = bottom;
            corners[k + 4].y = top;
        }
    }
}

void refreshBlockNormals(BlockGeometry& geometry, int block)
{
    int slots[kFocusSlots];
    focusSet(geometry, block, slots);
    refreshNormalsOfBlocks(geometry, slots);
}

HeightStroke heightStroke(const ToolSettings& settings, const Vec3& centre, bool apply)
{
    HeightStroke stroke;
    stroke.centre = centre;
    stroke.radius = settings.radius;
    stroke.strength = settings.strength;
    stroke.profile = settings.profile.samples;
    stroke.apply = apply;
    return stroke;
}

BrushWant heightToolWant(const BlockGeometry& geometry, const ToolSettings& settings, const PickResult& pick,
                         const BrushFrame& frame)
{
    BrushWant want;
    want.radius = settings.radius;
    if (frame.apply) {
        const HeightStroke stroke = heightStroke(settings, brushCentre(geometry, pick), true);
        want.height = toolHeight(settings.tool, geometry, pick.hitBlocks[0], stroke, frame.flattenTarget);
    }
    return want;
}

void applyHeightTool(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                     const BrushFrame& frame, EditRecorder* recorder, EditResult& result)
{
    applyBrushEdit(landscape, pick, heightToolWant(landscape.geometry, settings, pick, frame), frame, recorder, result);
}
