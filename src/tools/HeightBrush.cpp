// One frame of the height brush on the editor state: the height change, then the boxes,
// texture and normals of the changed blocks with their lists marked stale, the footprint and
// the focus view.
#include "tools/HeightBrush.h"

#include "app/EditorState.h"
#include "render/BrushFocus.h"
#include "render/Textures.h"

#include <GL/gl.h>

#include <algorithm>
#include <cassert>

namespace {

// Static storage: the footprint of one frame is about 40 KB and the editor has one thread.
BrushFootprint frameFootprint;

}  // namespace

void applyHeightBrush(EditorState& state, int hitIndex, int block)
{
    BlockGeometry& geometry = state.geometry;
    assert(hitIndex >= 0 && hitIndex < kHitCapacity);
    assert(block >= 0 && block < geometry.blockCount);

    const BlockTriangle& triangle = geometry.blockTriangles[block][state.pick.hitTriangles[hitIndex]];
    HeightStroke stroke;
    stroke.centre = geometry.vertexPositions[block][brushCentreVertex(triangle, state.pick.pickU,
                                                                      state.pick.pickV)];
    stroke.radius = state.brushRadius;
    stroke.strength = state.brushStrength;
    stroke.profile = state.tables.currentProfile;
    stroke.apply = state.leftButtonDown;

    int rebuild[kFocusSlots];
    changeHeights(geometry, state, block, stroke, rebuild, frameFootprint);

    glBegin(GL_POINTS);
    for (int i = 0; i < frameFootprint.count; ++i) {
        const Rgb& colour = state.tables.profileColours[frameFootprint.rings[i]];
        glColor3f(colour.r, colour.g, colour.b);
        const Vec3& p = frameFootprint.positions[i];
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();

    if (stroke.apply) {
        refitBlockBoxes(geometry, block);
        // Only the picked block's texture follows live; the neighbours catch up at the next
        // full texture build. A block whose texture object its twins shared gets an object of
        // its own.
        const bool ownTexture =
            state.liveTextureUpdate && refreshBlockTexture(state, geometry, state.tables, block, state.blockTextures);
        if (state.glReady) {
            // The refresh also moves the normals of focus blocks the brush did not reach, and
            // their lists keep the normals they had. A block the stroke left stale earlier gets
            // its list now, before the refresh, so that it too keeps them.
            int slots[kFocusSlots];
            focusSet(geometry, block, slots);
            for (int slot = 0; slot < kFocusSlots; ++slot)
                if (slots[slot] >= 0 && rebuild[slot] < 0 && state.terrainStale[slots[slot]])
                    state.rebuildTerrainList(slots[slot]);
            // Its list binds the old object; a changed block gets a new list anyway.
            if (ownTexture && std::find(rebuild, rebuild + kFocusSlots, block) == rebuild + kFocusSlots)
                state.rebuildTerrainList(block);
            refreshBlockNormals(geometry, block);
        }
        // The changed blocks' lists are recompiled once the stroke ends; until then the frames
        // draw these blocks directly.
        for (const int c : rebuild) {
            if (c < 0)
                continue;
            state.landscapeModified = true;
            state.terrainStale[c] = true;
            state.highlightStale[c] = true;
        }
    }

    if (state.brushOverlay)
        drawBrushFocus(state, hitIndex, block);
}
