// Texel colours of the landscape: the material colour rule and the synthesis of block
// textures from the corner cells of each grid square.
#include "render/TextureSynthesis.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LookupTables.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <unordered_map>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

}  // namespace

uint8_t cornerAlpha(uint16_t attributes)
{
    if (attributes & kAlpha128Bit)
        return 128;
    if (attributes & kAlpha15Bit)
        return 15;
    return 255;
}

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
void synthesizePlain(const LandscapeFile& file, const Vec3* positions, const LookupTables& tables,
                     const BlockRecord& record, uint8_t* rgba)
{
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

// The fast synthesis works tile by tile (one grid square = 16 x 16 texels) and row by row
// (16 texels at a time). It rests on three facts of the rule:
//  - the weighted sum is linear, so corners that produce the same colour at every texel of a
//    tile can share one colour computation with their weights added up;
//  - a corner's band is clamp(h + offset) and the offsets of one tile span a small range, so
//    for most corners (always when h >= 255) every texel of the tile uses one band entry, and
//    for most others the entries differ only in weight, which a 32-entry table per corner
//    gives from the texel's offset;
//  - with the standard weight table all sums fit in 16 bits, so 16 texels go through one
//    256-bit register per channel (32 texels, two rows of a tile, with 512-bit registers).
// Corners whose band entry does change across the tile fetch their source texels one by one.

namespace {

// A band entry with its source images looked up: missing images point at a black image and
// the weight is clamped, so the inner loops need no checks.
struct ResolvedBand {
    const uint16_t* a;
    const uint16_t* b;
    uint32_t weight;
};

const uint16_t kBlackImage[kTextureSide * kTextureSide] = {};

bool sameBand(const ResolvedBand& x, const ResolvedBand& y)
{
    return x.a == y.a && x.b == y.b && x.weight == y.weight;
}

// One set of corners of a tile that give the same colour at every texel of the tile.
enum class GroupKind : uint8_t {
    fixed,     // one band entry for the whole tile
    weighted,  // the same two source images; the weight follows the texel's offset
    perTexel,  // one corner whose entry follows the texel's band
};

struct TileGroup {
    GroupKind kind;
    ResolvedBand band;           // fixed: the entry; weighted: the source images
    const ResolvedBand* bands;   // perTexel: the 256 bands of the corner's material
    int height;                  // weighted, perTexel: the corner's truncated height
    int material;                // weighted
    const uint16_t* weights;     // 16 x 16 summed corner weights, row-major
    // weighted: weight by offset - tile's least offset (32 entries), and the same as byte
    // pairs (weight, 255 - weight)
    const uint8_t* weightOfOffset;
    const uint16_t* weightPairs;
};

struct TilePlan {
    int firstTexel;              // texel (0, 0) of the tile
    const uint8_t* offsets;      // the band offset map
    const uint8_t* tileOffsets;  // the tile's offsets minus its least one, 16 x 16 row-major
    int groupCount;
    TileGroup groups[4];
    uint8_t alpha[4];
    bool sameAlpha;
    const uint16_t* cornerWeights[4];
    const uint16_t* totalWeights;
};

// Fills 16 lanes of source texels and weights for a corner whose band changes per texel.
inline void fetchVaryingRow(const TileGroup& group, const uint8_t* offsets, int t0, uint16_t* a,
                            uint16_t* b, uint16_t* w)
{
    for (int k = 0; k < 16; ++k) {
        const int band = std::clamp(group.height + offsets[t0 + k], 0, 255);
        const ResolvedBand& entry = group.bands[band];
        a[k] = entry.a[t0 + k];
        b[k] = entry.b[t0 + k];
        w[k] = uint16_t(entry.weight);
    }
}

void synthesizeTilePortable(const TilePlan& plan, uint8_t* rgba)
{
    for (int r = 0; r < 16; ++r) {
        const int t0 = plan.firstTexel + 256 * r;
        uint32_t red[16] = {}, green[16] = {}, blue[16] = {};
        for (int g = 0; g < plan.groupCount; ++g) {
            const TileGroup& group = plan.groups[g];
            uint16_t a[16], b[16], w[16];
            if (group.kind == GroupKind::perTexel) {
                fetchVaryingRow(group, plan.offsets, t0, a, b, w);
            } else {
                for (int k = 0; k < 16; ++k) {
                    a[k] = group.band.a[t0 + k];
                    b[k] = group.band.b[t0 + k];
                    w[k] = group.kind == GroupKind::fixed ? uint16_t(group.band.weight)
                                                          : group.weightOfOffset[plan.tileOffsets[16 * r + k]];
                }
            }
            const uint16_t* weights = group.weights + 16 * r;
            for (int k = 0; k < 16; ++k) {
                const uint32_t wa = w[k], wb = 255 - w[k];
                red[k] += (((a[k] >> 7) & 0xF8) * wa + ((b[k] >> 7) & 0xF8) * wb) / 256 * weights[k];
                green[k] += (((a[k] >> 2) & 0xF8) * wa + ((b[k] >> 2) & 0xF8) * wb) / 256 * weights[k];
                blue[k] += (((a[k] << 3) & 0xF8) * wa + ((b[k] << 3) & 0xF8) * wb) / 256 * weights[k];
            }
        }
        uint8_t* out = rgba + 4 * t0;
        for (int k = 0; k < 16; ++k) {
            uint32_t alpha = 0;
            for (int i = 0; i < 4; ++i)
                alpha += uint32_t(plan.alpha[i]) * plan.cornerWeights[i][16 * r + k];
            out[4 * k] = uint8_t(red[k] / 256);
            out[4 * k + 1] = uint8_t(green[k] / 256);
            out[4 * k + 2] = uint8_t(blue[k] / 256);
            out[4 * k + 3] = uint8_t(alpha / 256);
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
#define TELLURIX_HAVE_AVX2_PATH 1

__attribute__((target("avx2"))) void synthesizeTileAvx2(const TilePlan& plan, uint8_t* rgba)
{
    const __m256i mask = _mm256_set1_epi16(0xF8);
    const __m256i highByte = _mm256_set1_epi16(int16_t(0xFF00));
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i alpha0 = _mm256_set1_epi16(plan.alpha[0]);
    const __m256i alpha1 = _mm256_set1_epi16(plan.alpha[1]);
    const __m256i alpha2 = _mm256_set1_epi16(plan.alpha[2]);
    const __m256i alpha3 = _mm256_set1_epi16(plan.alpha[3]);
    for (int r = 0; r < 16; ++r) {
        const int t0 = plan.firstTexel + 256 * r;
        __m256i red = _mm256_setzero_si256();
        __m256i green = _mm256_setzero_si256();
        __m256i blue = _mm256_setzero_si256();
        for (int g = 0; g < plan.groupCount; ++g) {
            const TileGroup& group = plan.groups[g];
            __m256i a, b, wa;
            if (group.kind == GroupKind::fixed) {
                a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.band.a + t0));
                b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.band.b + t0));
                wa = _mm256_set1_epi16(int16_t(group.band.weight));
            } else if (group.kind == GroupKind::weighted) {
                a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.band.a + t0));
                b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.band.b + t0));
                // Offsets 0..31 above the tile's least: two 16-entry byte shuffles.
                const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plan.tileOffsets + 16 * r));
                const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.weightOfOffset));
                const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.weightOfOffset + 16));
                const __m128i weight8 = _mm_blendv_epi8(_mm_shuffle_epi8(low, index), _mm_shuffle_epi8(high, index),
                                                        _mm_cmpgt_epi8(index, _mm_set1_epi8(15)));
                wa = _mm256_cvtepu8_epi16(weight8);
            } else {
                alignas(32) uint16_t la[16], lb[16], lw[16];
                fetchVaryingRow(group, plan.offsets, t0, la, lb, lw);
                a = _mm256_load_si256(reinterpret_cast<const __m256i*>(la));
                b = _mm256_load_si256(reinterpret_cast<const __m256i*>(lb));
                wa = _mm256_load_si256(reinterpret_cast<const __m256i*>(lw));
            }
            const __m256i wb = _mm256_sub_epi16(full, wa);
            const __m256i weights =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.weights + 16 * r));
            // Channel values 0..248 times weights 0..255 stay below 65536.
            const __m256i cr = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(a, 7), mask), wa),
                                 _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(b, 7), mask), wb)),
                8);
            const __m256i cg = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(a, 2), mask), wa),
                                 _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(b, 2), mask), wb)),
                8);
            const __m256i cb = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_slli_epi16(a, 3), mask), wa),
                                 _mm256_mullo_epi16(_mm256_and_si256(_mm256_slli_epi16(b, 3), mask), wb)),
                8);
            red = _mm256_add_epi16(red, _mm256_mullo_epi16(cr, weights));
            green = _mm256_add_epi16(green, _mm256_mullo_epi16(cg, weights));
            blue = _mm256_add_epi16(blue, _mm256_mullo_epi16(cb, weights));
        }
        __m256i alpha;
        if (plan.sameAlpha) {
            alpha = _mm256_mullo_epi16(
                alpha0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.totalWeights + 16 * r)));
        } else {
            __m256i row[4];
            for (int i = 0; i < 4; ++i)
                row[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.cornerWeights[i] + 16 * r));
            alpha = _mm256_add_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(alpha0, row[0]), _mm256_mullo_epi16(alpha1, row[1])),
                _mm256_add_epi16(_mm256_mullo_epi16(alpha2, row[2]), _mm256_mullo_epi16(alpha3, row[3])));
        }
        // Bytes of each texel: red | green << 8 in one 16-bit lane, blue | alpha << 8 in another.
        const __m256i redGreen = _mm256_or_si256(_mm256_srli_epi16(red, 8), _mm256_and_si256(green, highByte));
        const __m256i blueAlpha = _mm256_or_si256(_mm256_srli_epi16(blue, 8), _mm256_and_si256(alpha, highByte));
        const __m256i low = _mm256_unpacklo_epi16(redGreen, blueAlpha);   // texels 0-3, 8-11
        const __m256i high = _mm256_unpackhi_epi16(redGreen, blueAlpha);  // texels 4-7, 12-15
        __m256i* out = reinterpret_cast<__m256i*>(rgba + 4 * t0);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(low, high, 0x31));
    }
}

