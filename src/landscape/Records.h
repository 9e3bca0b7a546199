// On-disk layout of a Moonvale landscape (.lnd) file. All integers are little-endian;
// the structs overlay the loaded file image, so their sizes are checked below.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMapSide = 32;                       // the block map is 32 x 32 squares
constexpr int kMaxBlocks = kMapSide * kMapSide;    // 1024
constexpr int kMaxBlockRecords = 255;              // a map entry is one byte: records 1 .. 255
constexpr int kCellsPerSide = 17;                  // a block is 17 x 17 cells (height samples)
constexpr int kCellsPerBlock = kCellsPerSide * kCellsPerSide;  // 289
constexpr int kSquaresPerSide = kCellsPerSide - 1;  // 16 grid squares across a block
constexpr int kTrianglesPerBlock = 512;            // 16 x 16 squares of two triangles
constexpr int kMaxMaterials = 16;                  // the material index is four bits
constexpr int kCellSpacing = 17;                   // world units between cells
constexpr int kBlockSpan = 272;                    // world units across a block

constexpr std::size_t kHeaderSize = 1052;
constexpr std::size_t kLargeRecordSize = 65680;
constexpr std::size_t kBlockRecordSize = 2520;
constexpr std::size_t kMaterialRecordSize = 3076;
constexpr std::size_t kTextureRecordSize = 131074;
constexpr std::size_t kTrailingMapSize = 65536;
constexpr int kTextureSide = 256;                  // source images and block textures are 256 x 256
constexpr int kBandCount = 256;

struct LandscapeHeader {
    int32_t blockCountPlusOne;   // on disk N + 1; in memory after load N
    uint8_t blockMap[kMaxBlocks];  // entry (a, c) at 32 * c + a: 0 = none, else 1-based block record
    int32_t textureCount;
    int32_t materialCount;
    uint8_t unread[12];
    int32_t largeRecordCount;
};
static_assert(sizeof(LandscapeHeader) == kHeaderSize);
static_assert(offsetof(LandscapeHeader, textureCount) == 1028);
static_assert(offsetof(LandscapeHeader, materialCount) == 1032);
static_assert(offsetof(LandscapeHeader, largeRecordCount) == 1048);

// Attribute word bits of a cell.
constexpr uint16_t kMaterialMask = 0x000F;
constexpr uint16_t kAlpha15Bit = 0x0010;
constexpr uint16_t kAlpha128Bit = 0x0020;
constexpr uint16_t kDiagonalBit = 0x0080;
constexpr uint16_t kBorderAttributes = 0x0210;  // written on block edges with no neighbour

// The attribute word of a cell whose height became `height` (whole units): bits 4, 5, 6 and 9
// cleared, then set for the lowest three heights (0: 4, 6, 9; 1: 4, 6; 2: 5, 6).
constexpr uint16_t lowHeightBits(uint16_t attributes, int height)
{
    const uint16_t word = attributes & 0xFD8F;
    if (height == 0)
        return word | 0x0250;
    if (height == 1)
        return word | 0x0050;
    if (height == 2)
        return word | 0x0060;
    return word;
}

struct CellRecord {
    uint8_t leading[4];
    uint16_t height;
    uint16_t attributes;
};
static_assert(sizeof(CellRecord) == 8);

struct BlockRecord {
    CellRecord cells[kCellsPerBlock];  // cell k = i + 17 * j
    int32_t recordNumber;              // the record's own 1-based number
    uint8_t trailing[204];
};
static_assert(sizeof(BlockRecord) == kBlockRecordSize);
static_assert(offsetof(BlockRecord, recordNumber) == 2312);

struct MaterialEntry {
    int32_t sourceA;  // index of a texture record
    int32_t sourceB;
    int32_t weight;   // weight of A, 0..255; B gets 255 - weight
};
static_assert(sizeof(MaterialEntry) == 12);

struct MaterialRecord {
    uint8_t leading[4];
    MaterialEntry bands[kBandCount];
};
static_assert(sizeof(MaterialRecord) == kMaterialRecordSize);

// A source image: 256 x 256 RGB 5-5-5 texels. Records follow each other at 131074 bytes,
// so only 2-byte alignment holds; the struct has alignment 2 to match.
struct TextureRecord {
    uint8_t leading[2];
    uint16_t texels[kTextureSide * kTextureSide];
};
static_assert(sizeof(TextureRecord) == kTextureRecordSize);
static_assert(alignof(TextureRecord) == 2);
