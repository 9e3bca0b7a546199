// The camera's view transform, composed onto GL's current model-view matrix.
#pragma once

#include "tools/Camera.h"
#include "tools/Overview.h"
#include "tools/Picking.h"

// The camera's distance, the fixed 45-degree tilt, pitch, yaw and the landscape's pan.
void applyCameraTransform(float distance, float pitch, float yaw, float panX, float panZ);

// The same for `camera`, as a frame does after loading the identity.
void applyViewTransform(const Camera& camera);

// The ray through client pixel (x, y) of `camera`'s view, with GL's current projection, in
// landscape coordinates. GL's model-view matrix is left as it was.
Ray cameraRay(const Camera& camera, float x, float y, int viewportWidth, int viewportHeight);

// The overview: its orthographic projection loaded, and the identity model-view turned to look
// straight down from its eye, laid out as the heightmap image (map column 0 and row 0 at the top
// left).
void applyOverview(const OverviewFrame& frame);

// How far in front of the eye the farthest corner of the box `low` .. `high` lies under GL's
// current model-view matrix.
float farthestDepth(const Vec3& low, const Vec3& high);
