// Grouping squares by the values they ask their records to hold, and the image that gives
// each group its record.
#include "landscape/RecordGroups.h"

#include "landscape/LandscapeFile.h"
#include "landscape/RecordSplit.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

std::string squareName(const std::pair<int, int>& square)
{
    return "(column " + std::to_string(square.first) + ", row " + std::to_string(square.second) + ")";
}

}  // namespace

std::string GroupRefusal::describe() const
{
    switch (reason) {
    case Reason::Differ:
        return "squares " + squareName(firstSquare) + " and " + squareName(secondSquare) + " share block record " +
               std::to_string(record);
    case Reason::TooManyRecords:
        return "giving every differing square a record of its own needs " + std::to_string(recordsNeeded) +
               " block records, but a block map can name at most " + std::to_string(kMaxBlockRecords) +
               (recordsBefore > kMaxBlockRecords
                    ? " and the landscape has " + std::to_string(recordsBefore) + " already"
                    : std::string());
    case Reason::None: break;
    }
    return std::string();
}

std::string GroupRefusal::commandMessage(const std::string& name, const std::string& what) const
{
    // Only with split off can squares differ without being split, so only that refusal gets `what`
    // and the --split hint.
    return name + ": " + describe() +
           (reason == Reason::Differ ? " but " + what + " (give --split to give them records of their own)" : "");
}

RecordGroups groupSquares(const LandscapeFile& file,
                          const std::function<void(int a, int c, std::vector<uint16_t>& values)>& wanted)
{
    assert(file.isLoaded());
    RecordGroups groups;
    std::vector<uint16_t> values;
    for (int a = 0; a < kMapSide; ++a)
        for (int c = 0; c < kMapSide; ++c) {
            // The map is indexed 32 * row + column, so square (3, 1) reads entry 35.
            const int entry = file.header->blockMap[kMapSide * c + a];
            // Squares that name no record join no group and are never passed to `wanted`.
            if (entry == 0)
                continue;
            // Resetting to zeros before each call means `wanted` sees nothing left from the
            // previous square, and cells it leaves unset stay 0.
            values.assign(kCellsPerBlock, 0);
            wanted(a, c, values);
            // The record's list is created by its first square, and squares arrive column by
            // column, so a record's first group is that of its first square in build order.
            std::vector<SquareGroup>& ofRecord = groups[entry];
            // A square asking for exactly an earlier group's 289 values joins it; otherwise it
            // starts a new group whose record, still 0, is set by numberGroups.
            auto same = std::find_if(ofRecord.begin(), ofRecord.end(),
                                     [&](const SquareGroup& g) { return g.values == values; });
            if (same != ofRecord.end())
                same->squares.push_back({a, c});
            else
                ofRecord.push_back(SquareGroup{values, {{a, c}}, 0});
        }
    return groups;
}

void linkGroups(RecordGroups& groups, const SquareRegion& region)
{
    for (auto& [record, ofRecord] : groups) {
        if (ofRecord.size() < 2)
            continue;
        // Build order runs column by column, so the last square is the one with the greatest
        // (column, row).
        int last = -1;
        std::pair<int, int> lastSquare{-1, -1};
        for (std::size_t g = 0; g < ofRecord.size(); ++g)
            for (const std::pair<int, int>& square : ofRecord[g].squares)
                if (region.contains(square.first, square.second) && square > lastSquare) {
                    lastSquare = square;
                    last = int(g);
                }
        // With no square in the region, the record keeps all its groups, and numberGroups may
        // still refuse or split them.
        if (last < 0)
            continue;
        // The kept group's values win; the other groups only give up their squares.
        SquareGroup kept = std::move(ofRecord[std::size_t(last)]);
        for (std::size_t g = 0; g < ofRecord.size(); ++g)
            if (int(g) != last)
                kept.squares.insert(kept.squares.end(), ofRecord[g].squares.begin(), ofRecord[g].squares.end());
        // The merged squares are sorted back into build order.
        std::sort(kept.squares.begin(), kept.squares.end());
        ofRecord.clear();
        ofRecord.push_back(std::move(kept));
    }
}

