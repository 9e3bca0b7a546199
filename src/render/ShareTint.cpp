#include "render/ShareTint.h"

#include "landscape/BlockGeometry.h"
#include "landscape/ShareGroups.h"
#include "render/RenderCache.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// The channel of a fully saturated, fairly light colour of hue `hue` (0 .. 6) at `offset`.
float hueChannel(float hue, float offset)
{
    const float k = std::fmod(offset + hue, 6.0f);
    const float ramp = std::fmin(std::fmin(k, 4.0f - k), 1.0f);
    return 1.0f - 0.75f * std::fmax(ramp, 0.0f);
}

}  // namespace

TintColour shareTintColour(int group)
{
    // The golden angle as a share of the circle, times the six sectors of the hue wheel.
    constexpr float kGoldenTurn = 0.381966f;
    const float hue = 6.0f * std::fmod(0.08f + kGoldenTurn * float(group), 1.0f);
    return {hueChannel(hue, 5.0f), hueChannel(hue, 3.0f), hueChannel(hue, 1.0f)};
}

void drawShareTint(RenderCache& cache, const BlockGeometry& geometry, const ShareGroups& groups,
                   const bool inView[kMaxBlocks])
{
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The same triangles as the terrain, with the same matrices, give the same depths: equal
    // passes, and what lies in front hides the tint as it hid the ground.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    for (int block = 0; block < geometry.blockCount; ++block) {
        if (!inView[block])
            continue;
        const BlockInfo& info = geometry.blockInfo[block];
        const int group = groups.sharedGroup[squareIndex(info.mapColumn, info.mapRow)];
        if (group < 0)
            continue;
        const TintColour colour = shareTintColour(group);
        glColor4f(colour.r, colour.g, colour.b, kShareTintAlpha);
        cache.drawTerrainBlock(geometry, block);
    }
    glPopAttrib();
}
