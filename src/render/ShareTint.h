// The share tint (key G): every map square whose block record other squares name too is
// tinted by its share group, so that squares naming the same record carry the same tint and
// squares with a record of their own stay as they are.
//
// The tint is mixed into the terrain as the terrain pass draws it, with GL's fog set to a
// constant share of the group's colour: a second pass over the finished terrain would draw the
// in-view ground twice, which on a software renderer costs as much as the terrain itself.
#pragma once

#include "landscape/Records.h"
#include "landscape/ShareGroups.h"

struct BlockGeometry;

// The tint of share group `group` (0, 1, 2 ...): hues a golden angle apart, so that groups
// next to each other in the map's order look different.
struct TintColour {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};
TintColour shareTintColour(int group);

// How much of the tint covers the ground: a tinted pixel is (1 - alpha) of the ground's own
// colour plus alpha of the tint.
inline constexpr float kShareTintAlpha = 0.45f;

// Tints the terrain drawn while it lives. Made before the terrain pass (it keeps GL's fog
// state and sets a fog that depends on no distance), told of each block before the block's
// surface or skirt is drawn, and gone before anything else is drawn: the fog state is put back
// as it was.
class ShareTintPass {
public:
    // `groups`: who shares what in the landscape the pass draws (shareGroups of its file).
    ShareTintPass(const BlockGeometry& geometry, const ShareGroups& groups);
    ~ShareTintPass();
    ShareTintPass(const ShareTintPass&) = delete;
    ShareTintPass& operator=(const ShareTintPass&) = delete;

    // Sets the tint for `block`: its group's colour, or none for a record of its own.
    void beforeBlock(int block);

private:
    const BlockGeometry& geometry_;
    const ShareGroups groups_;
    int current_ = -2;  // the group whose tint is set; -1 none, -2 not known yet
};

class TerrainDetail;

// Outlines every map square whose block holds record `record` (with the share tint on, the
// squares a stroke on the square under the cursor reaches too), a little above the ground and
// unlit; a block that `detail` (may be null) drew coarse is lifted by its error. Nothing when
// fewer than two blocks hold the record.
void drawShareOutline(const BlockGeometry& geometry, int record, const TerrainDetail* detail = nullptr);
