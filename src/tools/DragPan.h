// Drag panning: Ctrl and the right button slide the view so that the grabbed point follows
// the cursor.
#pragma once

#include "landscape/Vec3.h"
#include "tools/Camera.h"
#include "tools/EditResult.h"
#include "tools/Picking.h"

struct BlockGeometry;

// One frame of the drag at the chosen hit of `pick` (which must have one): pans, and
// re-grabs when the point under the cursor ran far from the anchor. That point goes to
// `result.panPoint`, where the frame shows a cross.
void dragPan(const BlockGeometry& geometry, const PickResult& pick, Camera& camera, EditResult& result);

// The hit point in the plan of triangle `triangle` of `block` at barycentric (u, v); its
// height is that of the triangle's reference corner, not interpolated.
Vec3 dragHitPoint(const BlockGeometry& geometry, int block, int triangle, float u, float v);

// Moves the pan one step toward `hit` as seen from `anchor`: 25 units beyond 17 units of
// distance, 2 units beyond 1, else none (only the horizontal part of the unit direction is
// used). Beyond 100 units `hit` becomes the new anchor, after the step.
void panTowards(const Vec3& hit, Vec3& anchor, float& panX, float& panZ);
