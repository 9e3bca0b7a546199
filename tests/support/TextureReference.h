// The block texture rule written out texel by texel, kept beside the fast synthesis as the
// reference it must match byte for byte (tests) and as the baseline it is measured against
// (benchmark). Header-only so that both can include it.
#pragma once

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LookupTables.h"
#include "landscape/Records.h"

#include <cmath>
#include <cstdint>

namespace reference {

struct Colour {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Entry `band` of material `material`, sampled at texel `texel` of both its source images.
// A missing material record or source image reads as black; the weight is clamped to 0..255.
inline Colour materialColour(const LandscapeFile& file, int material, int band, int texel)
{
    if (material < 0 || material >= file.header->materialCount)
        return {};
    const MaterialEntry& entry = file.materialRecords[material].bands[band];
    const int32_t sources[2] = {entry.sourceA, entry.sourceB};
    uint16_t x[2] = {0, 0};
    for (int s = 0; s < 2; ++s)
        if (sources[s] >= 0 && sources[s] < file.header->textureCount)
            x[s] = file.textureRecords[sources[s]].texels[texel];
    int w = entry.weight;
    if (w < 0)
        w = 0;
    if (w > 255)
        w = 255;
    Colour c;
    c.r = ((((x[0] >> 10) & 31) << 3) * w + (((x[1] >> 10) & 31) << 3) * (255 - w)) / 256;
    c.g = ((((x[0] >> 5) & 31) << 3) * w + (((x[1] >> 5) & 31) << 3) * (255 - w)) / 256;
    c.b = (((x[0] & 31) << 3) * w + ((x[1] & 31) << 3) * (255 - w)) / 256;
    return c;
}

inline void synthesizeBlockTexture(const LandscapeFile& file, const BlockGeometry& geometry,
                                   const LookupTables& tables, int block, const BlockRecord& record,
                                   uint8_t* rgba)
{
    const uint8_t* W = tables.blendWeightTable;
    for (int R = 0; R < 16; ++R) {
        for (int K = 0; K < 16; ++K) {
            // Corners as (row, column): (R, K), (R + 1, K), (R, K + 1), (R + 1, K + 1).
            const int vertex[4] = {17 * R + K, 17 * (R + 1) + K, 17 * R + K + 1, 17 * (R + 1) + K + 1};
            int material[4], alpha[4], height[4];
            for (int i = 0; i < 4; ++i) {
                const uint16_t attributes = record.cells[vertex[i]].attributes;
                material[i] = attributes & 15;
                alpha[i] = (attributes & 0x20) ? 128 : (attributes & 0x10) ? 15 : 255;
                height[i] = int(std::trunc(geometry.vertexPositions[block][vertex[i]].y));
            }
            for (int r = 0; r < 16; ++r) {
                for (int k = 0; k < 16; ++k) {
                    const int t = (16 * R + r) * 256 + 16 * K + k;
                    const int weight[4] = {W[16 * r + k], W[16 * (15 - r) + k], W[16 * r + (15 - k)],
                                           W[16 * (15 - r) + (15 - k)]};
                    int red = 0, green = 0, blue = 0, a = 0;
                    for (int i = 0; i < 4; ++i) {
                        int band = height[i] + file.trailingMapA[t];
                        if (band < 0)
                            band = 0;
                        if (band > 255)
                            band = 255;
                        const Colour c = reference::materialColour(file, material[i], band, t);
                        red += c.r * weight[i];
                        green += c.g * weight[i];
                        blue += c.b * weight[i];
                        a += alpha[i] * weight[i];
                    }
                    rgba[4 * t] = uint8_t(red / 256);
                    rgba[4 * t + 1] = uint8_t(green / 256);
                    rgba[4 * t + 2] = uint8_t(blue / 256);
                    rgba[4 * t + 3] = uint8_t(a / 256);
                }
            }
        }
    }
}

}  // namespace reference
