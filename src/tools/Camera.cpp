#include "tools/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kMaxPitch = 45.0f;
constexpr float kMinPitch = -38.0f;
constexpr float kNearestDistance = 300.0f;
// The view's fixed tilt and the offset applied between it and the pitch (see ViewTransform).
constexpr float kTiltDegrees = 45.0f;
constexpr float kTiltOffset = 100.0f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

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

void zoomCameraByWheel(Camera& camera, int notches) { zoomCamera(camera, -notches * kWheelNotchPixels); }

void frameBox(Camera& camera, const Vec3& low, const Vec3& high, float verticalFov, float aspect)
{
    const Vec3 centre{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
    camera.pitch = 0.0f;
    camera.yaw = 0.0f;
    // With pitch and yaw 0 the view is: translate (0, 0, distance), tilt about x, translate
    // (0, 0, -offset), translate (panX, 0, panZ). The centre lies on the view axis when it
    // sits at x 0 and its tilted y is 0, that is when its z before the tilt equals its y.
    camera.panX = -centre.x;
    camera.panZ = centre.y - centre.z + kTiltOffset;

    // The farthest distance at which every corner lies inside the view's frustum.
    const float c = std::cos(kTiltDegrees * kDegreesToRadians);
    const float s = std::sin(kTiltDegrees * kDegreesToRadians);
    const float tanY = std::tan(verticalFov * 0.5f * kDegreesToRadians);
    const float tanX = tanY * (aspect > 0.0f ? aspect : 1.0f);
    float distance = std::numeric_limits<float>::max();
    for (int corner = 0; corner < 8; ++corner) {
        const float x = ((corner & 1) ? high.x : low.x) + camera.panX;
        const float y = (corner & 2) ? high.y : low.y;
        const float z = ((corner & 4) ? high.z : low.z) + camera.panZ - kTiltOffset;
        const float eyeX = x;
        const float eyeY = y * c - z * s;
        const float eyeZ = y * s + z * c;  // before the distance is added
        distance = std::min(distance, -eyeZ - std::abs(eyeX) / tanX);
        distance = std::min(distance, -eyeZ - std::abs(eyeY) / tanY);
    }
    camera.distance = std::min(distance, kNearestDistance);
}
