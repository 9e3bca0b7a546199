// The height tools: raise/lower's height change and what each height tool wants of a frame,
// which the brush edit path makes.
#include "tools/HeightTool.h"

#include "landscape/Landscape.h"
#include "tools/BlockRefresh.h"
#include "tools/BrushEdit.h"
#include "tools/BrushRings.h"
#include "tools/NaturalBrushes.h"
#include "tools/Sculpt.h"

#include <cassert>
#include <cmath>

namespace {

// What the current height tool wants of each vertex in the brush's rings.
RingHeight toolHeight(const ToolSettings& settings, const BlockGeometry& geometry, int block,
                      const HeightStroke& stroke, float flattenTarget, const MirrorTransform* image)
{
    // Tools with a height rule of their own get it here. Smooth and sharpen read the block's
    // geometry, noise also takes the mirror image, and flatten takes the frame's target. Every
    // other case, Select included, falls through to raise/lower's addition after the switch.
    switch (settings.tool) {
    case Tool::Smooth: return smoothingHeight(geometry, block, stroke.strength, stroke.profile);
    case Tool::Flatten: return flatteningHeight(flattenTarget, stroke.strength, stroke.profile);
    case Tool::Noise: return noisingHeight(geometry, settings.natural, stroke.strength, stroke.profile, image);
    case Tool::Terrace: return terracingHeight(settings.natural, stroke.strength, stroke.profile);
    case Tool::Sharpen: return sharpeningHeight(geometry, block, stroke.strength, stroke.profile);
    case Tool::RaiseLower:
    case Tool::Paint:
    case Tool::Ramp:
    case Tool::Rules:
    case Tool::Erode:
    case Tool::Road:
    case Tool::Squares: break;
    case Tool::Select: break;
    }
    return raisingHeight(stroke.strength, stroke.profile);
}

}  // namespace

RingHeight raisingHeight(float strength, const float* profile)
{
    assert(profile != nullptr);
    // The lambda copies strength and the profile pointer, so the profile array must outlive the
    // returned RingHeight. The vertex indices are ignored. For example, strength 2 and profile[3]
    // = 0.5 turn y = 100 in ring 3 into 101.
    return [strength, profile](int, int, int ring, float y) { return y + strength * profile[ring]; };
}

void raiseLowerHeights(BlockGeometry& geometry, LandscapeFile& file, int block,
                       const HeightStroke& stroke, int rebuild[kFocusSlots], BrushFootprint& footprint)
{
    // Walking the rings is left to changeRingHeights; only raise/lower's rule is supplied here.
    changeRingHeights(geometry, file, block, stroke, rebuild, footprint, raisingHeight(stroke.strength, stroke.profile));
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
                         const BrushFrame& frame, const MirrorTransform* image)
{
    BrushWant want;
    want.radius = settings.radius;
    // Without apply, the want carries only the radius and a default height, so the edit path
    // gathers the footprint and changes nothing.
    if (frame.apply) {
        // The centre is the brush-centre vertex of the hit triangle, not the exact picked point;
        // brushCentre asserts that the pick has a hit.
        const HeightStroke stroke = heightStroke(settings, brushCentre(geometry, pick), true);
        want.height = toolHeight(settings, geometry, pick.hitBlocks[0], stroke, frame.flattenTarget, image);
    }
    return want;
}

void applyHeightTool(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                     const BrushFrame& frame, EditRecorder* recorder, EditResult& result)
{
    // The image is left null because this want is for the brush itself.
    applyBrushEdit(landscape, pick, heightToolWant(landscape.geometry, settings, pick, frame), frame, recorder, result);
}
