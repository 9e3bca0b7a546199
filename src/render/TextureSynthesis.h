// Texel colours of the landscape: the per-texel material colour rule and the synthesis of
// one 256 x 256 RGBA block texture. Plain CPU code; no GL.
#pragma once

#include "landscape/Records.h"

#include <cstdint>
#include <memory>
#include <vector>

class LandscapeFile;
struct BlockGeometry;
struct Vec3;
struct LookupTables;

struct Rgb8 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    bool operator==(const Rgb8&) const = default;
};

constexpr int kBlockTextureBytes = kTextureSide * kTextureSide * 4;

// Colour of band `band` of material `material` at texel `texel`. A material without a record
// or a source image that does not exist gives black; a weight outside 0..255 is clamped.
Rgb8 materialColour(const LandscapeFile& file, int material, int band, int texel);

// The alpha a cell's corner gives the texels near it: 128 with bit 5 of its attribute word,
// else 15 with bit 4, else 255.
uint8_t cornerAlpha(uint16_t attributes);

// Synthesises block `block`'s texture into `rgba` (256 * 256 * 4 bytes): corner materials
// and alphas from `record`'s cells, heights from the block's vertex positions.
void synthesizeBlockTexture(const LandscapeFile& file, const BlockGeometry& geometry,
                            const LookupTables& tables, int block, const BlockRecord& record,
                            uint8_t* rgba);

// Synthesises the textures of many blocks of one landscape: the material bands, the blend
// weights and the band offset map are prepared once, then every block reuses them. It keeps
// pointers into `file`, whose materials, source images and band offset map must stay as they
// are while it lives (cells and heights may change). Gives the same bytes as
// synthesizeBlockTexture.
class BlockTextureSynthesizer {
public:
    // Which code runs: the fastest the processor offers, the portable code only, or the AVX2
    // code even where wider vectors exist (portable where AVX2 is missing), so that tests can
    // check every path on any machine.
    enum class Code { fastest, portable, avx2 };

    // Prepares the materials whose bit is set in `materials` (bit m for material index m); a
    // block passed to synthesize() may use only those (others would come out black).
    BlockTextureSynthesizer(const LandscapeFile& file, const LookupTables& tables,
                            uint16_t materials = 0xFFFF, Code code = Code::fastest);
    ~BlockTextureSynthesizer();
    BlockTextureSynthesizer(const BlockTextureSynthesizer&) = delete;
    BlockTextureSynthesizer& operator=(const BlockTextureSynthesizer&) = delete;

    void synthesize(const BlockGeometry& geometry, int block, const BlockRecord& record,
                    uint8_t* rgba) const;
    // The same with the block's 289 vertex positions given (only their heights are read).
    void synthesize(const Vec3* positions, const BlockRecord& record, uint8_t* rgba) const;

    struct Prepared;  // the prepared tables; defined with the synthesis code

private:
    std::unique_ptr<const Prepared> prepared_;
};

// Blocks whose cells carry the same attribute words and whose vertices the same heights come out
// with the same texels: everything else the synthesis reads (materials, source images, band
// offsets) is shared by the whole landscape, and a landscape of more than 255 blocks always
// repeats records. Given the cells each block's texture is made from (null: none), returns for
// each block b the next block after b with b's texels, or -1, so that each distinct texture is
// synthesised once.
std::vector<int> nextBlockWithSameTexels(const BlockGeometry& geometry,
                                         const std::vector<const BlockRecord*>& records);
