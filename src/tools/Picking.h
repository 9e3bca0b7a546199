// The landscape point under the mouse: the mouse ray from the view matrices, the one-sided
// ray/triangle test and the search over the blocks' boxes and triangles.
#pragma once

#include "landscape/Vec3.h"
#include "landscape/Matrix4.h"

struct BlockGeometry;

constexpr int kHitCapacity = 16;

struct Ray {
    Vec3 origin;
    Vec3 direction;  // not normalised
};

struct PickResult {
    int hitCount = 0;
    int hitTriangles[kHitCapacity] = {};  // entry 0: the chosen hit
    int hitBlocks[kHitCapacity] = {};
    float pickU = 0.0f;
    float pickV = 0.0f;
};

// Ray through client pixel (x, y) of a viewport, in the coordinates of `modelview`: from the
// eye for a perspective projection, from the eye's plane straight ahead for an orthographic one.
Ray mouseRay(float x, float y, int viewportWidth, int viewportHeight, const Matrix4& projection,
             const Matrix4& modelview);

// One-sided, inclusive-edge Moller-Trumbore test.
bool intersectRayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& v0,
                          const Vec3& v1, const Vec3& v2, float& t, float& u, float& v);

// Finds the hit nearest the ray origin (by the distance of the triangle's first vertex).
void pickLandscape(const BlockGeometry& geometry, const Ray& ray, PickResult& result);

// True when the ray (in the panel's model coordinates) passes through the square
// 2 <= x <= 4, -1 <= y <= 1 of the plane z = 0.
bool hitPanel(const Ray& ray);
