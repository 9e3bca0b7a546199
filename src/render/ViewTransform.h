// The camera's view transform, composed onto GL's current model-view matrix.
#pragma once

#include "tools/Camera.h"

// The camera's distance, the fixed 45-degree tilt, pitch, yaw and the landscape's pan.
void applyCameraTransform(float distance, float pitch, float yaw, float panX, float panZ);

// The same for `camera`, as a frame does after loading the identity.
void applyViewTransform(const Camera& camera);
