// A landscape seen as what each map square shows, and its other sections as byte ranges: the
// common ground of comparing and merging versions of one map. Record numbers are how a file
// stores the squares; two files show the same ground when each square's cells are the same,
// whatever records hold them.
#pragma once

#include "landscape/Records.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class LandscapeFile;

// The bytes of a block record that say what its square shows: the cells and the trailing
// bytes, everything but the record's own number.
bool sameSquareContent(const BlockRecord& a, const BlockRecord& b);

// The cells' bytes other than heights and attribute words (their leading four) and the
// record's trailing bytes, compared as one.
bool sameRecordExtras(const BlockRecord& a, const BlockRecord& b);

// The record each map square names, at squareIndex(column, row); null without a block.
struct SquareRecords {
    const BlockRecord* at[kMaxBlocks] = {};
    int record[kMaxBlocks] = {};  // 1-based, 0 without a block
};
SquareRecords squareRecords(const LandscapeFile& file);

// The parts of a landscape that are not its squares, in file order. Materials and source
// images are split into their records so that a change names which one.
struct OtherSections {
    std::span<const uint8_t> headerBytes;   // the 12 header bytes no part of the editor reads
    std::span<const uint8_t> largeRecords;  // all of them, in one range
    std::vector<std::span<const uint8_t>> materials;
    std::vector<std::span<const uint8_t>> images;
    std::span<const uint8_t> bandOffsets;   // the first trailing map
    std::span<const uint8_t> secondMap;     // the second trailing map
    std::span<const uint8_t> extra;         // bytes after the second trailing map
};
OtherSections otherSections(const LandscapeFile& file);

// A 64-bit FNV-1a digest of `bytes`, as 16 hexadecimal digits: stable across runs and machines.
uint64_t digest(std::span<const uint8_t> bytes, uint64_t seed = 14695981039346656037ull);
std::string hexDigest(uint64_t value);