#define TELLURIX_HAVE_AVX512_PATH 1

// Rows r and r + 1 of 16 16-bit values (256 apart) in one register, row r in the low half.
__attribute__((target("avx512f,avx512bw"))) inline __m512i loadTwoRows(const uint16_t* row)
{
    // Masked loads: the high half comes from a load starting 16 values before row r + 1.
    return _mm512_mask_loadu_epi64(_mm512_maskz_loadu_epi64(0x0F, row), 0xF0, row + 256 - 16);
}

// Two rows at a time. Channels are 5-bit values, so a colour channel of an entry is
// (8 a * w + 8 b * (255 - w)) / 256 = (a * w + b * (255 - w)) / 32: with a and b side by side
// in the bytes of one 16-bit lane and (w, 255 - w) in another, one multiply-add of unsigned by
// signed bytes gives the sum (at most 31 * 255 * 4, no saturation).
__attribute__((target("avx512f,avx512bw"))) void synthesizeTileAvx512(const TilePlan& plan, uint8_t* rgba)
{
    const __mmask64 highBytes = 0xAAAAAAAAAAAAAAAAull;
    const __m512i fiveBits = _mm512_set1_epi16(0x1F1F);           // a channel at bits 0..4
    const __m512i fiveBitsUp2 = _mm512_set1_epi16(0x7C7C);        // ... at bits 2..6 (4 a)
    const __m512i highByte = _mm512_set1_epi16(int16_t(0xFF00));
    const __m512i full = _mm512_set1_epi16(255);
    const __m512i row0 = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    const __m512i row1 = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    for (int r = 0; r < 16; r += 2) {
        const int t0 = plan.firstTexel + 256 * r;
        __m512i red = _mm512_setzero_si512();
        __m512i green = _mm512_setzero_si512();
        __m512i blue = _mm512_setzero_si512();
        // Channel pairs of the last two source images; groups of the same images (corners of
        // one material at different heights, mostly) reuse them.
        const uint16_t* lastA = nullptr;
        const uint16_t* lastB = nullptr;
        __m512i redPair = _mm512_setzero_si512(), greenPair = redPair, bluePair = redPair;
        for (int g = 0; g < plan.groupCount; ++g) {
            const TileGroup& group = plan.groups[g];
            __m512i a, b, pair;
            bool extract = true;
            if (group.kind != GroupKind::perTexel && group.band.a == lastA && group.band.b == lastB) {
                extract = false;
                a = b = redPair;  // unused
            } else if (group.kind != GroupKind::perTexel) {
                a = loadTwoRows(group.band.a + t0);
                b = loadTwoRows(group.band.b + t0);
            }
            if (group.kind == GroupKind::fixed) {
                pair = _mm512_set1_epi16(int16_t(group.band.weight | (255 - group.band.weight) << 8));
            } else if (group.kind == GroupKind::weighted) {
                const __m512i index =
                    _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.tileOffsets + 16 * r)));
                pair = _mm512_permutexvar_epi16(index, _mm512_loadu_si512(group.weightPairs));
            } else {
                alignas(64) uint16_t la[32], lb[32], lw[32];
                fetchVaryingRow(group, plan.offsets, t0, la, lb, lw);
                fetchVaryingRow(group, plan.offsets, t0 + 256, la + 16, lb + 16, lw + 16);
                a = _mm512_load_si512(la);
                b = _mm512_load_si512(lb);
                const __m512i w = _mm512_load_si512(lw);
                pair = _mm512_or_si512(w, _mm512_slli_epi16(_mm512_sub_epi16(full, w), 8));
            }
            if (extract) {
                redPair = _mm512_and_si512(_mm512_mask_blend_epi8(highBytes, _mm512_srli_epi16(a, 8), b), fiveBitsUp2);
                greenPair = _mm512_and_si512(
                    _mm512_mask_blend_epi8(highBytes, _mm512_srli_epi16(a, 3), _mm512_slli_epi16(b, 5)), fiveBitsUp2);
                bluePair = _mm512_and_si512(_mm512_mask_blend_epi8(highBytes, a, _mm512_slli_epi16(b, 8)), fiveBits);
                const bool images = group.kind != GroupKind::perTexel;
                lastA = images ? group.band.a : nullptr;
                lastB = images ? group.band.b : nullptr;
            }
            const __m512i cr = _mm512_srli_epi16(_mm512_maddubs_epi16(pair, redPair), 7);
            const __m512i cg = _mm512_srli_epi16(_mm512_maddubs_epi16(pair, greenPair), 7);
            const __m512i cb = _mm512_srli_epi16(_mm512_maddubs_epi16(pair, bluePair), 5);
            const __m512i weights = _mm512_loadu_si512(group.weights + 16 * r);
            red = _mm512_add_epi16(red, _mm512_mullo_epi16(cr, weights));
            green = _mm512_add_epi16(green, _mm512_mullo_epi16(cg, weights));
            blue = _mm512_add_epi16(blue, _mm512_mullo_epi16(cb, weights));
        }
        __m512i alpha;
        if (plan.sameAlpha) {
            alpha = _mm512_mullo_epi16(_mm512_set1_epi16(plan.alpha[0]), _mm512_loadu_si512(plan.totalWeights + 16 * r));
        } else {
            alpha = _mm512_setzero_si512();
            for (int i = 0; i < 4; ++i)
                alpha = _mm512_add_epi16(alpha, _mm512_mullo_epi16(_mm512_set1_epi16(plan.alpha[i]),
                                                                   _mm512_loadu_si512(plan.cornerWeights[i] + 16 * r)));
        }
        // red | green << 8 and blue | alpha << 8 per texel (x | (y & 0xFF00)), interleaved.
        const __m512i redGreen = _mm512_ternarylogic_epi32(_mm512_srli_epi16(red, 8), green, highByte, 0xF8);
        const __m512i blueAlpha = _mm512_ternarylogic_epi32(_mm512_srli_epi16(blue, 8), alpha, highByte, 0xF8);
        const __m512i low = _mm512_unpacklo_epi16(redGreen, blueAlpha);   // texels 0-3, 8-11 of each row
        const __m512i high = _mm512_unpackhi_epi16(redGreen, blueAlpha);  // texels 4-7, 12-15
        _mm512_storeu_si512(rgba + 4 * t0, _mm512_permutex2var_epi64(low, row0, high));
        _mm512_storeu_si512(rgba + 4 * (t0 + 256), _mm512_permutex2var_epi64(low, row1, high));
    }
}
#endif

