#include "tools/BrushOutline.h"

#include "tools/Picking.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The block of map square (column, row), -1 where none is built.
int blockOfSquare(const BlockGeometry& geometry, int column, int row)
{
    for (int block = 0; block < geometry.blockCount; ++block)
        if (geometry.blockInfo[block].mapColumn == column && geometry.blockInfo[block].mapRow == row)
            return block;
    return -1;
}

// The height of square (i, j) of `block` under plan point (x, z), from whichever of its two
// triangles a ray straight down meets.
bool heightInSquare(const BlockGeometry& geometry, int block, int i, int j, float x, float z, float& height)
{
    const Vec3 origin{x, 1.0e5f, z};
    const Vec3 down{0.0f, -1.0f, 0.0f};
    // Triangles are numbered column-major, two a square.
    const int first = 2 * (16 * i + j);
    for (int triangle = first; triangle < first + 2; ++triangle) {
        const BlockTriangle& tri = geometry.blockTriangles[block][triangle];
        const Vec3* positions = geometry.vertexPositions[block];
        float t = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        const Vec3& a = positions[tri.first];
        const Vec3& b = positions[tri.second];
        const Vec3& c = positions[tri.third];
        if (intersectRayTriangle(origin, down, a, b, c, t, u, v)) {
            // From the weights, not from t: far above the ground t has lost the fractions.
            height = (1.0f - u - v) * a.y + u * b.y + v * c.y;
            return true;
        }
    }
    return false;
}

}  // namespace

bool groundAt(const BlockGeometry& geometry, float x, float z, float& height, int& block)
{
    block = -1;
    // Blocks lie toward -x and -z from the origin: map column a spans x from -272 a to
    // -272 (a + 1), its squares 17 units each.
    const float across = -x / float(kBlockSpan);
    const float down = -z / float(kBlockSpan);
    if (!(across >= 0.0f && across <= float(kMapSide)) || !(down >= 0.0f && down <= float(kMapSide)))
        return false;
    const int column = std::min(int(across), kMapSide - 1);
    const int row = std::min(int(down), kMapSide - 1);
    const int found = blockOfSquare(geometry, column, row);
    if (found < 0)
        return false;
    const float inX = (-x - float(column * kBlockSpan)) / float(kCellSpacing);
    const float inZ = (-z - float(row * kBlockSpan)) / float(kCellSpacing);
    const int i = std::clamp(int(inX), 0, 15);
    const int j = std::clamp(int(inZ), 0, 15);
    // On an edge shared by two triangles or squares a ray may miss both by rounding: the
    // squares round it are tried too.
    for (const int di : {0, -1, 1})
        for (const int dj : {0, -1, 1}) {
            const int si = i + di;
            const int sj = j + dj;
            if (si >= 0 && si < 16 && sj >= 0 && sj < 16 && heightInSquare(geometry, found, si, sj, x, z, height)) {
                block = found;
                return true;
            }
        }
    return false;
}

void brushOutline(const BlockGeometry& geometry, const Vec3& centre, float radius, BrushOutline& outline)
{
    for (int k = 0; k < kOutlinePoints; ++k) {
        const float angle = 2.0f * std::numbers::pi_v<float> * float(k) / float(kOutlinePoints);
        Vec3& p = outline.points[k];
        p = {centre.x + radius * std::cos(angle), centre.y, centre.z + radius * std::sin(angle)};
        if (!groundAt(geometry, p.x, p.z, p.y, outline.blocks[k]))
            p.y = centre.y;
    }
}
