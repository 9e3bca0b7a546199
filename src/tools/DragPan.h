// Drag panning: Ctrl and the right button slide the view so that the grabbed ground point
// stays under the cursor, however fast the cursor moves.
#pragma once

#include "landscape/Vec3.h"
#include "tools/Camera.h"
#include "tools/EditResult.h"
#include "tools/Picking.h"

struct BlockGeometry;

// One frame of the drag. The first frame (no grab held in `camera.panGrab`) grabs the ground
// point of `pick`'s chosen hit, which it must have; later frames pan so that the grabbed point
// lies on `ray` (the cursor's ray this frame, in landscape coordinates), with or without a
// hit. The grabbed point goes to `result.panPoint`, where the frame shows a cross.
void dragPan(const BlockGeometry& geometry, const PickResult& pick, const Ray& ray, Camera& camera,
             EditResult& result);

// The point of triangle `triangle` of `block` at barycentric (u, v), as the pick reports them:
// the ground exactly where the ray met it.
Vec3 groundHitPoint(const BlockGeometry& geometry, int block, int triangle, float u, float v);

// The pan that puts `grabbed` on `ray`, given the ray under the pan (`panX`, `panZ`). The pan
// only slides the landscape sideways, so the grabbed point keeps its height: the ray is met at
// that level. False, and nothing changed, when the ray never reaches that level in front of
// the eye (the cursor above the horizon), or meets it too far out to give a finite pan.
bool panToHold(const Vec3& grabbed, const Ray& ray, float& panX, float& panZ);
