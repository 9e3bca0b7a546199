// Drag panning: Ctrl and the right button slide the view so that the grabbed point follows
// the cursor.
#pragma once

#include "landscape/Vec3.h"

class EditorState;
struct BlockGeometry;

// One frame of the drag at hit `hitIndex` of block `block`: pans, draws a white cross at the
// point under the cursor and re-grabs when that point ran far from the anchor.
void dragPan(EditorState& state, int hitIndex, int block);

// The hit point in the plan of triangle `triangle` of `block` at barycentric (u, v); its
// height is that of the triangle's reference corner, not interpolated.
Vec3 dragHitPoint(const BlockGeometry& geometry, int block, int triangle, float u, float v);

// Moves the pan one step toward `hit` as seen from `anchor`: 25 units beyond 17 units of
// distance, 2 units beyond 1, else none (only the horizontal part of the unit direction is
// used). Beyond 100 units `hit` becomes the new anchor, after the step.
void panTowards(const Vec3& hit, Vec3& anchor, float& panX, float& panZ);
