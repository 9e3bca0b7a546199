#include "tools/Overview.h"

#include "landscape/BlockGeometry.h"

#include <algorithm>

namespace {

// Room above the highest and below the lowest ground, so that neither touches a clip plane.
constexpr float kDepthMargin = 10.0f;

}  // namespace

bool landscapeBounds(const BlockGeometry& geometry, Vec3& low, Vec3& high)
{
    if (geometry.blockCount <= 0)
        return false;
    low = geometry.blockBoxCorners[0][0];
    high = low;
    for (int block = 0; block < geometry.blockCount; ++block) {
        for (const Vec3& corner : geometry.blockBoxCorners[block]) {
            low = {std::min(low.x, corner.x), std::min(low.y, corner.y), std::min(low.z, corner.z)};
            high = {std::max(high.x, corner.x), std::max(high.y, corner.y), std::max(high.z, corner.z)};
        }
    }
    return true;
}

OverviewFrame overviewFrame(const Vec3& low, const Vec3& high, int viewWidth, int viewHeight, int coveredRows,
                            int marginPixels)
{
    const float width = float(std::max(viewWidth, 1));
    const float height = float(std::max(viewHeight, 1));
    const float roomWidth = std::max(width - 2.0f * float(marginPixels), 1.0f);
    const float roomHeight = std::max(height - float(std::max(coveredRows, 0)) - 2.0f * float(marginPixels), 1.0f);
    // World units per pixel: the larger of what each side of the box needs.
    const float spanX = std::max(high.x - low.x, 1.0f);
    const float spanZ = std::max(high.z - low.z, 1.0f);
    const float unitsPerPixel = std::max(spanX / roomWidth, spanZ / roomHeight);

    OverviewFrame frame;
    frame.halfWidth = 0.5f * width * unitsPerPixel;
    frame.halfHeight = 0.5f * height * unitsPerPixel;
    frame.centreX = 0.5f * (low.x + high.x);
    // The box's middle sits in the middle of the rows above the covered ones; the view's
    // middle lies half the covered rows lower, that is at a later map row (-z).
    frame.centreZ = 0.5f * (low.z + high.z) - 0.5f * float(std::max(coveredRows, 0)) * unitsPerPixel;
    frame.eyeY = high.y + kDepthMargin;
    frame.nearDepth = kDepthMargin * 0.5f;
    frame.farDepth = frame.eyeY - low.y + kDepthMargin;
    return frame;
}
