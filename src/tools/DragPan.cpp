// Drag panning: the camera's horizontal translation moves in fixed steps toward the point
// grabbed under the cursor.
#include "tools/DragPan.h"

#include "landscape/BlockGeometry.h"

#include <cassert>
#include <cmath>

Vec3 dragHitPoint(const BlockGeometry& geometry, int block, int triangle, float u, float v)
{
    const BlockTriangle& tri = geometry.blockTriangles[block][triangle];
    const Vec3* positions = geometry.vertexPositions[block];
    const float cell = static_cast<float>(kCellSpacing);
    // Every triangle is half a grid square with its right angle at the reference corner, so
    // the plan position follows from the barycentric weights along the two legs.
    if (tri.diagonalFlag == 0) {
        const Vec3& p = positions[tri.first];
        if (positions[tri.third].x > p.x)
            return {p.x + cell * v, p.y, p.z + cell * u};
        return {p.x - cell * v, p.y, p.z - cell * u};
    }
    const Vec3& p = positions[tri.second];
    if (positions[tri.first].x > p.x)
        return {p.x + cell * (1.0f - u), p.y, p.z + cell * v};
    return {p.x - cell * (1.0f - u), p.y, p.z - cell * v};
}

void panTowards(const Vec3& hit, Vec3& anchor, float& panX, float& panZ)
{
    const Vec3 d = subtract(hit, anchor);
    const float length = std::sqrt(dot(d, d));
    // Panning by +s moves the landscape by +s, so the point under a still cursor moves
    // back toward the anchor.
    float step = 0.0f;
    if (length > 17.0f)
        step = 25.0f;
    else if (length > 1.0f)
        step = 2.0f;
    if (step > 0.0f) {
        panX += step * (d.x / length);
        panZ += step * (d.z / length);
    }
    if (length > 100.0f)
        anchor = hit;
}

void dragPan(const BlockGeometry& geometry, const PickResult& pick, Camera& camera, EditResult& result)
{
    assert(pick.hitCount > 0);
    const int block = pick.hitBlocks[0];
    assert(block >= 0 && block < geometry.blockCount);
    const Vec3 h = dragHitPoint(geometry, block, pick.hitTriangles[0], pick.pickU, pick.pickV);
    panTowards(h, camera.panAnchor, camera.panX, camera.panZ);
    result.clear();
    result.kind = EditKind::Pan;
    result.block = block;
    result.panPoint = h;
}