using TileFunction = void (*)(const TilePlan&, uint8_t*);

TileFunction chooseTileFunction(bool widest)
{
#ifdef TELLURIX_HAVE_AVX512_PATH
    if (widest && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return synthesizeTileAvx512;
#endif
#ifdef TELLURIX_HAVE_AVX2_PATH
    if (__builtin_cpu_supports("avx2"))
        return synthesizeTileAvx2;
#endif
    return synthesizeTilePortable;
}

}  // namespace

struct BlockTextureSynthesizer::Prepared {
    const LandscapeFile& file;
    const LookupTables& tables;
    const uint8_t* offsets = nullptr;
    uint16_t materials = 0;
    bool fast = false;  // the weight table keeps every sum within 16 bits
    TileFunction tile = nullptr;
    ResolvedBand bands[kMaxMaterials][kBandCount];
    uint8_t runEnd[kMaxMaterials][kBandCount];  // last band with the same entry as this one
    uint8_t sourceRunEnd[kMaxMaterials][kBandCount];  // ... with the same source images
    // Weights of band n - 32 (clamped into 0..255) at n, so that the 32 weights from any band
    // a tile can start at lie in one row; as bytes and as (weight, 255 - weight) byte pairs.
    uint8_t paddedWeights[kMaxMaterials][kBandCount + 64];
    alignas(64) uint16_t paddedWeightPairs[kMaxMaterials][kBandCount + 64];
    uint8_t tileMinOffset[256];
    uint8_t tileMaxOffset[256];
    alignas(64) uint8_t tileOffsets[256][256];  // [tile]: offsets minus the tile's least, row-major
    alignas(32) uint16_t cornerWeights[4][256];
    alignas(32) uint16_t totalWeights[256];
    alignas(32) uint16_t subsetWeights[16][256];  // [mask]: sum of the weights of corners in mask

