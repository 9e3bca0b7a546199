// The landscape point under the mouse. The ray comes from the view matrices; each block's box
// sides and top are the coarse test, and a block's terrain triangles are searched once for
// every box triangle the ray enters.
#include "tools/Picking.h"

#include "landscape/BlockGeometry.h"

#include <cmath>

Ray mouseRay(float x, float y, int viewportWidth, int viewportHeight, const Matrix4& projection,
             const Matrix4& modelview)
{
    // A zero-sized viewport (a minimised window) counts as one pixel, like the projection.
    const float width = static_cast<float>(viewportWidth > 0 ? viewportWidth : 1);
    const float height = static_cast<float>(viewportHeight > 0 ? viewportHeight : 1);
    const float ndcX = 2.0f * x / width - 1.0f;
    const float ndcY = -(2.0f * y / height - 1.0f);
    const Matrix4 m = modelview.inverse();
    Ray ray;
    if (projection[11] == 0.0f) {
        // Orthographic (no divide by depth): every ray runs along the eye's -z, from the
        // point of the eye's plane z = 0 under the pixel.
        const float ex = (ndcX - projection[12]) / projection[0];
        const float ey = (ndcY - projection[13]) / projection[5];
        ray.origin = {ex * m[0] + ey * m[4] + m[12], ex * m[1] + ey * m[5] + m[13], ex * m[2] + ey * m[6] + m[14]};
        ray.direction = {-m[8], -m[9], -m[10]};
        return ray;
    }
    const float nx = ndcX / projection[0];
    const float ny = ndcY / projection[5];

    // The inverse modelview takes the eye-space vector (nx, ny, -1) into model coordinates;
    // its translation column is the camera position there.
    ray.origin = {m[12], m[13], m[14]};
    ray.direction = {nx * m[0] + ny * m[4] - m[8], nx * m[1] + ny * m[5] - m[9],
                     nx * m[2] + ny * m[6] - m[10]};
    return ray;
}

bool intersectRayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& v0,
                          const Vec3& v1, const Vec3& v2, float& t, float& u, float& v)
{
    const Vec3 e1 = subtract(v1, v0);
    const Vec3 e2 = subtract(v2, v0);
    const Vec3 pv = cross(direction, e2);
    const float det = dot(e1, pv);
    // One-sided: a triangle seen from behind (or edge-on, or with a NaN) is no hit.
    if (!(det >= 0.0001f))
        return false;

    // u and v stay scaled by det until the end, so the edge tests are exact and inclusive.
    const Vec3 tv = subtract(origin, v0);
    u = dot(tv, pv);
    if (u < 0.0f || u > det)
        return false;
    const Vec3 qv = cross(tv, e1);
    v = dot(direction, qv);
    if (v < 0.0f || u + v > det)
        return false;

    const float inv = 1.0f / det;
    t = dot(e2, qv) * inv;
    u *= inv;
    v *= inv;
    return true;
}

namespace {

// The hits of one pick: the first kHitCapacity are recorded, and the nearest of all of them
// is kept as they come, so more hits than the lists hold still choose correctly.
struct HitSearch {
    const Ray& ray;
    PickResult& result;
    bool found = false;
    float bestDistance = 0.0f;
    int bestTriangle = 0;
    int bestBlock = 0;
    float bestU = 0.0f;
    float bestV = 0.0f;

    void add(const Vec3& first, int block, int triangle, float u, float v)
    {
        if (result.hitCount < kHitCapacity) {
            result.hitTriangles[result.hitCount] = triangle;
            result.hitBlocks[result.hitCount] = block;
            ++result.hitCount;
        }
        // Nearest by the triangle's first vertex; of equal distances the earlier hit stays.
        const Vec3 d = subtract(first, ray.origin);
        const float distance = std::sqrt(dot(d, d));
        if (!found || distance < bestDistance) {
            found = true;
            bestDistance = distance;
            bestTriangle = triangle;
            bestBlock = block;
            bestU = u;
            bestV = v;
        }
    }

    void searchBlock(const BlockGeometry& geometry, int block)
    {
        const Vec3* positions = geometry.vertexPositions[block];
        const BlockTriangle* triangles = geometry.blockTriangles[block];
        for (int j = 0; j < geometry.trianglesPerBlock; ++j) {
            const BlockTriangle& tri = triangles[j];
            float t = 0.0f;
            float u = 0.0f;
            float v = 0.0f;
            if (intersectRayTriangle(ray.origin, ray.direction, positions[tri.first],
                                     positions[tri.second], positions[tri.third], t, u, v))
                add(positions[tri.first], block, j, u, v);
        }
    }
};

}  // namespace

void pickLandscape(const BlockGeometry& geometry, const Ray& ray, PickResult& result)
{
    result.hitCount = 0;
    HitSearch search{ray, result};

    for (int block = 0; block < geometry.blockCount; ++block) {
        const Vec3* corners = geometry.blockBoxCorners[block];
        const BlockTriangle* boxTriangles = geometry.blockBoxTriangles[block];
        // The four sides and the top; the bottom face is never tested. A ray that enters two
        // of these triangles (along a diagonal or an edge) searches the block twice.
        for (int k = 0; k < 10; ++k) {
            const BlockTriangle& box = boxTriangles[k];
            float t = 0.0f;
            float u = 0.0f;
            float v = 0.0f;
            if (intersectRayTriangle(ray.origin, ray.direction, corners[box.first],
                                     corners[box.second], corners[box.third], t, u, v))
                search.searchBlock(geometry, block);
        }
    }

    if (search.found) {
        result.hitTriangles[0] = search.bestTriangle;
        result.hitBlocks[0] = search.bestBlock;
        result.pickU = search.bestU;
        result.pickV = search.bestV;
    }
}

bool hitPanel(const Ray& ray)
{
    float t = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    return intersectRayTriangle(ray.origin, ray.direction, {4, -1, 0}, {4, 1, 0}, {2, -1, 0}, t, u, v)
        || intersectRayTriangle(ray.origin, ray.direction, {2, 1, 0}, {2, -1, 0}, {4, 1, 0}, t, u, v);
}
