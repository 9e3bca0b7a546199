// The data side of the height brush: the centre vertex, the rings, the height and attribute
// change, the box refit and the local normal refresh. Nothing here touches GL.
#include "tools/HeightBrush.h"

#include "landscape/LandscapeFile.h"

#include <cassert>
#include <cmath>

namespace {

constexpr float kLowestHeight = 0.0f;
constexpr float kHighestHeight = 2048.0f;

float distanceBetween(const Vec3& a, const Vec3& b)
{
    const Vec3 d = subtract(a, b);
    return std::sqrt(dot(d, d));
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
    uint16_t word = attributes & 0xFD8F;
    // Heights are within 0..2048 here, so the truncation is safe.
    const int whole = static_cast<int>(height);
    if (whole == 0)
        word |= 0x0250;
    else if (whole == 1)
        word |= 0x0050;
    else if (whole == 2)
        word |= 0x0060;
    return word;
}

void changeHeights(BlockGeometry& geometry, LandscapeFile& file, int block,
                   const HeightStroke& stroke, int rebuild[kFocusSlots], BrushFootprint& footprint)
{
    assert(block >= 0 && block < geometry.blockCount);
    assert(stroke.profile != nullptr);
    const BrushRings rings = brushRings(stroke.radius);
    int slots[kFocusSlots];
    focusSet(geometry, block, slots);

    footprint.count = 0;
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        rebuild[slot] = -1;
        const int c = slots[slot];
        if (c < 0)
            continue;
        Vec3* positions = geometry.vertexPositions[c];
        CellRecord* cells = stroke.apply ? recordOfBlock(file, geometry, c).cells : nullptr;
        for (int j = 0; j < geometry.verticesPerBlock; ++j) {
            const int ring = brushRing(rings, distanceBetween(stroke.centre, positions[j]));
            if (ring < 0)
                continue;
            if (stroke.apply) {
                float y = positions[j].y + stroke.strength * stroke.profile[ring];
                if (y > kHighestHeight)
                    y = kHighestHeight;
                // Written so that a NaN height also ends at the lowest height.
                if (!(y >= kLowestHeight))
                    y = kLowestHeight;
                positions[j].y = y;
                cells[j].attributes = lowHeightAttributes(cells[j].attributes, y);
                rebuild[slot] = c;
            }
            footprint.add(positions[j], ring);
        }
    }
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

    // Face pass: the unnormalised face normals are added to the vertex normals, which keep
    // their previous unit value; only triangles of the vertex's own block contribute.
    for (const int c : slots) {
        if (c < 0)
            continue;
        const Vec3* positions = geometry.vertexPositions[c];
        Vec3* vertexNormals = geometry.vertexNormals[c];
        for (int t = 0; t < geometry.trianglesPerBlock; ++t) {
            const BlockTriangle& tri = geometry.blockTriangles[c][t];
            const Vec3& v1 = positions[tri.first];
            const Vec3& v2 = positions[tri.second];
            const Vec3& v3 = positions[tri.third];
            const Vec3 n = cross(subtract(v3, v2), subtract(v1, v2));
            for (const int k : {tri.first, tri.second, tri.third}) {
                vertexNormals[k].x += n.x;
                vertexNormals[k].y += n.y;
                vertexNormals[k].z += n.z;
            }
            const float length = std::sqrt(dot(n, n));
            geometry.faceNormals[c][t] = {n.x / length, n.y / length, n.z / length};
        }
    }

    for (const int c : slots) {
        if (c < 0)
            continue;
        for (int j = 0; j < geometry.verticesPerBlock; ++j) {
            Vec3& n = geometry.vertexNormals[c][j];
            const float length = std::sqrt(dot(n, n));
            n = {n.x / length, n.y / length, n.z / length};
        }
    }
}
