// The editor's view of the landscape: distance, pitch, yaw and the pan, moved by the Ctrl
// gestures and by drag panning.
#pragma once

#include "landscape/Vec3.h"

#include <optional>

struct Camera {
    float distance = -2000.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float panX = 4600.0f;
    float panZ = 4400.0f;
    // The ground point drag panning holds under the cursor, from the drag's first frame to
    // the first frame without it.
    std::optional<Vec3> panGrab;
};

// Ctrl and the middle button: the cursor's movement turns the view (dy pitch, dx yaw); the
// pitch stays within -38 .. 45 degrees.
void orbitCamera(Camera& camera, int dx, int dy);

// Ctrl and both outer buttons: moving the cursor up by dy brings the landscape nearer, up to
// a distance of 300.
void zoomCamera(Camera& camera, int dy);

// The mouse wheel zooms as the Ctrl gesture does: one notch away from the user counts as
// moving the cursor kWheelNotchPixels up.
constexpr int kWheelNotchPixels = 40;
void zoomCameraByWheel(Camera& camera, int notches);

// Sets the camera so that the box from `low` to `high` fills the view from the default pitch
// and yaw: centred, and as near as the box allows within the zoom bound. `verticalFov` is
// the projection's vertical field of view in degrees, `aspect` its width over its height.
void frameBox(Camera& camera, const Vec3& low, const Vec3& high, float verticalFov, float aspect);
