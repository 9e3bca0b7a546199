// The height brush: the centre vertex, the rings, the height and attribute change, the box
// refit and the local normal refresh, and the frame that runs them in order.
#include "tools/HeightBrush.h"

#include "landscape/Landscape.h"
#include "tools/BlockEdit.h"
#include "tools/BlockRefresh.h"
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
    case Tool::HeightBrush:
    case Tool::Paint: break;
    }
    changeHeights(geometry, file, block, stroke, rebuild, footprint);
}

}  // namespace

int brushCentreVertex(const BlockTriangle& triangle, float u, float v)
{
    if (u > 0.5f)
        return triangle.second;
    if (v > 0.5f)
        return triangle.third;
    return triangle.first;
}

BrushRings brushRings(float radius)
{
    BrushRings rings;
    const float step = radius * 0.1f;
    // The inner bound of ring 0 lies below zero so that the centre itself (d = 0) is in it.
    rings.lower[0] = -100.0f;
    rings.upper[0] = step;
    for (int k = 1; k < 10; ++k) {
        rings.lower[k] = rings.upper[k - 1];
        rings.upper[k] = rings.upper[k - 1] + step;
    }
    return rings;
}

int brushRing(const BrushRings& rings, float distance)
{
    for (int k = 0; k < 10; ++k)
        if (rings.lower[k] < distance && distance < rings.upper[k])
            return k;
    return -1;
}

uint16_t lowHeightAttributes(uint16_t attributes, float height)
{
    // Heights are within 0..2048 here, so the truncation is safe.
    return lowHeightBits(attributes, static_cast<int>(height));
}

void changeHeights(BlockGeometry& geometry, LandscapeFile& file, int block,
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
    refitBoxes(geometry, slots, kFocusSlots);
}

void refitBoxes(BlockGeometry& geometry, const int* blocks, int count)
{
    // The bottom runs on across the blocks, so a later box can reach below its own lowest
    // vertex. Picking never tests the bottom face, so this only widens the boxes.
    float bottom = 300.0f;
    for (int n = 0; n < count; ++n) {
        const int c = blocks[n];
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

Vec3 brushCentre(const BlockGeometry& geometry, const PickResult& pick)
{
    assert(pick.hitCount > 0);
    const int block = pick.hitBlocks[0];
    const BlockTriangle& triangle = geometry.blockTriangles[block][pick.hitTriangles[0]];
    return geometry.vertexPositions[block][brushCentreVertex(triangle, pick.pickU, pick.pickV)];
}

void applyHeightBrush(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                      const BrushFrame& frame, EditRecorder* recorder, EditResult& result)
{
    BlockGeometry& geometry = landscape.geometry;
    const int block = beginBrushFrame(geometry, pick, EditKind::Heights, frame.apply, result);

    HeightStroke stroke;
    stroke.centre = result.centre;
    stroke.radius = settings.radius;
    stroke.strength = settings.strength;
    stroke.profile = settings.profile.samples;
    stroke.apply = frame.apply;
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