GroupRefusal numberGroups(RecordGroups& groups, int recordCount, bool split)
{
    GroupRefusal refusal;
    // New records follow the file's last: with 200 records the first extra group gets 201.
    int nextRecord = recordCount + 1;
    for (auto& [record, ofRecord] : groups) {
        // Refuses at the first record, in record order, that has two groups; groups of earlier
        // records already carry their numbers.
        if (ofRecord.size() > 1 && !split) {
            refusal.reason = GroupRefusal::Reason::Differ;
            refusal.record = record;
            refusal.firstSquare = ofRecord[0].squares[0];
            refusal.secondSquare = ofRecord[1].squares[0];
            return refusal;
        }
        // A record's first group keeps the record, so squares of a record with one group never
        // move.
        ofRecord[0].record = record;
        for (std::size_t g = 1; g < ofRecord.size(); ++g)
            ofRecord[g].record = nextRecord++;
    }
    // nextRecord - 1 is the highest number in use. A file with 260 records that adds none passes;
    // one with 250 that needs 6 more reaches 256 and is refused.
    if (nextRecord - 1 > recordCount && nextRecord - 1 > kMaxBlockRecords) {
        refusal.reason = GroupRefusal::Reason::TooManyRecords;
        refusal.recordsNeeded = nextRecord - 1;
        refusal.recordsBefore = recordCount;
    }
    return refusal;
}

std::vector<uint8_t> imageWithGroups(
    const LandscapeFile& file, const RecordGroups& groups,
    const std::function<void(const SquareGroup& group, const BlockRecord& source, BlockRecord& record)>& write)
{
    assert(file.isLoaded());
    const int recordCount = file.blockRecordCount();
    int newCount = recordCount;
    // The highest group number sets the new record count.
    for (const auto& [original, ofRecord] : groups)
        for (const SquareGroup& group : ofRecord)
            newCount = std::max(newCount, group.record);

    // The file's sections in order, the block section grown by the new records.
    const std::size_t blocksAt = reinterpret_cast<const uint8_t*>(file.blockRecords) - file.buffer.get();
    const std::size_t blocksEnd = blocksAt + kBlockRecordSize * std::size_t(recordCount);
    const std::size_t added = kBlockRecordSize * std::size_t(newCount - recordCount);
    std::vector<uint8_t> image(file.bufferSize + added);
    // Bytes up to the old records' end are copied as they are, and everything after them lands
    // `added` bytes further on, leaving a zeroed gap for the new records.
    std::memcpy(image.data(), file.buffer.get(), blocksEnd);
    std::memcpy(image.data() + blocksEnd + added, file.buffer.get() + blocksEnd, file.bufferSize - blocksEnd);
    auto* header = reinterpret_cast<LandscapeHeader*>(image.data());
    // Stored form N + 1, as the image goes to disk: 12 records give 13.
    header->blockCountPlusOne = newCount + 1;
    auto* records = reinterpret_cast<BlockRecord*>(image.data() + blocksAt);

    for (const auto& [original, ofRecord] : groups)
        for (const SquareGroup& group : ofRecord) {
            assert(group.record >= 1 && group.record <= newCount);
            BlockRecord& record = records[group.record - 1];
            // `source` is read from the loaded file, not the new image, so what `write` puts in
            // earlier records never changes what later groups copy.
            const BlockRecord& source = file.blockRecords[original - 1];
            // A group that kept its record already holds the loaded contents and its squares
            // already name it, so only moved groups are copied and pointed at.
            if (group.record != original) {
                record = source;
                record.recordNumber = group.record;
                for (const auto& [a, c] : group.squares)
                    header->blockMap[kMapSide * c + a] = uint8_t(group.record);
            }
            // `write` runs for every group, kept or moved.
            write(group, source, record);
        }
    return image;
}
