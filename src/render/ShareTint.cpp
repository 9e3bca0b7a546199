#include "render/ShareTint.h"

#include "landscape/BlockGeometry.h"
#include "render/TerrainDetail.h"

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

// Linear fog keeps (end - z) / (end - start) of a fragment's colour. With the end this far
// away, that share is 1 - kShareTintAlpha within a hundred-thousandth anywhere the landscape
// can be: the fog no longer depends on distance.
constexpr float kFogEnd = 1.0e7f;
constexpr float kFogStart = kFogEnd - kFogEnd / (1.0f - kShareTintAlpha);

}  // namespace

TintColour shareTintColour(int group)
{
    // The golden angle as a share of the circle, times the six sectors of the hue wheel.
    constexpr float kGoldenTurn = 0.381966f;
    const float hue = 6.0f * std::fmod(0.08f + kGoldenTurn * float(group), 1.0f);
    return {hueChannel(hue, 5.0f), hueChannel(hue, 3.0f), hueChannel(hue, 1.0f)};
}

ShareTintPass::ShareTintPass(const BlockGeometry& geometry, const ShareGroups& groups)
    : geometry_(geometry), groups_(groups)
{
    glPushAttrib(GL_FOG_BIT | GL_ENABLE_BIT);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, kFogStart);
    glFogf(GL_FOG_END, kFogEnd);
}

ShareTintPass::~ShareTintPass() { glPopAttrib(); }

void ShareTintPass::beforeBlock(int block)
{
    const BlockInfo& info = geometry_.blockInfo[block];
    const int group = groups_.sharedGroup[squareIndex(info.mapColumn, info.mapRow)];
    if (group == current_)
        return;
    current_ = group;
    if (group < 0) {
        glDisable(GL_FOG);
        return;
    }
    const TintColour tint = shareTintColour(group);
    const float colour[4] = {tint.r, tint.g, tint.b, 1.0f};
    glFogfv(GL_FOG_COLOR, colour);
    glEnable(GL_FOG);
}

void drawShareOutline(const BlockGeometry& geometry, int record, const TerrainDetail* detail)
{
    int holders = 0;
    for (int block = 0; block < geometry.blockCount && holders < 2; ++block)
        holders += geometry.blockInfo[block].recordNumber == record ? 1 : 0;
    if (holders < 2)
        return;
    constexpr float kLift = 2.0f;
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2.0f);
    glColor3f(1.0f, 0.85f, 0.2f);
    for (int block = 0; block < geometry.blockCount; ++block) {
        if (geometry.blockInfo[block].recordNumber != record)
            continue;
        const float lift = kLift + (detail ? detail->drawnError(block) : 0.0f);
        // The block's edge samples once around: along row 0, up the last column, back along the
        // last row and down the first column.
        glBegin(GL_LINE_LOOP);
        for (int step = 0; step < 4 * kSquaresPerSide; ++step) {
            const int side = step / kSquaresPerSide;
            const int t = step % kSquaresPerSide;
            const int i = side == 0 ? t : side == 1 ? kSquaresPerSide : side == 2 ? kSquaresPerSide - t : 0;
            const int j = side == 0 ? 0 : side == 1 ? t : side == 2 ? kSquaresPerSide : kSquaresPerSide - t;
            const Vec3& p = geometry.vertexPositions[block][i + kCellsPerSide * j];
            glVertex3f(p.x, p.y + lift, p.z);
        }
        glEnd();
    }
    glLineWidth(1.0f);
}
