// Face and vertex normals of every block. Each block is its own mesh, so the vertices on
// its edges also collect the face normals of the neighbouring block's edge strip.
#include "landscape/Normals.h"

#include "landscape/BlockGeometry.h"
#include "landscape/Neighbours.h"

#include <cmath>

namespace {

void add(Vec3& sum, const Vec3& v)
{
    sum.x += v.x;
    sum.y += v.y;
    sum.z += v.z;
}

void normalise(Vec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f)) {
        // Terrain normals always point up; only damaged positions could get here.
        v = {0.0f, 1.0f, 0.0f};
        return;
    }
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

// Adds to each vertex k = firstVertex + n * vertexStep (n = 0..16) the neighbour's face
// normals of the listed triangles that have a vertex level with it along `axis`, in the
// listed order.
void addEdge(BlockGeometry& g, int b, int neighbour, int firstVertex, int vertexStep, const int (&triangles)[32],
             float Vec3::*axis)
{
    if (neighbour < 0)
        return;
    // The strip's coordinates are gathered once; each edge vertex then compares against
    // all 32 triangles at once and visits the matches in order.
    const Vec3* theirs = g.vertexPositions[neighbour];
    float first[32], second[32], third[32];
    for (int n = 0; n < 32; ++n) {
        const BlockTriangle& tri = g.blockTriangles[neighbour][triangles[n]];
        first[n] = theirs[tri.first].*axis;
        second[n] = theirs[tri.second].*axis;
        third[n] = theirs[tri.third].*axis;
    }
    for (int n = 0; n < kCellsPerSide; ++n) {
        const int k = firstVertex + n * vertexStep;
        const float level = g.vertexPositions[b][k].*axis;
        uint32_t matches = 0;
        for (int t = 0; t < 32; ++t)
            matches |= uint32_t(first[t] == level || second[t] == level || third[t] == level) << t;
        Vec3& normal = g.vertexNormals[b][k];
        while (matches != 0) {
            const int t = __builtin_ctz(matches);
            matches &= matches - 1;
            add(normal, g.faceNormals[neighbour][triangles[t]]);
        }
    }
}

struct EdgeStrips {
    int lastColumn[32];  // grid column 15
    int firstColumn[32]; // grid column 0
    int lastRow[32];     // grid row 15
    int firstRow[32];    // grid row 0

    constexpr EdgeStrips() : lastColumn(), firstColumn(), lastRow(), firstRow()
    {
        for (int n = 0; n < 32; ++n) {
            lastColumn[n] = 480 + n;
            firstColumn[n] = n;
        }
        for (int i = 0; i < 16; ++i) {
            lastRow[2 * i] = 32 * i + 30;
            lastRow[2 * i + 1] = 32 * i + 31;
            firstRow[2 * i] = 32 * i;
            firstRow[2 * i + 1] = 32 * i + 1;
        }
    }
};
constexpr EdgeStrips kStrips;

}  // namespace

void addSeamNormals(BlockGeometry& geometry)
{
    for (int b = 0; b < geometry.blockCount; ++b) {
        const int32_t* ring = geometry.blockInfo[b].neighbours;
        addEdge(geometry, b, ring[kSlotPlusX], 0, 17, kStrips.lastColumn, &Vec3::z);      // column 0
        addEdge(geometry, b, ring[kSlotMinusX], 16, 17, kStrips.firstColumn, &Vec3::z);   // column 16
        addEdge(geometry, b, ring[kSlotPlusZ], 0, 1, kStrips.lastRow, &Vec3::x);          // row 0
        addEdge(geometry, b, ring[kSlotMinusZ], 272, 1, kStrips.firstRow, &Vec3::x);      // row 16
    }
}

void computeNormals(BlockGeometry& geometry)
{
    // Vertex normals are not cleared: the new sums are added to what they hold.
    for (int b = 0; b < geometry.blockCount; ++b) {
        const Vec3* P = geometry.vertexPositions[b];
        for (int t = 0; t < geometry.trianglesPerBlock; ++t) {
            const BlockTriangle& tri = geometry.blockTriangles[b][t];
            const Vec3 a = subtract(P[tri.first], P[tri.second]);
            const Vec3 c = subtract(P[tri.third], P[tri.second]);
            const Vec3 n = cross(c, a);
            geometry.faceNormals[b][t] = n;
            add(geometry.vertexNormals[b][tri.first], n);
            add(geometry.vertexNormals[b][tri.second], n);
            add(geometry.vertexNormals[b][tri.third], n);
        }
    }
    addSeamNormals(geometry);
    for (int b = 0; b < geometry.blockCount; ++b) {
        for (int t = 0; t < geometry.trianglesPerBlock; ++t)
            normalise(geometry.faceNormals[b][t]);
        for (int k = 0; k < geometry.verticesPerBlock; ++k)
            normalise(geometry.vertexNormals[b][k]);
    }
}
