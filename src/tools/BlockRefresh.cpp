/*
 * Recomputes what depends on the heights of changed blocks: face and vertex normals, and the
 * heights of their boxes, whose corners 0 to 3 form the bottom and 4 to 7 the top. The span
 * versions take any list of blocks and skip -1 entries. The single-block versions first fill the
 * ring focus set with focusSet and pass its slots on. Vertex normals are built on top of their
 * previous value rather than from zero, so refreshing a block twice leaves different normals than
 * refreshing it once.
 */
#include "tools/BlockRefresh.h"

#include "landscape/BlockGeometry.h"
#include "tools/FocusSet.h"

#include <algorithm>
#include <cmath>

void refreshNormalsOfBlocks(BlockGeometry& geometry, std::span<const int> blocks)
{
    // Face pass: the unnormalised face normals are added to the vertex normals, which keep
    // their previous unit value; only triangles of the vertex's own block contribute.
    for (const int c : blocks) {
        if (c < 0)
            continue;
        const Vec3* positions = geometry.vertexPositions[c];
        Vec3* vertexNormals = geometry.vertexNormals[c];
        for (int t = 0; t < geometry.trianglesPerBlock; ++t) {
            const BlockTriangle& tri = geometry.blockTriangles[c][t];
            const Vec3& v1 = positions[tri.first];
            const Vec3& v2 = positions[tri.second];
            const Vec3& v3 = positions[tri.third];
            // The cross product of the edges from v2 to v3 and from v2 to v1; its length is twice
            // the triangle's area, so larger faces weigh more in the vertex sums.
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
    for (const int c : blocks) {
        if (c < 0)
            continue;
        for (int j = 0; j < geometry.verticesPerBlock; ++j) {
            Vec3& n = geometry.vertexNormals[c][j];
            const float length = std::sqrt(dot(n, n));
            n = {n.x / length, n.y / length, n.z / length};
        }
    }
}

void refitBoxesOfBlocks(BlockGeometry& geometry, std::span<const int> blocks)
{
    for (const int c : blocks) {
        if (c < 0)
            continue;
        // The starting values bound the result: with vertices at y 2, 5 and 9 the box spans 2 to
        // 9, but with every vertex at 400 the bottom stays at 300.
        float top = -100.0f;
        float bottom = 300.0f;
        for (int j = 0; j < geometry.verticesPerBlock; ++j) {
            top = std::max(top, geometry.vertexPositions[c][j].y);
            bottom = std::min(bottom, geometry.vertexPositions[c][j].y);
        }
        Vec3* corners = geometry.blockBoxCorners[c];
        for (int k = 0; k < 4; ++k) {
            corners[k].y = bottom;
            corners[k + 4].y = top;
        }
    }
}

void refitBlockBoxes(BlockGeometry& geometry, int block)
{
    int slots[kFocusSlots];
    focusSet(geometry, block, slots);
    refitFocusBoxes(geometry, slots);
}

void refitFocusBoxes(BlockGeometry& geometry, std::span<const int> focus)
{
    // The bottom runs on across the focus set, so a later box can reach below its own
    // lowest vertex. Picking never tests the bottom face, so this only widens the boxes.
    float bottom = 300.0f;
    for (const int c : focus) {
        if (c < 0)
            continue;
        float top = -100.0f;
        for (int j = 0; j < geometry.verticesPerBlock; ++j) {
            const float y = geometry.vertexPositions[c][j].y;
            if (top < y)
                top = y;
            // Example: if the first block's lowest vertex is at 1 and the next block's lowest is
            // at 4, the next box's bottom is also set to 1.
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
