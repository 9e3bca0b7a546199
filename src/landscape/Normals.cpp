// Face and vertex normals of every block. Each block is its own mesh, so the vertices on
// its edges also collect the face normals of the neighbouring block's edge strip.
#include "landscape/Normals.h"

#include "landscape/BlockGeometry.h"
#include "landscape/Neighbours.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <unordered_map>
#include <vector>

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

// Index of the edge level equal to `value` in a strictly falling `levels`, or -1.
int findLevel(const float (&levels)[kCellsPerSide], float value)
{
    int low = 0, high = kCellsPerSide;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (levels[mid] > value)
            low = mid + 1;
        else
            high = mid;
    }
    return low < kCellsPerSide && levels[low] == value ? low : -1;
}

// Adds to each vertex k = firstVertex + n * vertexStep (n = 0..16) the neighbour's face
// normals of the listed triangles that have a vertex level with it along `axis`, each
// vertex receiving them in the listed order.
void addEdge(BlockGeometry& g, int b, int neighbour, const Vec3* neighbourFaces, int firstVertex, int vertexStep,
             const int (&triangles)[32], float Vec3::*axis)
{
    if (neighbour < 0)
        return;
    const Vec3* theirs = g.vertexPositions[neighbour];
    float levels[kCellsPerSide];
    bool falling = true;
    for (int n = 0; n < kCellsPerSide; ++n) {
        levels[n] = g.vertexPositions[b][firstVertex + n * vertexStep].*axis;
        falling = falling && (n == 0 || levels[n - 1] > levels[n]);
    }

    if (falling) {
        // Every grid built from the map lands here: edge levels are distinct, so each
        // strip vertex is level with at most one edge vertex, usually the one in its own
        // row (or column).
        for (const int t : triangles) {
            const BlockTriangle& tri = g.blockTriangles[neighbour][t];
            int hits[3];
            int count = 0;
            for (const int v : {tri.first, tri.second, tri.third}) {
                const float value = theirs[v].*axis;
                const int guess = vertexStep == kCellsPerSide ? v / kCellsPerSide : v % kCellsPerSide;
                const int n = levels[guess] == value ? guess : findLevel(levels, value);
                if (n >= 0 && (count < 1 || hits[0] != n) && (count < 2 || hits[1] != n))
                    hits[count++] = n;
            }
            for (int h = 0; h < count; ++h)
                add(g.vertexNormals[b][firstVertex + hits[h] * vertexStep], neighbourFaces[t]);
        }
        return;
    }

    for (int n = 0; n < kCellsPerSide; ++n) {
        Vec3& normal = g.vertexNormals[b][firstVertex + n * vertexStep];
        for (const int t : triangles) {
            const BlockTriangle& tri = g.blockTriangles[neighbour][t];
            if (theirs[tri.first].*axis == levels[n] || theirs[tri.second].*axis == levels[n] ||
                theirs[tri.third].*axis == levels[n])
                add(normal, neighbourFaces[t]);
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

// Adds to block b's edge vertices the face normals (unnormalised, from `facesOf`) of the edge
// strips of its four neighbours along the axes.
template <typename FacesOf>
void addSeams(BlockGeometry& geometry, int b, FacesOf facesOf)
{
    const int32_t* ring = geometry.blockInfo[b].neighbours;
    const auto edge = [&](int slot, int firstVertex, int vertexStep, const int (&triangles)[32], float Vec3::*axis) {
        const int neighbour = ring[slot];
        if (neighbour >= 0)
            addEdge(geometry, b, neighbour, facesOf(neighbour), firstVertex, vertexStep, triangles, axis);
    };
    edge(kSlotPlusX, 0, 17, kStrips.lastColumn, &Vec3::z);      // column 0
    edge(kSlotMinusX, 16, 17, kStrips.firstColumn, &Vec3::z);   // column 16
    edge(kSlotPlusZ, 0, 1, kStrips.lastRow, &Vec3::x);          // row 0
    edge(kSlotMinusZ, 272, 1, kStrips.firstRow, &Vec3::x);      // row 16
}

Vec3 faceNormal(const BlockGeometry& geometry, int block, int t)
{
    const Vec3* P = geometry.vertexPositions[block];
    const BlockTriangle& tri = geometry.blockTriangles[block][t];
    return cross(subtract(P[tri.third], P[tri.second]), subtract(P[tri.first], P[tri.second]));
}

}  // namespace

void addSeamNormals(BlockGeometry& geometry)
{
    for (int b = 0; b < geometry.blockCount; ++b)
        addSeams(geometry, b, [&geometry](int neighbour) { return &geometry.faceNormals[neighbour][0]; });
}

void recomputeBlockNormals(BlockGeometry& geometry, std::span<const int> blocks)
{
    std::vector<int> listed;
    for (const int b : blocks)
        if (b >= 0 && std::find(listed.begin(), listed.end(), b) == listed.end())
            listed.push_back(b);
    // The unnormalised face normals of the listed blocks, and of the edge strips of their
    // neighbours along the axes, which shade the listed blocks' edges.
    std::unordered_map<int, std::vector<Vec3>> faces;
    const auto facesOf = [&](int block) -> const Vec3* {
        std::vector<Vec3>& list = faces[block];
        if (!list.empty())
            return list.data();
        list.resize(std::size_t(kTrianglesPerBlock));
        if (std::find(listed.begin(), listed.end(), block) != listed.end()) {
            for (int t = 0; t < geometry.trianglesPerBlock; ++t)
                list[std::size_t(t)] = faceNormal(geometry, block, t);
        } else {
            for (const auto* strip : {&kStrips.lastColumn, &kStrips.firstColumn, &kStrips.lastRow, &kStrips.firstRow})
                for (const int t : *strip)
                    list[std::size_t(t)] = faceNormal(geometry, block, t);
        }
        return list.data();
    };
    for (const int b : listed) {
        const Vec3* own = facesOf(b);
        Vec3* normals = geometry.vertexNormals[b];
        for (int k = 0; k < geometry.verticesPerBlock; ++k)
            normals[k] = Vec3{0.0f, 0.0f, 0.0f};
        for (int t = 0; t < geometry.trianglesPerBlock; ++t) {
            const BlockTriangle& tri = geometry.blockTriangles[b][t];
            add(normals[tri.first], own[t]);
            add(normals[tri.second], own[t]);
            add(normals[tri.third], own[t]);
        }
        addSeams(geometry, b, facesOf);
    }
    for (const int b : listed) {
        const Vec3* own = faces[b].data();
        for (int t = 0; t < geometry.trianglesPerBlock; ++t) {
            geometry.faceNormals[b][t] = own[t];
            normalise(geometry.faceNormals[b][t]);
        }
        for (int k = 0; k < geometry.verticesPerBlock; ++k)
            normalise(geometry.vertexNormals[b][k]);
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
