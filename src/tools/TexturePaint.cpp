// One frame of the texture brush on the editor state: the paint, the footprint, the live
// texture refresh and the highlight lists of the painted blocks.
#include "tools/TexturePaint.h"

#include "app/EditorState.h"
#include "render/Textures.h"
#include "tools/HeightBrush.h"

#include <GL/gl.h>

#include <cassert>

namespace {

BrushFootprint frameFootprint;

}  // namespace

void applyTextureBrush(EditorState& state, int hitIndex, int block)
{
    BlockGeometry& geometry = state.geometry;
    assert(hitIndex >= 0 && hitIndex < kHitCapacity);
    assert(block >= 0 && block < geometry.blockCount);

    const BlockTriangle& triangle = geometry.blockTriangles[block][state.pick.hitTriangles[hitIndex]];
    const Vec3 centre = geometry.vertexPositions[block][brushCentreVertex(triangle, state.pick.pickU,
                                                                          state.pick.pickV)];
    int rebuild[kFocusSlots];
    paintCells(geometry, state, block, centre, state.brushRadius, state.currentTexture,
               state.leftButtonDown, rebuild, frameFootprint);

    glBegin(GL_POINTS);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (int i = 0; i < frameFootprint.count; ++i) {
        const Vec3& p = frameFootprint.positions[i];
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();

    if (!state.leftButtonDown)
        return;
    // Only the picked block's texture follows live; painted neighbours show the new material
    // in their highlight lists at once and in their textures after the next full build.
    if (state.liveTextureUpdate && refreshBlockTexture(state, geometry, state.tables, block, state.blockTextures))
        state.rebuildTerrainList(block);  // it has a texture object of its own now
    for (const int c : rebuild) {
        if (c < 0)
            continue;
        state.landscapeModified = true;
        state.rebuildHighlightList(c);
    }
}