    Prepared(const LandscapeFile& f, const LookupTables& t) : file(f), tables(t) {}
};

BlockTextureSynthesizer::BlockTextureSynthesizer(const LandscapeFile& file, const LookupTables& tables,
                                                 uint16_t materials, Code code)
{
    auto prepared = std::make_unique<Prepared>(file, tables);
    Prepared& p = *prepared;
    p.offsets = file.trailingMapA;
    p.materials = materials;
    p.tile = code == Code::portable ? synthesizeTilePortable : chooseTileFunction(code == Code::fastest);

    const uint8_t* W = tables.blendWeightTable;
    int largestSum = 0;
    for (int r = 0; r < 16; ++r) {
        for (int k = 0; k < 16; ++k) {
            const int i = 16 * r + k;
            p.cornerWeights[0][i] = W[16 * r + k];
            p.cornerWeights[1][i] = W[16 * (15 - r) + k];
            p.cornerWeights[2][i] = W[16 * r + 15 - k];
            p.cornerWeights[3][i] = W[16 * (15 - r) + 15 - k];
            p.totalWeights[i] = uint16_t(p.cornerWeights[0][i] + p.cornerWeights[1][i] +
                                         p.cornerWeights[2][i] + p.cornerWeights[3][i]);
            largestSum = std::max<int>(largestSum, p.totalWeights[i]);
        }
    }
    for (int mask = 0; mask < 16; ++mask)
        for (int i = 0; i < 256; ++i)
            p.subsetWeights[mask][i] = uint16_t(((mask & 1) ? p.cornerWeights[0][i] : 0) +
                                                ((mask & 2) ? p.cornerWeights[1][i] : 0) +
                                                ((mask & 4) ? p.cornerWeights[2][i] : 0) +
                                                ((mask & 8) ? p.cornerWeights[3][i] : 0));
    // 255 * 257 = 65535: alpha and colour sums then fit in 16 bits.
    p.fast = largestSum <= 257;

    const int materialCount = file.header->materialCount;
    const int textureCount = file.header->textureCount;
    const auto image = [&](int32_t source) {
        return source >= 0 && source < textureCount ? file.textureRecords[source].texels : kBlackImage;
    };
    for (int m = 0; m < kMaxMaterials; ++m) {
        if (!(materials & (1u << m)))
            continue;
        for (int n = 0; n < kBandCount; ++n) {
            ResolvedBand& band = p.bands[m][n];
            if (m < materialCount) {
                const MaterialEntry& entry = file.materialRecords[m].bands[n];
                band = {image(entry.sourceA), image(entry.sourceB), uint32_t(std::clamp(entry.weight, 0, 255))};
            } else {
                band = {kBlackImage, kBlackImage, 0};
            }
        }
        p.runEnd[m][kBandCount - 1] = kBandCount - 1;
        p.sourceRunEnd[m][kBandCount - 1] = kBandCount - 1;
        for (int n = kBandCount - 2; n >= 0; --n) {
            const ResolvedBand& x = p.bands[m][n];
            const ResolvedBand& y = p.bands[m][n + 1];
            p.runEnd[m][n] = sameBand(x, y) ? p.runEnd[m][n + 1] : uint8_t(n);
            p.sourceRunEnd[m][n] = x.a == y.a && x.b == y.b ? p.sourceRunEnd[m][n + 1] : uint8_t(n);
        }
        for (int n = 0; n < kBandCount + 64; ++n) {
            const uint32_t weight = p.bands[m][std::clamp(n - 32, 0, kBandCount - 1)].weight;
            p.paddedWeights[m][n] = uint8_t(weight);
            p.paddedWeightPairs[m][n] = uint16_t(weight | (255 - weight) << 8);
        }
    }

    for (int tile = 0; tile < 256; ++tile) {
        // A copy of the tile's offsets, so that the loops below work on memory that nothing
        // else can alias and the compiler can keep them in vector registers.
        uint8_t offsets[256];
        const uint8_t* first = p.offsets + (tile / 16) * 16 * 256 + (tile % 16) * 16;
        for (int r = 0; r < 16; ++r)
            std::memcpy(offsets + 16 * r, first + 256 * r, 16);
        uint8_t low = 255, high = 0;
        for (const uint8_t offset : offsets) {
            low = std::min(low, offset);
            high = std::max(high, offset);
        }
        p.tileMinOffset[tile] = low;
        p.tileMaxOffset[tile] = high;
        for (int i = 0; i < 256; ++i)
            offsets[i] = uint8_t(offsets[i] - low);
        std::memcpy(p.tileOffsets[tile], offsets, 256);
    }
    prepared_ = std::move(prepared);
}

