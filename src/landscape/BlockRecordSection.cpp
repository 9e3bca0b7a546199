#include "landscape/BlockRecordSection.h"

#include "landscape/LandscapeFile.h"

#include <cassert>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Points every section view into `base`, laid out by the header's counts (the header's
// block count already holds the new number of records).
void pointSections(LandscapeFile& file, uint8_t* base)
{
    file.header = reinterpret_cast<LandscapeHeader*>(base);
    file.largeRecords = base + kHeaderSize;
    uint8_t* p = file.largeRecords + kLargeRecordSize * std::size_t(file.header->largeRecordCount);
    file.blockRecords = reinterpret_cast<BlockRecord*>(p);
    p += kBlockRecordSize * std::size_t(file.header->blockCountPlusOne);
    file.materialRecords = reinterpret_cast<MaterialRecord*>(p);
    p += kMaterialRecordSize * std::size_t(file.header->materialCount);
    file.textureRecords = reinterpret_cast<TextureRecord*>(p);
    p += kTextureRecordSize * std::size_t(file.header->textureCount);
    file.trailingMapA = p;
    file.trailingMapB = p + kTrailingMapSize;
}

// Offset of the first byte after the block records.
std::size_t blockSectionEnd(const LandscapeFile& file)
{
    return std::size_t(reinterpret_cast<const uint8_t*>(file.blockRecords + file.blockRecordCount()) -
                       file.buffer.get());
}

}  // namespace

bool appendBlockRecord(LandscapeFile& file, const BlockRecord& record)
{
    assert(file.isLoaded());
    const std::size_t end = blockSectionEnd(file);
    const std::size_t size = file.bufferSize + kBlockRecordSize;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
    if (!bytes)
        return false;
    const uint8_t* old = file.buffer.get();
    std::memcpy(bytes.get(), old, end);
    std::memcpy(bytes.get() + end, &record, kBlockRecordSize);
    std::memcpy(bytes.get() + end + kBlockRecordSize, old + end, file.bufferSize - end);
    file.buffer = std::move(bytes);
    file.bufferSize = size;
    reinterpret_cast<LandscapeHeader*>(file.buffer.get())->blockCountPlusOne += 1;  // N in memory
    pointSections(file, file.buffer.get());
    return true;
}

void dropLastBlockRecord(LandscapeFile& file)
{
    assert(file.isLoaded() && file.blockRecordCount() >= 1);
    const std::size_t end = blockSectionEnd(file);
    uint8_t* base = file.buffer.get();
    // Shrinking in place keeps the old allocation, a few kilobytes larger than needed, and
    // cannot fail.
    std::memmove(base + end - kBlockRecordSize, base + end, file.bufferSize - end);
    file.bufferSize -= kBlockRecordSize;
    file.header->blockCountPlusOne -= 1;
    pointSections(file, base);
}
