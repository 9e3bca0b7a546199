/*
 * Brings an open landscape to the state of another loaded image of the same map, in two ways.
 * replayableOver checks that the target keeps the header fields after the map, the materials and
 * all that follows them, and every diagonal bit, and that each new record is named by a single
 * square. replayFile then splits those records in order and copies cells into the records and the
 * geometry, reporting through an EditRecorder. relaidOver allows any record layout, and
 * replayFileImage loads a copy of the whole target image after telling an EditHistory. Both
 * replays refit the boxes and recompute the normals of the blocks they changed.
 */
#include "tools/FileReplay.h"

#include "landscape/Landscape.h"
#include "landscape/Normals.h"
#include "landscape/RecordSplit.h"
#include "tools/BlockRefresh.h"
#include "tools/EditHistory.h"
#include "tools/EditRecorder.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The record pointers point into this buffer, so subtracting it turns them into byte offsets
// within the image.
const uint8_t* bytesOf(const LandscapeFile& file) { return file.buffer.get(); }

// Where the block records end in the image: the materials start there.
std::size_t recordsEnd(const LandscapeFile& file)
{
    return std::size_t(reinterpret_cast<const uint8_t*>(file.materialRecords) - bytesOf(file));
}

std::size_t recordsStart(const LandscapeFile& file)
{
    // The start of the block records, which is also where the compared stretch of header bytes
    // ends.
    return std::size_t(reinterpret_cast<const uint8_t*>(file.blockRecords) - bytesOf(file));
}

// The block built from map square (a, c), or -1.
int blockAt(const BlockGeometry& geometry, int a, int c)
{
    // Linear search over the blocks, giving the first block built from that square.
    for (int b = 0; b < geometry.blockCount; ++b)
        if (geometry.blockInfo[b].mapColumn == a && geometry.blockInfo[b].mapRow == c)
            return b;
    return -1;
}

// Compares heights and attribute words of every cell byte for byte.
bool sameCells(const BlockRecord& a, const BlockRecord& b)
{
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

}  // namespace

bool replayableOver(const LandscapeFile& open, const LandscapeFile& target)
{
    // If either image is not loaded, nothing is replayable.
    if (!open.isLoaded() || !target.isLoaded())
        return false;
    const int count = open.blockRecordCount();
    const int targetCount = target.blockRecordCount();
    const LandscapeHeader& header = *open.header;
    const LandscapeHeader& targetHeader = *target.header;
    // The header after the map, the large records, and everything after the block records.
    const std::size_t afterMap = offsetof(LandscapeHeader, textureCount);
    // The target may add records but not drop any. The bytes from textureCount up to the records,
    // and everything from the materials to the end, must match byte for byte.
    if (targetCount < count ||
        std::memcmp(bytesOf(open) + afterMap, bytesOf(target) + afterMap, recordsStart(open) - afterMap) != 0 ||
        recordsStart(open) != recordsStart(target) ||
        open.bufferSize - recordsEnd(open) != target.bufferSize - recordsEnd(target) ||
        std::memcmp(bytesOf(open) + recordsEnd(open), bytesOf(target) + recordsEnd(target),
                    open.bufferSize - recordsEnd(open)) != 0)
        return false;
    // Each square names the same record, or a new one of its own; each new record is named by
    // one square, and the new records come in the order the replay gives them.
    std::vector<int> namedBy(std::size_t(targetCount) + 1, 0);
    // namedBy counts, for each record number, the squares naming it; slot 0 counts the empty
    // squares.
    for (int square = 0; square < kMaxBlocks; ++square) {
        const int was = header.blockMap[square];
        const int now = targetHeader.blockMap[square];
        // Example with count 5: 3 to 3 passes, and 3 to 7 passes as a new record. 3 to 4 fails,
        // and so does an empty square gaining a record.
        if ((was == 0) != (now == 0) || (now <= count && now != was))
            return false;
        ++namedBy[std::size_t(now)];
    }
    // A new record named by two squares, or by none, fails.
    for (int record = count + 1; record <= targetCount; ++record)
        if (namedBy[std::size_t(record)] != 1)
            return false;
    // No edit turns a square's diagonal.
    for (int square = 0; square < kMaxBlocks; ++square) {
        const int was = header.blockMap[square];
        if (was == 0)
            continue;
        // Map entries are 1-based, with 0 meaning an empty square, hence the minus one.
        const BlockRecord& before = open.blockRecords[was - 1];
        const BlockRecord& after = target.blockRecords[targetHeader.blockMap[square] - 1];
        // XOR marks the bits that differ; if any cell's diagonal bit flips, the target cannot be
        // replayed.
        for (int k = 0; k < kCellsPerBlock; ++k)
            if ((before.cells[k].attributes ^ after.cells[k].attributes) & kDiagonalBit)
                return false;
    }
    return true;
}