BlockTextureSynthesizer::~BlockTextureSynthesizer() = default;

void BlockTextureSynthesizer::synthesize(const BlockGeometry& geometry, int block,
                                         const BlockRecord& record, uint8_t* rgba) const
{
    synthesize(geometry.vertexPositions[block], record, rgba);
}

void BlockTextureSynthesizer::synthesize(const Vec3* positions, const BlockRecord& record, uint8_t* rgba) const
{
    const Prepared& p = *prepared_;
    if (!p.fast) {
        synthesizePlain(p.file, positions, p.tables, record, rgba);
        return;
    }
    for (int R = 0; R < 16; ++R) {
        for (int K = 0; K < 16; ++K) {
            const int tile = 16 * R + K;
            const int vertex[4] = {17 * R + K, 17 * (R + 1) + K, 17 * R + K + 1, 17 * (R + 1) + K + 1};
            TilePlan plan;
            plan.firstTexel = 16 * R * 256 + 16 * K;
            plan.offsets = p.offsets;
            plan.tileOffsets = p.tileOffsets[tile];
            plan.groupCount = 0;
            plan.totalWeights = p.totalWeights;
            int groupCorners[4] = {0, 0, 0, 0};  // bit i: corner i belongs to the group
            for (int i = 0; i < 4; ++i) {
                const uint16_t attributes = record.cells[vertex[i]].attributes;
                const int material = attributes & kMaterialMask;
                const bool prepared = p.materials & (1u << material);
                assert(prepared);
                const int height = truncatedHeight(positions[vertex[i]].y);
                plan.alpha[i] = cornerAlpha(attributes);
                plan.cornerWeights[i] = p.cornerWeights[i];
                const int low = std::clamp(height + p.tileMinOffset[tile], 0, 255);
                const int high = std::clamp(height + p.tileMaxOffset[tile], 0, 255);
                if (!prepared || p.runEnd[material][low] >= high) {
                    const ResolvedBand band = prepared ? p.bands[material][low] : ResolvedBand{kBlackImage, kBlackImage, 0};
                    int g = 0;
                    while (g < plan.groupCount &&
                           !(plan.groups[g].kind == GroupKind::fixed && sameBand(plan.groups[g].band, band)))
                        ++g;
                    if (g == plan.groupCount) {
                        TileGroup& group = plan.groups[plan.groupCount++];
                        group.kind = GroupKind::fixed;
                        group.band = band;
                    }
                    groupCorners[g] |= 1 << i;
                } else if (p.sourceRunEnd[material][low] >= high && p.tileMaxOffset[tile] - p.tileMinOffset[tile] < 32) {
                    // Corners of one material and height have the same weights at every texel.
                    int g = 0;
                    while (g < plan.groupCount && !(plan.groups[g].kind == GroupKind::weighted &&
                                                    plan.groups[g].material == material && plan.groups[g].height == height))
                        ++g;
                    if (g == plan.groupCount) {
                        TileGroup& group = plan.groups[plan.groupCount++];
                        group.kind = GroupKind::weighted;
                        group.band = p.bands[material][low];
                        group.material = material;
                        group.height = height;
                        // The band of the tile's least offset; the entries differ across the
                        // tile, so it lies within -31..254 and its 32 weights within the row.
                        const int least = height + p.tileMinOffset[tile];
                        assert(least >= -32 && least <= kBandCount);
                        group.weightOfOffset = p.paddedWeights[material] + least + 32;
                        group.weightPairs = p.paddedWeightPairs[material] + least + 32;
                    }
                    groupCorners[g] |= 1 << i;
                } else {
                    groupCorners[plan.groupCount] = 1 << i;
                    TileGroup& group = plan.groups[plan.groupCount++];
                    group.kind = GroupKind::perTexel;
                    group.bands = p.bands[material];
                    group.height = height;
                }
            }
            plan.sameAlpha = plan.alpha[0] == plan.alpha[1] && plan.alpha[0] == plan.alpha[2] &&
                             plan.alpha[0] == plan.alpha[3];
            for (int g = 0; g < plan.groupCount; ++g)
                plan.groups[g].weights = p.subsetWeights[groupCorners[g]];
            p.tile(plan, rgba);
        }
    }
}

