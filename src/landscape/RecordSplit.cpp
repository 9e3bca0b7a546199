/*
 * Splits one built block off a block record it shares and joins it back for undo, each time by
 * building a whole new file image and handing it to the loaded file's reloadImage.
 * giveBlockOwnRecord places a copy of the block's record after the last block record, moving every
 * later section along by one record, and points the block's map square and its BlockInfo at the
 * copy. returnBlockToSharedRecord removes that last record again and points the square back, so it
 * expects the block's own record to still be the image's last. blocksSharingRecord counts the
 * other built blocks that name the same record.
 */
#include "landscape/RecordSplit.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"

#include <cassert>
#include <cstring>
#include <memory>
#include <string>

int blocksSharingRecord(const BlockGeometry& geometry, int block)
{
    assert(block >= 0 && block < geometry.blockCount);
    const int32_t number = geometry.blockInfo[block].recordNumber;
    int others = 0;
    for (int b = 0; b < geometry.blockCount; ++b)
        others += b != block && geometry.blockInfo[b].recordNumber == number ? 1 : 0;
    return others;
}

bool giveBlockOwnRecord(LandscapeFile& file, BlockGeometry& geometry, int block)
{
    assert(file.isLoaded());
    assert(block >= 0 && block < geometry.blockCount);
    const int count = file.blockRecordCount();
    // A 256th record would need a map entry of 256, which one byte cannot hold, so nothing is
    // built and the file is untouched.
    if (count >= kMaxBlockRecords)
        return false;

    // The new image: everything up to the end of the block records, the copy, the rest.
    const BlockRecord& source = recordOfBlock(file, geometry, block);
    const std::size_t recordsEnd =
        std::size_t(reinterpret_cast<const uint8_t*>(file.blockRecords + count) - file.buffer.get());
    const std::size_t size = file.bufferSize + kBlockRecordSize;
    auto bytes = std::make_unique<uint8_t[]>(size);
    uint8_t* out = bytes.get();
    std::memcpy(out, file.buffer.get(), recordsEnd);
    std::memcpy(out + recordsEnd, &source, kBlockRecordSize);
    std::memcpy(out + recordsEnd + kBlockRecordSize, file.buffer.get() + recordsEnd, file.bufferSize - recordsEnd);

    // With 10 records the copy becomes record 11 and the header gets 12.
    const int32_t number = count + 1;
    auto* header = reinterpret_cast<LandscapeHeader*>(out);
    header->blockCountPlusOne = number + 1;  // the image is read back in its stored form
    const BlockInfo& info = geometry.blockInfo[block];
    header->blockMap[kMapSide * info.mapRow + info.mapColumn] = uint8_t(number);
    reinterpret_cast<BlockRecord*>(out + recordsEnd)->recordNumber = number;

    // The image passed the loader's checks before and only grew by a valid record.
    if (!file.reloadImage(std::move(bytes), size))
        return false;
    // The block's number changes only after a successful reload, so on failure the block and the
    // old image still agree.
    geometry.blockInfo[block].recordNumber = number;
    return true;
}

void returnBlockToSharedRecord(LandscapeFile& file, BlockGeometry& geometry, int block, int sharedRecord)
{
    assert(file.isLoaded());
    assert(block >= 0 && block < geometry.blockCount);
    const int count = file.blockRecordCount();
    assert(geometry.blockInfo[block].recordNumber == count && sharedRecord >= 1 && sharedRecord < count);

    // The new image: everything before the last block record, then everything after it.
    const std::size_t lastStart =
        std::size_t(reinterpret_cast<const uint8_t*>(file.blockRecords + count - 1) - file.buffer.get());
    const std::size_t size = file.bufferSize - kBlockRecordSize;
    auto bytes = std::make_unique<uint8_t[]>(size);
    uint8_t* out = bytes.get();
    std::memcpy(out, file.buffer.get(), lastStart);
    // Reading resumes just past the dropped record, so every later section moves back by one
    // record.
    std::memcpy(out + lastStart, file.buffer.get() + lastStart + kBlockRecordSize, size - lastStart);

    auto* header = reinterpret_cast<LandscapeHeader*>(out);
    header->blockCountPlusOne = count;  // N - 1 records, in the stored form
    const BlockInfo& info = geometry.blockInfo[block];
    header->blockMap[kMapSide * info.mapRow + info.mapColumn] = uint8_t(sharedRecord);

    // If the reload fails, the block keeps the number of its own record.
    if (file.reloadImage(std::move(bytes), size))
        geometry.blockInfo[block].recordNumber = sharedRecord;
}
