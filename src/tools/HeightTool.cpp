// The height tools' frame: raise/lower's height change, the box refit and the local normal
// refresh, and the frame that runs the current height tool and then them.
#include "tools/HeightTool.h"

#include "landscape/Landscape.h"
#include "tools/BlockEdit.h"
#include "tools/BlockRefresh.h"
#include "tools/BrushRings.h"
#include "tools/LinkedEdit.h"
#include "tools/Sculpt.h"

#include <cassert>
#include <cmath>
#include <memory>

namespace {

float distanceBetween(const Vec3& a, const Vec3& b)
{
    const Vec3 d = subtract(a, b);
    return std::sqrt(dot(d, d));
}

// Slot i of `reached` holds the focus block of slot i when a vertex of it lies in a ring.
void reachedBlocks(const BlockGeometry& geometry, int block, const Vec3& centre, const BrushRings& rings,
                   int reached[kFocusSlots])
{
    int slots[kFocusSlots];
    focusSet(geometry, block, slots);
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        reached[slot] = -1;
        const int c = slots[slot];
        for (int j = 0; c >= 0 && j < geometry.verticesPerBlock && reached[slot] < 0; ++j)
            if (brushRing(rings, distanceBetween(centre, geometry.vertexPositions[c][j])) >= 0)
                reached[slot] = c;
    }
}

void changeHeightsWith(Tool tool, BlockGeometry& geometry, LandscapeFile& file, int block,
                       const HeightStroke& stroke, float flattenTarget, int rebuild[kFocusSlots],
                       BrushFootprint& footprint)
{
    switch (tool) {
    case Tool::Smooth: smoothHeights(geometry, file, block, stroke, rebuild, footprint); return;
    case Tool::Flatten: flattenHeights(geometry, file, block, stroke, flattenTarget, rebuild, footprint); return;
    case Tool::RaiseLower:
    case Tool::Paint:
    case Tool::Ramp:
    case Tool::Rules:
    case Tool::Erode: break;
    }
    raiseLowerHeights(geometry, file, block, stroke, rebuild, footprint);
}

}  // namespace

void raiseLowerHeights(BlockGeometry& geometry, LandscapeFile& file, int block,
                       const HeightStroke& stroke, int rebuild[kFocusSlots], BrushFootprint& footprint)
{
    assert(stroke.profile != nullptr);
    changeRingHeights(geometry, file, block, stroke, rebuild, footprint,
                      [&](int, int, int ring, float y) { return y + stroke.strength * stroke.profile[ring]; });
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

void applyHeightTool(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                     const BrushFrame& frame, EditRecorder* recorder, EditResult& result)
{
    BlockGeometry& geometry = landscape.geometry;
    const int block = beginBrushFrame(geometry, pick, EditKind::Heights, frame.apply, result);

    HeightStroke stroke = heightStroke(settings, result.centre, frame.apply);
    // Every focus block's box and normals are refreshed; the records of the reached blocks
    // change, and with linked editing every other block naming one of them.
    int reached[kFocusSlots];
    for (int& slot : reached)
        slot = -1;
    if (frame.apply)
        reachedBlocks(geometry, block, stroke.centre, brushRings(stroke.radius), reached);
    const auto linked = frame.apply && frame.linked ? std::make_unique<LinkedFrame>(geometry, result.focus, reached) : nullptr;
    if (linked) {
        if (recorder)
            linked->announce(result.focus, *recorder);
    } else if (frame.apply && !prepareBlockChanges(landscape, reached, result.focus, recorder, result)) {
        stroke.apply = false;
        result.applied = false;
    }

    changeHeightsWith(settings.tool, geometry, landscape.file, block, stroke, frame.flattenTarget,
                      result.changed, result.footprint);
    if (!stroke.apply)
        return;
    if (linked)
        linked->shareHeights(geometry, landscape.file, result);
    refitBlockBoxes(geometry, block);
    refreshBlockNormals(geometry, block);
    if (linked)
        linked->finishHeights(geometry, result);
}
