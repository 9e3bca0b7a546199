/*
 * Shrinks the block record section. It drops records that no map square names, merges records with
 * identical content into the first one, and renumbers the survivors 1.. in their old order.
 * `planFrom` turns a square-to-record table into a plan. `compactedImage` builds the new byte
 * image from that plan. `compactLandscape` first writes edited heights back into the records, then
 * reloads the file from the compacted image and updates each block's record number.
 * `compactLandscapeFile` does the same for a file on disk, planning from its stored block map and
 * writing the result atomically to another path.
 */
#include "landscape/Compaction.h"

#include "landscape/Landscape.h"
#include "landscape/LandscapeFile.h"
#include "landscape/RecordContent.h"
#include "landscape/SafeWrite.h"

#include <cassert>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// `source[square]`: the 1-based record whose cells the square shows, 0 without a block.
CompactionPlan planFrom(const LandscapeFile& file, const int source[kMaxBlocks])
{
    CompactionPlan plan;
    const int count = file.blockRecordCount();
    plan.recordsBefore = count;
    // Slot 0 is marked by every empty square but is never read, because the record loop starts at
    // 1.
    std::vector<bool> named(std::size_t(count) + 1, false);
    for (int square = 0; square < kMaxBlocks; ++square) {
        assert(source[square] >= 0 && source[square] <= count);
        named[std::size_t(source[square])] = true;
    }

    // Records in their order; the first of each content is kept, later copies take its number.
    std::vector<int> newNumber(std::size_t(count) + 1, 0);
    // Maps a content hash to a 1-based place in `kept`. Equal hashes need not mean equal content,
    // so `same` confirms each candidate.
    std::unordered_multimap<uint64_t, int> keptByHash;
    for (int record = 1; record <= count; ++record) {
        if (!named[std::size_t(record)]) {
            ++plan.unused;
            continue;
        }
        const BlockRecord& content = file.blockRecords[record - 1];
        const uint64_t hash = record_content::hash(content);
        const auto [first, end] = keptByHash.equal_range(hash);
        auto match = first;
        // `match->second - 1` indexes `kept`, and that record number minus 1 indexes
        // `blockRecords`.
        while (match != end && !record_content::same(file.blockRecords[plan.kept[std::size_t(match->second - 1)] - 1], content))
            ++match;
        if (match != end) {
            // Example: count 4, squares name 1, 2 and 4, and record 4 equals record 1. Record 3 is
            // unused, record 4 merges into place 1, `kept` is {1, 2}, and `newNumber` is {0, 1, 2,
            // 0, 1}.
            newNumber[std::size_t(record)] = match->second;
            ++plan.merged;
            continue;
        }
        plan.kept.push_back(record);
        newNumber[std::size_t(record)] = int(plan.kept.size());
        keptByHash.emplace(hash, int(plan.kept.size()));
    }
    plan.recordsAfter = int(plan.kept.size());
    for (int square = 0; square < kMaxBlocks; ++square)
        plan.blockMap[square] = uint8_t(newNumber[std::size_t(source[square])]);
    return plan;
}

}  // namespace

bool CompactionPlan::changesImage() const
{
    if (freed() != 0)
        return true;
    // `kept` is ascending, so each record stays in place only while `kept[place]` equals `place +
    // 1`.
    for (std::size_t place = 0; place < kept.size(); ++place)
        if (kept[place] != int(place) + 1)
            return true;
    return false;
}

CompactionPlan planCompaction(const LandscapeFile& file)
{
    assert(file.isLoaded());
    int source[kMaxBlocks];
    for (int square = 0; square < kMaxBlocks; ++square)
        source[square] = file.header->blockMap[square];
    return planFrom(file, source);
}

std::vector<uint8_t> compactedImage(const LandscapeFile& file, const CompactionPlan& plan)
{
    assert(file.isLoaded() && plan.recordsBefore == file.blockRecordCount());
    const uint8_t* base = file.buffer.get();
    const std::size_t blocksAt = std::size_t(reinterpret_cast<const uint8_t*>(file.blockRecords) - base);
    const std::size_t blocksEnd = blocksAt + kBlockRecordSize * std::size_t(plan.recordsBefore);
    const std::size_t keptBytes = kBlockRecordSize * plan.kept.size();
    // The image holds the bytes before the block records, then the kept records, then every byte
    // after the old records.
    std::vector<uint8_t> image(blocksAt + keptBytes + (file.bufferSize - blocksEnd));

    std::memcpy(image.data(), base, blocksAt);
    auto* header = reinterpret_cast<LandscapeHeader*>(image.data());
    header->blockCountPlusOne = plan.recordsAfter + 1;  // the stored form
    std::memcpy(header->blockMap, plan.blockMap, kMaxBlocks);
    for (std::size_t place = 0; place < plan.kept.size(); ++place) {
        uint8_t* at = image.data() + blocksAt + kBlockRecordSize * place;
        std::memcpy(at, &file.blockRecords[plan.kept[place] - 1], kBlockRecordSize);
        const int32_t number = int32_t(place) + 1;
        // Each copied record's own number field is rewritten to its new place.
        std::memcpy(at + record_content::kNumberAt, &number, sizeof number);
    }
    std::memcpy(image.data() + blocksAt + keptBytes, base + blocksEnd, file.bufferSize - blocksEnd);
    return image;
}

CompactionPlan planLandscapeCompaction(Landscape& landscape)
{
    LandscapeFile& file = landscape.file;
    const BlockGeometry& geometry = landscape.geometry;
    assert(file.isLoaded());
    // The records must hold the edited heights before they are hashed and compared; otherwise
    // merging would judge stale heights.
    writeBackHeights(geometry, file);
    // Zeroed, so squares without a block name no record. The index matches the block map layout
    // that `buildBlocks` reads.
    int source[kMaxBlocks] = {};
    for (int b = 0; b < geometry.blockCount; ++b) {
        const BlockInfo& info = geometry.blockInfo[b];
        source[kMapSide * info.mapRow + info.mapColumn] = info.recordNumber;
    }
    return planFrom(file, source);
}

CompactionPlan compactLandscape(Landscape& landscape)
{
    LandscapeFile& file = landscape.file;
    BlockGeometry& geometry = landscape.geometry;
    CompactionPlan plan = planLandscapeCompaction(landscape);
    if (!plan.changesImage())
        return plan;

    // Made from an image that passed the loader's checks, with every entry naming a record kept.
    if (!file.reloadImage(compactedImage(file, plan)))
        return plan;
    // Reached only after `reloadImage` succeeds. Each block takes the number its square holds in
    // the plan's map.
    for (int b = 0; b < geometry.blockCount; ++b) {
        BlockInfo& info = geometry.blockInfo[b];
        info.recordNumber = plan.blockMap[kMapSide * info.mapRow + info.mapColumn];
    }
    return plan;
}

bool compactLandscapeFile(const std::string& inPath, const std::string& outPath, CompactionPlan& plan,
                          std::string& error)
{
    LandscapeFile file;
    if (!file.load(inPath, error))
        return false;
    // The plan comes from the stored block map; `inPath` itself is only read.
    plan = planCompaction(file);
    const std::vector<uint8_t> image = compactedImage(file, plan);
    const WritePart parts[] = {{image.data(), image.size()}};
    return writeFileAtomically(outPath, parts, error);
}
