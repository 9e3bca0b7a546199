/*
 * Builds comparison views of a loaded landscape: squareRecords resolves each map square's
 * block-map entry to a record pointer, otherSections slices the remaining sections out of the file
 * buffer as spans, and digest with hexDigest fingerprints byte ranges. The pointers and spans
 * point into the file's own buffer and records, so they are good only while that file object holds
 * them.
 */
#include "landscape/SquareViews.h"

#include "landscape/LandscapeFile.h"

#include <cassert>
#include <cstdio>
#include <cstring>

bool sameSquareContent(const BlockRecord& a, const BlockRecord& b)
{
    // The record's remaining fields, such as its number, are left out, so two records holding
    // equal cells and trailing bytes count as the same ground.
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 &&
           std::memcmp(a.trailing, b.trailing, sizeof a.trailing) == 0;
}

bool sameRecordExtras(const BlockRecord& a, const BlockRecord& b)
{
    if (std::memcmp(a.trailing, b.trailing, sizeof a.trailing) != 0)
        return false;
    // Of each cell only its leading bytes are compared; the other bytes of the cell are not looked
    // at.
    for (int k = 0; k < kCellsPerBlock; ++k)
        if (std::memcmp(a.cells[k].leading, b.cells[k].leading, sizeof a.cells[k].leading) != 0)
            return false;
    return true;
}

SquareRecords squareRecords(const LandscapeFile& file)
{
    assert(file.isLoaded());
    SquareRecords squares;
    for (int square = 0; square < kMaxBlocks; ++square) {
        // The load checked that every entry names a record of the file.
        const int record = file.header->blockMap[square];
        squares.record[square] = record;
        squares.at[square] = record == 0 ? nullptr : &file.blockRecords[record - 1];
    }
    return squares;
}

OtherSections otherSections(const LandscapeFile& file)
{
    assert(file.isLoaded());
    OtherSections sections;
    const LandscapeHeader& header = *file.header;
    sections.headerBytes = {header.unread, sizeof header.unread};
    // The large records lie back to back, so one span of count times kLargeRecordSize bytes covers
    // them all.
    sections.largeRecords = {file.largeRecords, kLargeRecordSize * std::size_t(header.largeRecordCount)};
    const auto* materials = reinterpret_cast<const uint8_t*>(file.materialRecords);
    for (int m = 0; m < header.materialCount; ++m)
        sections.materials.emplace_back(materials + kMaterialRecordSize * std::size_t(m), kMaterialRecordSize);
    const auto* images = reinterpret_cast<const uint8_t*>(file.textureRecords);
    for (int t = 0; t < header.textureCount; ++t)
        sections.images.emplace_back(images + kTextureRecordSize * std::size_t(t), kTextureRecordSize);
    sections.bandOffsets = {file.trailingMapA, kTrailingMapSize};
    sections.secondMap = {file.trailingMapB, kTrailingMapSize};
    const uint8_t* end = file.trailingMapB + kTrailingMapSize;
    // Whatever follows the second trailing map up to the buffer's size; empty when that map ends
    // the file.
    sections.extra = {end, file.bufferSize - std::size_t(end - file.buffer.get())};
    return sections;
}

uint64_t digest(std::span<const uint8_t> bytes, uint64_t seed)
{
    uint64_t hash = seed;
    for (const uint8_t byte : bytes) {
        // Each byte is folded in by xor, then multiplied by the 64-bit FNV prime; with no bytes
        // the seed comes back unchanged.
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hexDigest(uint64_t value)
{
    char text[20];
    // Pads to 16 lower-case digits, so 255 becomes 00000000000000ff; the buffer holds those and
    // the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}
