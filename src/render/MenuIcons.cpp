#include "render/MenuIcons.h"

#include "landscape/LandscapeFile.h"
#include "render/TextureSynthesis.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

void setIconFilters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The grid's square on the panel, in icon pixels, and the gap between its swatches.
constexpr int kGridLeft = 20, kGridTop = 16, kGridSide = 88, kGap = 3;
constexpr float kRim = 1.5f;  // the width of the panel's light rim

// How far a point lies outside the panel's rounded square (negative inside), in pixels.
float panelEdgeDistance(float x, float y)
{
    constexpr float kCentre = 64.0f, kHalfSide = 61.0f, kCorner = 14.0f;
    const float qx = std::fabs(x - kCentre) - (kHalfSide - kCorner);
    const float qy = std::fabs(y - kCentre) - (kHalfSide - kCorner);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - kCorner;
}

}  // namespace

void uploadIcons(const uint8_t (*icons)[kIconBytes], int count, unsigned* names)
{
    glGenTextures(count, names);
    for (int i = 0; i < count; ++i) {
        glBindTexture(GL_TEXTURE_2D, names[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kIconSide, kIconSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     icons[i]);
        setIconFilters();
    }
}

std::vector<uint8_t> groundIconPixels(const LandscapeFile& file, const uint8_t swatchIndexMap[65536])
{
    std::vector<uint8_t> pixels(kIconBytes);
    // The panel, as the other icons have it: a rounded square, dark green and lighter at the
    // top, with a light green rim; clear outside.
    for (int y = 0; y < kIconSide; ++y)
        for (int x = 0; x < kIconSide; ++x) {
            uint8_t* p = &pixels[(std::size_t(y) * kIconSide + std::size_t(x)) * 4];
            const float edge = panelEdgeDistance(float(x) + 0.5f, float(y) + 0.5f);
            const bool rim = edge > -kRim;
            const float t = float(y) / float(kIconSide);
            p[0] = rim ? 158 : uint8_t(36 - 23 * t);
            p[1] = rim ? 230 : uint8_t(71 - 43 * t);
            p[2] = rim ? 184 : uint8_t(56 - 36 * t);
            p[3] = uint8_t(235.0f * std::clamp(0.5f - edge, 0.0f, 1.0f));
        }

    const int count = file.isLoaded() ? std::clamp(file.header->materialCount, 0, kMaxMaterials) : 0;
    if (count == 0)
        return pixels;
    const int side = std::clamp(int(std::ceil(std::sqrt(double(count)))), 2, 4);
    const int cell = (kGridSide - (side - 1) * kGap) / side;
    for (int m = 0; m < count; ++m) {
        const int left = kGridLeft + (m % side) * (cell + kGap);
        const int top = kGridTop + (m / side) * (cell + kGap);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                // The swatch's texel under the pixel, as the chooser shows the whole swatch.
                const int texel = (y * kTextureSide / cell) * kTextureSide + x * kTextureSide / cell;
                const Rgb8 colour = materialColour(file, m, swatchIndexMap[texel], texel);
                uint8_t* p = &pixels[(std::size_t(top + y) * kIconSide + std::size_t(left + x)) * 4];
                p[0] = colour.r;
                p[1] = colour.g;
                p[2] = colour.b;
                p[3] = 255;
            }
    }
    return pixels;
}

void buildGroundIcon(const LandscapeFile& file, const uint8_t swatchIndexMap[65536], unsigned& name)
{
    const std::vector<uint8_t> pixels = groundIconPixels(file, swatchIndexMap);
    if (name == 0)
        glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kIconSide, kIconSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    setIconFilters();
}
