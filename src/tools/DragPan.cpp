// Drag panning: the ground point grabbed at the start of the drag is held under the cursor by
// sliding the camera's horizontal translation.
#include "tools/DragPan.h"

#include "landscape/BlockGeometry.h"

#include <cassert>
#include <cmath>

Vec3 groundHitPoint(const BlockGeometry& geometry, int block, int triangle, float u, float v)
{
    const BlockTriangle& tri = geometry.blockTriangles[block][triangle];
    const Vec3* positions = geometry.vertexPositions[block];
    const Vec3& a = positions[tri.first];
    const Vec3& b = positions[tri.second];
    const Vec3& c = positions[tri.third];
    const float w = 1.0f - u - v;
    return {w * a.x + u * b.x + v * c.x, w * a.y + u * b.y + v * c.y, w * a.z + u * b.z + v * c.z};
}

bool panToHold(const Vec3& grabbed, const Ray& ray, float& panX, float& panZ)
{
    if (ray.direction.y == 0.0f)
        return false;
    const float t = (grabbed.y - ray.origin.y) / ray.direction.y;
    if (!(t > 0.0f))
        return false;
    // The ray is in the coordinates of the landscape as the current pan places it: the point
    // it meets lies under the cursor now, so the pan must move the grabbed point onto it.
    const float newX = panX + ray.origin.x + t * ray.direction.x - grabbed.x;
    const float newZ = panZ + ray.origin.z + t * ray.direction.z - grabbed.z;
    if (!std::isfinite(newX) || !std::isfinite(newZ))
        return false;
    panX = newX;
    panZ = newZ;
    return true;
}

void dragPan(const BlockGeometry& geometry, const PickResult& pick, const Ray& ray, Camera& camera,
             EditResult& result)
{
    result.clear();
    result.kind = EditKind::Pan;
    if (!camera.panGrab) {
        assert(pick.hitCount > 0);
        const int block = pick.hitBlocks[0];
        assert(block >= 0 && block < geometry.blockCount);
        camera.panGrab = groundHitPoint(geometry, block, pick.hitTriangles[0], pick.pickU, pick.pickV);
    } else {
        panToHold(*camera.panGrab, ray, camera.panX, camera.panZ);
    }
    if (pick.hitCount > 0)
        result.block = pick.hitBlocks[0];
    result.panPoint = *camera.panGrab;
}