void synthesizeBlockTexture(const LandscapeFile& file, const BlockGeometry& geometry,
                            const LookupTables& tables, int block, const BlockRecord& record,
                            uint8_t* rgba)
{
    // Prepare only the materials this block's cells name.
    uint16_t materials = 0;
    for (const CellRecord& cell : record.cells)
        materials = uint16_t(materials | (1u << (cell.attributes & kMaterialMask)));
    BlockTextureSynthesizer(file, tables, materials).synthesize(geometry, block, record, rgba);
}

std::vector<int> nextBlockWithSameTexels(const BlockGeometry& geometry,
                                         const std::vector<const BlockRecord*>& records)
{
    const int blockCount = int(records.size());
    std::vector<int> nextCopy(std::size_t(blockCount), -1);
    const auto sameTexels = [&](int a, int b) {
        for (int v = 0; v < kCellsPerBlock; ++v)
            if (records[std::size_t(a)]->cells[v].attributes != records[std::size_t(b)]->cells[v].attributes ||
                std::bit_cast<uint32_t>(geometry.vertexPositions[a][v].y) !=
                    std::bit_cast<uint32_t>(geometry.vertexPositions[b][v].y))
                return false;
        return true;
    };
    // Last block seen of each distinct (attribute words, heights), found through a hash of both.
    std::unordered_multimap<uint64_t, int> last;
    for (int b = 0; b < blockCount; ++b) {
        const BlockRecord* record = records[std::size_t(b)];
        if (!record)
            continue;
        uint64_t hash = 0xCBF29CE484222325ull;
        for (int v = 0; v < kCellsPerBlock; ++v)
            hash = (hash ^ (uint64_t(record->cells[v].attributes) << 32 ^
                            std::bit_cast<uint32_t>(geometry.vertexPositions[b][v].y))) *
                   0x100000001B3ull;
        const auto [first, end] = last.equal_range(hash);
        auto match = first;
        while (match != end && !sameTexels(match->second, b))
            ++match;
        if (match == end) {
            last.emplace(hash, b);
        } else {
            nextCopy[std::size_t(match->second)] = b;
            match->second = b;
        }
    }
    return nextCopy;
}
