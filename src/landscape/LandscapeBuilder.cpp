/*
 * Lays out a file image with counts fixed at construction: header, large records, block records,
 * materials, textures, then two trailing maps, in that order. Each offset is the previous
 * section's offset plus its record size times its count. The accessors reinterpret spots in the
 * one zero-filled byte vector as records. bytes() returns that image followed by `extra`.
 */
#include "landscape/LandscapeBuilder.h"

#include <cassert>
#include <cstdio>
#include <cstring>

LandscapeBuilder::LandscapeBuilder(int blockRecords, int materials, int textures, int largeRecords)
    : blockRecords_(blockRecords), materials_(materials), textures_(textures), largeRecords_(largeRecords)
{
    assert(blockRecords >= 0 && materials >= 0 && textures >= 0 && largeRecords >= 0);
    // The image ends with the second trailing map; `extra` is not part of it and is only appended
    // when bytes are produced.
    image_.assign(trailingMapOffset() + 2 * kTrailingMapSize, 0);
    LandscapeHeader& h = header();
    h.blockCountPlusOne = blockRecords + 1;
    h.textureCount = textures;
    h.materialCount = materials;
    h.largeRecordCount = largeRecords;
    // Record numbers are 1-based, so record index 0 holds number 1, matching how map entries name
    // records.
    for (int i = 0; i < blockRecords; ++i)
        block(i).recordNumber = i + 1;
}

std::size_t LandscapeBuilder::blockOffset(int index) const
{
    // Counts are cast to size_t before multiplying, so the products are computed in size_t rather
    // than int. For example, blockOffset(2) = kHeaderSize + kLargeRecordSize * largeRecords_ + 2 *
    // kBlockRecordSize.
    return kHeaderSize + kLargeRecordSize * std::size_t(largeRecords_) + kBlockRecordSize * std::size_t(index);
}

std::size_t LandscapeBuilder::materialOffset(int index) const
{
    // blockOffset(blockRecords_) is one past the last block record, which is where material 0
    // starts.
    return blockOffset(blockRecords_) + kMaterialRecordSize * std::size_t(index);
}

std::size_t LandscapeBuilder::textureOffset(int index) const
{
    return materialOffset(materials_) + kTextureRecordSize * std::size_t(index);
}

std::size_t LandscapeBuilder::trailingMapOffset() const { return textureOffset(textures_); }

// The header sits at offset 0. The returned references point into image_, which is sized only in
// the constructor, so they stay valid for the builder's life.
LandscapeHeader& LandscapeBuilder::header() { return *reinterpret_cast<LandscapeHeader*>(image_.data()); }

BlockRecord& LandscapeBuilder::block(int index)
{
    assert(index >= 0 && index < blockRecords_);
    return *reinterpret_cast<BlockRecord*>(image_.data() + blockOffset(index));
}

MaterialRecord& LandscapeBuilder::material(int index)
{
    assert(index >= 0 && index < materials_);
    return *reinterpret_cast<MaterialRecord*>(image_.data() + materialOffset(index));
}

TextureRecord& LandscapeBuilder::texture(int index)
{
    assert(index >= 0 && index < textures_);
    return *reinterpret_cast<TextureRecord*>(image_.data() + textureOffset(index));
}

uint8_t* LandscapeBuilder::largeRecord(int index)
{
    assert(index >= 0 && index < largeRecords_);
    return image_.data() + kHeaderSize + kLargeRecordSize * std::size_t(index);
}

uint8_t* LandscapeBuilder::trailingMapA() { return image_.data() + trailingMapOffset(); }
// The second map follows the first directly, each kTrailingMapSize bytes long.
uint8_t* LandscapeBuilder::trailingMapB() { return trailingMapA() + kTrailingMapSize; }

void LandscapeBuilder::setMapEntry(int a, int c, int record)
{
    assert(a >= 0 && a < kMapSide && c >= 0 && c < kMapSide && record >= 0 && record <= 255);
    // The map is stored row by row: square (a, c) sits at index kMapSide * c + a, so (1, 2) is at
    // 2 * kMapSide + 1.
    header().blockMap[kMapSide * c + a] = uint8_t(record);
}

void LandscapeBuilder::setBlockHeights(int index, uint16_t height)
{
    for (CellRecord& cell : block(index).cells)
        cell.height = height;
}

std::vector<uint8_t> LandscapeBuilder::bytes() const
{
    // Works on a copy, so repeated calls never append `extra` to image_ itself.
    std::vector<uint8_t> out = image_;
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

bool LandscapeBuilder::writeTo(const std::string& path) const
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const std::vector<uint8_t> out = bytes();
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose is checked as well as fwrite, because buffered data is flushed at close and that
    // flush can fail.
    return std::fclose(f) == 0 && ok;
}