std::vector<int> replayFile(Landscape& landscape, const LandscapeFile& target, EditRecorder& recorder)
{
    LandscapeFile& file = landscape.file;
    BlockGeometry& geometry = landscape.geometry;
    // The squares that got records of their own, in the order of those records, so that each
    // split appends the record the target gives the square.
    const int count = file.blockRecordCount();
    // This expects replayableOver to have held. Each split appends a record, so splitting in
    // ascending target order gives each square the same number the target gives it.
    for (int record = count + 1; record <= target.blockRecordCount(); ++record)
        for (int square = 0; square < kMaxBlocks; ++square)
            if (target.header->blockMap[square] == record) {
                // Square index is row times kMapSide plus column.
                const int block = blockAt(geometry, square % kMapSide, square / kMapSide);
                recorder.beforeRecordSplit(block);
                giveBlockOwnRecord(file, geometry, block);
            }

    std::vector<int> changed;
    // Compares every block's current record with the target's record for its square, after the
    // splits.
    for (int b = 0; b < geometry.blockCount; ++b) {
        const BlockInfo& info = geometry.blockInfo[b];
        const BlockRecord& wanted = target.blockRecords[target.header->blockMap[kMapSide * info.mapRow + info.mapColumn] - 1];
        if (!sameCells(recordOfBlock(file, geometry, b), wanted))
            changed.push_back(b);
    }
    // Every block is told before its record changes, since a record may be shared.
    for (const int b : changed)
        recorder.beforeBlockChange(b);
    // Blocks that still share a record also share it in the target, so a shared record is written
    // with the same cells each time.
    for (const int b : changed) {
        const BlockInfo& info = geometry.blockInfo[b];
        const BlockRecord& wanted = target.blockRecords[target.header->blockMap[kMapSide * info.mapRow + info.mapColumn] - 1];
        std::memcpy(recordOfBlock(file, geometry, b).cells, wanted.cells, sizeof wanted.cells);
        for (int k = 0; k < kCellsPerBlock; ++k) {
            // Both the heights and the attribute words are taken from the record.
            geometry.vertexPositions[b][k].y = float(wanted.cells[k].height);
            geometry.vertexAttributes[b][k] = wanted.cells[k].attributes;
        }
    }
    refitBoxesOfBlocks(geometry, changed);
    recomputeBlockNormals(geometry, changed);
    return changed;
}

// Unlike replayableOver, the record count and the map entries may differ freely. Only empty
// squares must stay empty, the header stretch and the tail must match, and no diagonal bit may
// flip.
bool relaidOver(const LandscapeFile& open, const LandscapeFile& target)
{
    if (!open.isLoaded() || !target.isLoaded())
        return false;
    const LandscapeHeader& header = *open.header;
    const LandscapeHeader& targetHeader = *target.header;
    const std::size_t afterMap = offsetof(LandscapeHeader, textureCount);
    if (recordsStart(open) != recordsStart(target) ||
        std::memcmp(bytesOf(open) + afterMap, bytesOf(target) + afterMap, recordsStart(open) - afterMap) != 0 ||
        open.bufferSize - recordsEnd(open) != target.bufferSize - recordsEnd(target) ||
        std::memcmp(bytesOf(open) + recordsEnd(open), bytesOf(target) + recordsEnd(target),
                    open.bufferSize - recordsEnd(open)) != 0)
        return false;
    for (int square = 0; square < kMaxBlocks; ++square) {
        const int was = header.blockMap[square];
        const int now = targetHeader.blockMap[square];
        if ((was == 0) != (now == 0))
            return false;
        if (was == 0)
            continue;
        // Checked by the loader: every entry names a record the image holds.
        const BlockRecord& before = open.blockRecords[was - 1];
        // This indexes the target's records with the target's own map entry.
        const BlockRecord& after = target.blockRecords[now - 1];
        for (int k = 0; k < kCellsPerBlock; ++k)
            if ((before.cells[k].attributes ^ after.cells[k].attributes) & kDiagonalBit)
                return false;
    }
    return true;
}

std::vector<int> replayFileImage(Landscape& landscape, const LandscapeFile& target, EditHistory& history)
{
    LandscapeFile& file = landscape.file;
    BlockGeometry& geometry = landscape.geometry;
    const auto wantedOf = [&](int b) -> const BlockRecord& {
        const BlockInfo& info = geometry.blockInfo[b];
        return target.blockRecords[target.header->blockMap[kMapSide * info.mapRow + info.mapColumn] - 1];
    };
    // Changed blocks are found against the old image, before it is replaced.
    std::vector<int> changed;
    for (int b = 0; b < geometry.blockCount; ++b)
        if (!sameCells(recordOfBlock(file, geometry, b), wantedOf(b)))
            changed.push_back(b);
    // The history hears of the image change first, then of each changed block, all before the
    // load.
    history.beforeImageChange();
    for (const int b : changed)
        history.beforeBlockChange(b);

    std::vector<uint8_t> bytes;
    target.copyFileBytes(bytes);
    // The buffer is left uninitialised, and the memcpy then fills all of it.
    auto image = std::make_unique_for_overwrite<uint8_t[]>(bytes.size());
    std::memcpy(image.get(), bytes.data(), bytes.size());
    std::string error;
    // Loading replaces the file's whole buffer, and with it every record and map entry.
    const bool loaded = file.loadFromBytes(std::move(image), bytes.size(), "landscape", error);
    assert(loaded);  // the copy of a loaded image
    (void)loaded;
    // Every block's record number is reread, not just those of changed blocks, since the target
    // may lay records out differently.
    for (int b = 0; b < geometry.blockCount; ++b) {
        BlockInfo& info = geometry.blockInfo[b];
        info.recordNumber = target.header->blockMap[kMapSide * info.mapRow + info.mapColumn];
    }
    for (const int b : changed) {
        // This reads from the newly loaded image, through the updated record numbers.
        const BlockRecord& cells = recordOfBlock(file, geometry, b);
        for (int k = 0; k < kCellsPerBlock; ++k) {
            geometry.vertexPositions[b][k].y = float(cells.cells[k].height);
            geometry.vertexAttributes[b][k] = cells.cells[k].attributes;
        }
    }
    // Boxes are refitted before normals are recomputed, and only for the changed blocks, whose
    // indices come back in ascending order.
    refitBoxesOfBlocks(geometry, changed);
    recomputeBlockNormals(geometry, changed);
    return changed;
}
