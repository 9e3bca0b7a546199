// The share tint (key G): every map square whose block record other squares name too is
// tinted by its share group, so that squares naming the same record carry the same tint and
// squares with a record of their own stay as they are. Drawn over the finished terrain, in the
// overlay pass.
#pragma once

#include "landscape/Records.h"

struct BlockGeometry;
struct ShareGroups;
class RenderCache;

// The tint of share group `group` (0, 1, 2 ...): hues a golden angle apart, so that groups
// next to each other in the map's order look different.
struct TintColour {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};
TintColour shareTintColour(int group);

// How much of the tint covers the ground.
inline constexpr float kShareTintAlpha = 0.45f;

// Blends each shared square's tint over the pixels its terrain drew, for the blocks whose
// `inView` entry is set: the block's terrain triangles again, untextured and unlit, where their
// depth equals what the terrain left. Changes no depth, and leaves GL's enables, depth function
// and current colour as it found them.
void drawShareTint(RenderCache& cache, const BlockGeometry& geometry, const ShareGroups& groups,
                   const bool inView[kMaxBlocks]);
