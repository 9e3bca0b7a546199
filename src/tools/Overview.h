// The overview: the whole landscape seen straight down through an orthographic projection
// that fits it into the view, laid out as the map's heightmap image is: map column 0 and row 0
// (the landscape's largest x and z) at the top left, columns growing to the right (-x) and
// rows downward (-z).
#pragma once

#include "landscape/Vec3.h"

struct BlockGeometry;

// The box round every block's box; false, with nothing set, when no block is loaded.
bool landscapeBounds(const BlockGeometry& geometry, Vec3& low, Vec3& high);

// Where the overview looks from and how much it shows: the eye straight above
// (centreX, centreZ) at height eyeY, looking down; the view spans 2 halfWidth by 2 halfHeight
// world units and reaches from nearDepth to farDepth below the eye. centreZ may lie off the
// landscape's middle, so that the landscape stays clear of a strip the view keeps free.
struct OverviewFrame {
    float centreX = 0.0f;
    float centreZ = 0.0f;
    float eyeY = 0.0f;
    float halfWidth = 1.0f;
    float halfHeight = 1.0f;
    float nearDepth = 1.0f;
    float farDepth = 2.0f;
};

// The overview of the box `low` .. `high` in a view of `viewWidth` x `viewHeight` pixels
// whose bottom `coveredRows` rows are covered (by the status line): the box fills the rest as
// far as it can with `marginPixels` to spare on every side, centred in it. A view with no
// room left counts as one pixel each way.
OverviewFrame overviewFrame(const Vec3& low, const Vec3& high, int viewWidth, int viewHeight, int coveredRows,
                            int marginPixels);
