#include "tools/Camera.h"

namespace {

constexpr float kMaxPitch = 45.0f;
constexpr float kMinPitch = -38.0f;
constexpr float kNearestDistance = 300.0f;

}  // namespace

void orbitCamera(Camera& camera, int dx, int dy)
{
    camera.pitch += static_cast<float>(dy);
    camera.yaw += static_cast<float>(dx);
    if (camera.pitch > kMaxPitch)
        camera.pitch = kMaxPitch;
    if (camera.pitch < kMinPitch)
        camera.pitch = kMinPitch;
}

void zoomCamera(Camera& camera, int dy)
{
    camera.distance += 3.0f * static_cast<float>(-dy);
    if (camera.distance > kNearestDistance)
        camera.distance = kNearestDistance;
}
