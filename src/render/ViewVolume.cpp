// View volume planes from the combined matrix: each plane is the fourth row of the clip
// matrix plus or minus one of the others (left, right, bottom, top, near, far).
#include "render/ViewVolume.h"

#include "render/GlMatrices.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr float kMargin = 1.0f;

}  // namespace

ViewVolume::ViewVolume(const Matrix4& projection, const Matrix4& modelview)
{
    // clip[4 * column + row] = sum over k of projection(row, k) * modelview(k, column).
    float clip[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += projection[4 * k + row] * modelview[4 * column + k];
            clip[4 * column + row] = sum;
        }
    for (int p = 0; p < 6; ++p) {
        const int row = p / 2;
        const float sign = p % 2 == 0 ? 1.0f : -1.0f;
        float plane[4];
        for (int column = 0; column < 4; ++column)
            plane[column] = clip[4 * column + 3] + sign * clip[4 * column + row];
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // A degenerate plane (a singular matrix) keeps zeros and so never rejects anything.
        if (!(length > 0.0f))
            continue;
        for (int column = 0; column < 4; ++column)
            planes_[p][column] = plane[column] / length;
    }
}

ViewVolume ViewVolume::fromGl()
{
    return ViewVolume(currentGlMatrix(GL_PROJECTION_MATRIX), currentGlMatrix(GL_MODELVIEW_MATRIX));
}

bool ViewVolume::boxOutside(const Vec3 corners[8], float lift) const
{
    for (const auto& plane : planes_) {
        bool allOutside = true;
        for (int k = 0; k < 8 && allOutside; ++k) {
            const float y = k < 4 ? corners[k].y : corners[k].y + lift;
            const float distance = plane[0] * corners[k].x + plane[1] * y + plane[2] * corners[k].z + plane[3];
            // A NaN distance counts as inside.
            allOutside = distance < -kMargin;
        }
        if (allOutside)
            return true;
    }
    return false;
}
