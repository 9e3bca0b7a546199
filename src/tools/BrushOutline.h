// The brush's outline on the ground: the circle of its radius round the brush centre, laid on
// the ground as it is drawn, so that the brush's reach reads at a glance at any radius.
#pragma once

#include "landscape/BlockGeometry.h"

constexpr int kOutlinePoints = 96;

struct BrushOutline {
    Vec3 points[kOutlinePoints];   // evenly round the circle, on the ground
    int blocks[kOutlinePoints];    // the block each lies on; -1 where no block is (no ground)
};

// The outline of a brush of `radius` round `centre`'s plan position.
void brushOutline(const BlockGeometry& geometry, const Vec3& centre, float radius, BrushOutline& outline);

// The ground at plan point (x, z) on the triangles as they are built: its height, and the
// block in `block`. False, with `block` -1, where no block covers the point.
bool groundAt(const BlockGeometry& geometry, float x, float z, float& height, int& block);
