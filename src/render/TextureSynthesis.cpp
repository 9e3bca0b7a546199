// Texel colours of the landscape: the material colour rule and the synthesis of block
// textures from the corner cells of each grid square.
#include "render/TextureSynthesis.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LookupTables.h"

#include <algorithm>
#include <cassert>

namespace {

// A source image index that names no texture record reads as a black image.
uint16_t sourceTexel(const LandscapeFile& file, int32_t source, int texel)
{
    if (source < 0 || source >= file.header->textureCount)
        return 0;
    return file.textureRecords[source].texels[texel];
}

// 5-bit channels widened to 8 bits by a plain shift (no low-bit fill).
int red8(uint16_t x) { return ((x >> 10) & 31) << 3; }
int green8(uint16_t x) { return ((x >> 5) & 31) << 3; }
int blue8(uint16_t x) { return (x & 31) << 3; }

// Vertex heights are truncated toward zero; values far outside any band are pinned first so
// that the conversion is defined for every float (bands clamp to 0..255 anyway).
int truncatedHeight(float y)
{
    if (!(y > -65536.0f))
        return -65536;
    if (y > 65536.0f)
        return 65536;
    return int(y);
}

uint8_t cornerAlpha(uint16_t attributes)
{
    if (attributes & kAlpha128Bit)
        return 128;
    if (attributes & kAlpha15Bit)
        return 15;
    return 255;
}

}  // namespace

Rgb8 materialColour(const LandscapeFile& file, int material, int band, int texel)
{
    assert(texel >= 0 && texel < kTextureSide * kTextureSide);
    if (material < 0 || material >= file.header->materialCount)
        return {};
    const MaterialEntry& entry = file.materialRecords[material].bands[std::clamp(band, 0, kBandCount - 1)];
    const uint16_t a = sourceTexel(file, entry.sourceA, texel);
    const uint16_t c = sourceTexel(file, entry.sourceB, texel);
    const int w = std::clamp(entry.weight, 0, 255);
    return {uint8_t((red8(a) * w + red8(c) * (255 - w)) / 256),
            uint8_t((green8(a) * w + green8(c) * (255 - w)) / 256),
            uint8_t((blue8(a) * w + blue8(c) * (255 - w)) / 256)};
}

namespace {

// The rule written out texel by texel.
void synthesizePlain(const LandscapeFile& file, const BlockGeometry& geometry,
                     const LookupTables& tables, int block, const BlockRecord& record, uint8_t* rgba)
{
    const Vec3* positions = geometry.vertexPositions[block];
    const uint8_t* weights = tables.blendWeightTable;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            const int vertex[4] = {17 * row + column, 17 * (row + 1) + column, 17 * row + column + 1,
                                   17 * (row + 1) + column + 1};
            int material[4];
            int alpha[4];
            int height[4];
            for (int i = 0; i < 4; ++i) {
                const uint16_t attributes = record.cells[vertex[i]].attributes;
                material[i] = attributes & kMaterialMask;
                alpha[i] = cornerAlpha(attributes);
                height[i] = truncatedHeight(positions[vertex[i]].y);
            }
            for (int r = 0; r < 16; ++r) {
                for (int k = 0; k < 16; ++k) {
                    const int t = (16 * row + r) * 256 + 16 * column + k;
                    const int w[4] = {weights[16 * r + k], weights[16 * (15 - r) + k],
                                      weights[16 * r + 15 - k], weights[16 * (15 - r) + 15 - k]};
                    int sum[4] = {0, 0, 0, 0};
                    for (int i = 0; i < 4; ++i) {
                        const int band = std::clamp(height[i] + file.trailingMapA[t], 0, 255);
                        const Rgb8 colour = materialColour(file, material[i], band, t);
                        sum[0] += colour.r * w[i];
                        sum[1] += colour.g * w[i];
                        sum[2] += colour.b * w[i];
                        sum[3] += alpha[i] * w[i];
                    }
                    for (int channel = 0; channel < 4; ++channel)
                        rgba[4 * t + channel] = uint8_t(sum[channel] / 256);
                }
            }
        }
    }
}

}  // namespace

struct BlockTextureSynthesizer::Prepared {
    const LandscapeFile& file;
    const LookupTables& tables;
};

BlockTextureSynthesizer::BlockTextureSynthesizer(const LandscapeFile& file, const LookupTables& tables,
                                                 uint16_t)
    : prepared_(new Prepared{file, tables})
{
}

BlockTextureSynthesizer::~BlockTextureSynthesizer() = default;

void BlockTextureSynthesizer::synthesize(const BlockGeometry& geometry, int block,
                                         const BlockRecord& record, uint8_t* rgba) const
{
    synthesizePlain(prepared_->file, geometry, prepared_->tables, block, record, rgba);
}

void synthesizeBlockTexture(const LandscapeFile& file, const BlockGeometry& geometry,
                            const LookupTables& tables, int block, const BlockRecord& record,
                            uint8_t* rgba)
{
    BlockTextureSynthesizer(file, tables).synthesize(geometry, block, record, rgba);
}
