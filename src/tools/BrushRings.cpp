#include "tools/BrushRings.h"

Vec3 brushCentre(const BlockGeometry& geometry, const PickResult& pick)
{
    assert(pick.hitCount > 0);
    const int block = pick.hitBlocks[0];
    const BlockTriangle& triangle = geometry.blockTriangles[block][pick.hitTriangles[0]];
    return geometry.vertexPositions[block][brushCentreVertex(triangle, pick.pickU, pick.pickV)];
}

int brushCentreVertex(const BlockTriangle& triangle, float u, float v)
{
    if (u > 0.5f)
        return triangle.second;
    if (v > 0.5f)
        return triangle.third;
    return triangle.first;
}

PickResult centredPick(const BlockGeometry& geometry, int block, int vertex)
{
    PickResult pick;
    for (int t = 0; t < geometry.trianglesPerBlock; ++t) {
        const BlockTriangle& triangle = geometry.blockTriangles[block][t];
        if (triangle.first != vertex && triangle.second != vertex && triangle.third != vertex)
            continue;
        pick.hitCount = 1;
        pick.hitBlocks[0] = block;
        pick.hitTriangles[0] = t;
        pick.pickU = triangle.second == vertex ? 1.0f : 0.0f;
        pick.pickV = triangle.third == vertex ? 1.0f : 0.0f;
        break;
    }
    assert(pick.hitCount == 1);
    return pick;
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
    // A distance on the bound between two rings belongs to the outer one: with a radius whose
    // tenth is a grid distance (170: every bound a multiple of 17) a strict test on both sides
    // would leave the vertices on the bounds untouched, a cross of spikes in every stroke.
    if (!(distance > rings.lower[0]))
        return -1;
    for (int k = 0; k < 10; ++k)
        if (distance < rings.upper[k])
            return k;
    return -1;
}
