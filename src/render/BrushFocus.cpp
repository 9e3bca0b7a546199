// The view round the brush: the focus blocks drawn directly, fading in with the distance
// from the brush centre, under an additive wireframe that fades out; every other block is
// drawn as the terrain pass draws it (from its list, or directly while that list is stale).
#include "render/BrushFocus.h"

#include "landscape/Landscape.h"
#include "render/RenderCache.h"
#include "tools/Picking.h"
#include "render/TerrainLists.h"
#include "render/ViewVolume.h"
#include "tools/FocusSet.h"

#include <GL/gl.h>

#include <cassert>
#include <cmath>

namespace {

constexpr float kFadeDistance = 250.0f;

// Distance of the triangle's first corner from the fade centre.
float triangleDistance(const Vec3* positions, const BlockTriangle& tri, const Vec3& centre)
{
    const Vec3 d = subtract(positions[tri.first], centre);
    return std::sqrt(dot(d, d));
}

}  // namespace

void drawBrushFocus(RenderCache& cache, const Landscape& landscape, const PickResult& pick)
{
    const BlockGeometry& geometry = landscape.geometry;
    const float* ramp = landscape.tables.distanceRamp;
    assert(pick.hitCount > 0);
    const int block = pick.hitBlocks[0];
    assert(block >= 0 && block < geometry.blockCount);

    int slots[kFocusSlots];
    focusSet(geometry, block, slots);
    // The fade centres on the hit triangle's first corner, not on the brush centre.
    const BlockTriangle& centreTriangle = geometry.blockTriangles[block][pick.hitTriangles[0]];
    const Vec3 centre = geometry.vertexPositions[block][centreTriangle.first];

    cache.terrainDrawnThisFrame = true;

    // Filled pass: transparent at the centre, opaque from the fade distance on.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    for (const int c : slots) {
        if (c < 0)
            continue;
        const Vec3* positions = geometry.vertexPositions[c];
        glBindTexture(GL_TEXTURE_2D, cache.blockTextures[c]);
        glBegin(GL_TRIANGLES);
        for (int t = 0; t < geometry.trianglesPerBlock; ++t) {
            const float d = triangleDistance(positions, geometry.blockTriangles[c][t], centre);
            const float alpha = d < kFadeDistance ? ramp[250 + static_cast<int>(d)] : 1.0f;
            const float diffuse[4] = {0.6f, 0.6f, 0.6f, alpha};
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
            emitTerrainTriangle(geometry, c, t, cache.smoothShading);
        }
        glEnd();
    }

    // Wireframe pass: unlit and additive, brightest at the centre, lifted a unit above the
    // surface; triangles from the fade distance on are left out.
    glDisable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_TRIANGLES);
    for (const int c : slots) {
        if (c < 0)
            continue;
        const Vec3* positions = geometry.vertexPositions[c];
        for (int t = 0; t < geometry.trianglesPerBlock; ++t) {
            const BlockTriangle& tri = geometry.blockTriangles[c][t];
            const float d = triangleDistance(positions, tri, centre);
            if (!(d < kFadeDistance))
                continue;
            glColor4f(0.4f, 0.4f, 0.4f, ramp[static_cast<int>(d)]);
            for (const int v : {tri.first, tri.second, tri.third}) {
                const Vec3& p = positions[v];
                glVertex3f(p.x, p.y + 1.0f, p.z);
            }
        }
    }
    glEnd();

    // Back to the state the terrain lists expect.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float opaque[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, opaque);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    // Blocks whose box lies wholly outside the view would draw nothing; their lists are skipped.
    const ViewVolume volume = ViewVolume::fromGl();
    for (int b = 0; b < geometry.blockCount; ++b) {
        bool inFocus = false;
        for (const int c : slots)
            inFocus = inFocus || c == b;
        if (inFocus || (cache.viewCulling && volume.boxOutside(geometry.blockBoxCorners[b], 0.0f)))
            continue;
        cache.drawTerrainBlock(geometry, b);
    }
    cache.drawTerrainSkirts(geometry);
}
