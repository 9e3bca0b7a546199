// Builds .lnd file images in memory: used by the sample generator and by tests that need a
// landscape with chosen counts, block map, cells, record numbers and materials.
#pragma once

#include "landscape/Records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LandscapeBuilder {
public:
    // The counts are fixed here; every byte starts at zero, each block record's recordNumber
    // is its own 1-based number and the header stores blockRecords + 1.
    LandscapeBuilder(int blockRecords, int materials, int textures, int largeRecords = 0);

    LandscapeHeader& header();
    BlockRecord& block(int index);  // 0-based record index
    MaterialRecord& material(int index);
    TextureRecord& texture(int index);
    uint8_t* largeRecord(int index);
    uint8_t* trailingMapA();
    uint8_t* trailingMapB();

    // Map square (column a, row c) names 1-based block record `record` (0 clears it).
    void setMapEntry(int a, int c, int record);

    // Every cell of block record `index` gets this height.
    void setBlockHeights(int index, uint16_t height);

    // Bytes written after the second trailing map (kept unchanged by the editor).
    std::vector<uint8_t> extra;

    std::vector<uint8_t> bytes() const;
    bool writeTo(const std::string& path) const;

    std::size_t blockOffset(int index) const;
    std::size_t materialOffset(int index) const;
    std::size_t textureOffset(int index) const;
    std::size_t trailingMapOffset() const;

private:
    int blockRecords_;
    int materials_;
    int textures_;
    int largeRecords_;
    std::vector<uint8_t> image_;
};
