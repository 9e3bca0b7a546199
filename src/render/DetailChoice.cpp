// Level choice by projected error, and the eye and distances it is measured from.
#include "render/DetailChoice.h"

#include <algorithm>
#include <cmath>
#include <limits>

int chooseDetailLevel(float distance, const float errors[kDetailLevels], int viewportHeight,
                      float verticalFovDegrees)
{
    // Degrees times pi over 360 is half the field of view in radians.
    const float tanHalfFov = std::tan(verticalFovDegrees * 3.14159265f / 360.0f);
    // Pixels a unit spans at the distance, looked at square on.
    const float pixelsPerUnit = 0.5f * float(viewportHeight) / (distance * tanHalfFov);
    // A NaN fails every comparison, and a zero distance divides to infinity, so all such cases
    // return level 0.
    if (!(distance > 0.0f) || !(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit))
        return 0;
    // Coarsest level first, so the first that fits wins. At height 600 and 45 degrees, distance
    // 100 gives about 7.24 pixels a unit: an error of 0.1 projects to 0.72 pixels and is taken,
    // while 0.2 projects to 1.45 and is not.
    for (int level = kDetailLevels - 1; level > 0; --level)
        if (errors[level] * pixelsPerUnit <= kMaxPixelError)
            return level;
    return 0;
}

int chooseBlockLevel(float distance, const BlockLevels& levels, bool keepShading, int viewportHeight,
                     float verticalFovDegrees)
{
    float errors[kDetailLevels];
    // An infinite error times a positive finite scale stays infinite, so that level can never be
    // chosen; level 0 is still returned as the fallback.
    for (int level = 0; level < kDetailLevels; ++level)
        errors[level] = !keepShading || levels.shadingShare[level] <= kMaxShadedShare
                            ? levels.error[level]
                            : std::numeric_limits<float>::infinity();
    return chooseDetailLevel(distance, errors, viewportHeight, verticalFovDegrees);
}

float nearestBoxDistance(const Vec3& eye, const Vec3 corners[8])
{
    // The box is taken from the corners' bounds, so the corners' order does not matter.
    float low[3] = {corners[0].x, corners[0].y, corners[0].z};
    float high[3] = {corners[0].x, corners[0].y, corners[0].z};
    for (int k = 1; k < 8; ++k) {
        const float c[3] = {corners[k].x, corners[k].y, corners[k].z};
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], c[axis]);
            high[axis] = std::max(high[axis], c[axis]);
        }
    }
    const float e[3] = {eye.x, eye.y, eye.z};
    float squared = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // The eye's gap outside the slab on this axis, or 0 within it: with low 0 and high 10, an
        // eye at 13 gives 3.
        const float outside = std::max({low[axis] - e[axis], 0.0f, e[axis] - high[axis]});
        squared += outside * outside;
    }
    return std::sqrt(squared);
}

Vec3 eyeOfModelview(const Matrix4& modelview)
{
    // The eye is the origin of eye space taken back through the inverse.
    const Matrix4 inverse = modelview.inverse();
    return {inverse[12], inverse[13], inverse[14]};
}
