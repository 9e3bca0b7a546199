/*
 * Compares two loaded landscape files and renders the result as text. diffLandscapes returns at
 * once when the whole buffers match byte for byte. Otherwise it walks every map square, column by
 * column, recording added, removed and changed squares, then compares the sections outside the
 * squares. describeDiff turns that result into one line per entry plus a summary.
 * squareSampleDiffs gives per-cell changes for one square. landscapeText dumps a single file as
 * lines of counts and short digests.
 */
#include "landscape/LandscapeDiff.h"

#include "landscape/LandscapeFile.h"
#include "landscape/ShareGroups.h"
#include "landscape/SquareViews.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// Column first, then row, e.g. "3,7".
std::string squareName(int column, int row) { return std::to_string(column) + "," + std::to_string(row); }

std::string plural(int count, const char* one, const char* many)
{
    // plural(1, "square", "squares") gives "1 square"; 0 and 2 take the plural form.
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

bool sameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    // Sizes are compared first, so memcmp never reads past the shorter span.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

int differingBytes(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    // Callers pass same-size fixed sections (band offsets, second map), so the count is of
    // positions that differ.
    assert(a.size() == b.size());
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

// How the squares sharing `square`'s record changed, among the squares present in both.
SharingChange sharingChange(const SquareRecords& before, const SquareRecords& after, int square)
{
    // Each other square present in both versions is checked for whether it shared this square's
    // record before and after. If A and B both named record 5 and afterwards B names 6, then A has
    // lost a partner and the result is Split. Squares present in only one version are skipped, so
    // an added square naming the same record does not count as a merge.
    bool lost = false, gained = false;
    for (int other = 0; other < kMaxBlocks; ++other) {
        if (other == square || !before.at[other] || !after.at[other])
            continue;
        const bool sharedBefore = before.record[other] == before.record[square];
        const bool sharedAfter = after.record[other] == after.record[square];
        lost = lost || (sharedBefore && !sharedAfter);
        gained = gained || (!sharedBefore && sharedAfter);
    }
    if (lost && gained)
        return SharingChange::Regrouped;
    if (lost)
        return SharingChange::Split;
    if (gained)
        return SharingChange::Merged;
    // When the grouping is unchanged, only a different record number remains to report, as
    // Renumbered.
    return before.record[square] == after.record[square] ? SharingChange::None : SharingChange::Renumbered;
}

void compareCells(const BlockRecord& before, const BlockRecord& after, SquareDiff& square)
{
    for (int k = 0; k < kCellsPerBlock; ++k) {
        const CellRecord& a = before.cells[k];
        const CellRecord& b = after.cells[k];
        // The subtraction is done in int, so a height going from 100 to 90 gives -10, which sets
        // largestFall to 10.
        const int change = int(b.height) - int(a.height);
        if (change != 0) {
            ++square.heightsChanged;
            square.largestRise = std::max(square.largestRise, change);
            square.largestFall = std::max(square.largestFall, -change);
        }
        // A material change takes precedence: a cell whose material and other attribute bits both
        // changed is counted only under materials.
        if ((a.attributes & kMaterialMask) != (b.attributes & kMaterialMask))
            ++square.materialsChanged;
        else if (a.attributes != b.attributes)
            ++square.attributesChanged;
    }
    square.extrasChanged = !sameRecordExtras(before, after);
}

// "materials 1, 3 changed; 7 before, 8 after", or empty when the records are the same.
std::string recordListChange(const std::vector<std::span<const uint8_t>>& before,
                             const std::vector<std::span<const uint8_t>>& after, const char* one)
{
    std::vector<int> changed;
    // Only indices present in both lists are compared; records beyond the shorter list show up
    // only in the "before, after" counts.
    const std::size_t common = std::min(before.size(), after.size());
    for (std::size_t i = 0; i < common; ++i)
        if (!sameBytes(before[i], after[i]))
            changed.push_back(int(i));
    std::string text;
    if (!changed.empty()) {
        text = std::string(one) + (changed.size() == 1 ? " " : "s ");
        // At most 12 indices are listed; with 15 changed, the text lists 12 and ends "and 3 more
        // changed".
        for (std::size_t i = 0; i < changed.size() && i < 12; ++i)
            text += (i ? ", " : "") + std::to_string(changed[i]);
        if (changed.size() > 12)
            text += " and " + std::to_string(changed.size() - 12) + " more";
        text += " changed";
    }
    if (before.size() != after.size())
        text += (text.empty() ? "" : "; ") + std::to_string(before.size()) + " before, " +
                std::to_string(after.size()) + " after";
    return text;
}

void compareSections(const LandscapeFile& before, const LandscapeFile& after, LandscapeDiff& diff)
{
    const OtherSections a = otherSections(before);
    const OtherSections b = otherSections(after);
    // An empty change text adds no entry, so builders can pass "" for "nothing changed".
    auto add = [&diff](const char* section, const std::string& change) {
        if (!change.empty())
            diff.sections.push_back({section, change});
    };
    if (!sameBytes(a.headerBytes, b.headerBytes))
        add("header bytes", "changed");
    // The sizes are compared by byte span, but the message gives the header's record counts.
    if (a.largeRecords.size() != b.largeRecords.size())
        add("large records", std::to_string(before.header->largeRecordCount) + " before, " +
                                 std::to_string(after.header->largeRecordCount) + " after");
    else if (!sameBytes(a.largeRecords, b.largeRecords))
        add("large records", "changed");

    // Block records: their count, and those that no square names in either version.
    const int countA = before.blockRecordCount(), countB = after.blockRecordCount();
    std::string records;
    if (countA != countB)
        records = std::to_string(countA) + " before, " + std::to_string(countB) + " after";
    // Records that some square names already appear through that square's diff; only records no
    // square names in either version are counted here.
    const ShareGroups namedA = shareGroups(before), namedB = shareGroups(after);
    int unnamedChanged = 0;
    for (int r = 1; r <= std::min(countA, countB); ++r) {
        // squaresNaming covers numbers up to kMaxBlockRecords only, so a record beyond that is
        // treated as unnamed.
        const bool namedInA = r <= kMaxBlockRecords && namedA.squaresNaming[r] > 0;
        const bool namedInB = r <= kMaxBlockRecords && namedB.squaresNaming[r] > 0;
        if (!namedInA && !namedInB &&
            std::memcmp(&before.blockRecords[r - 1], &after.blockRecords[r - 1], kBlockRecordSize) != 0)
            ++unnamedChanged;
    }
    if (unnamedChanged > 0)
        records += (records.empty() ? "" : "; ") + plural(unnamedChanged, "record", "records") +
                   " that no square names changed";
    add("block records", records);

    add("materials", recordListChange(a.materials, b.materials, "material"));
    add("source images", recordListChange(a.images, b.images, "source image"));
    // A zero count of differing bytes adds no entry.
    if (const int bytes = differingBytes(a.bandOffsets, b.bandOffsets))
        add("band offsets", std::to_string(bytes) + " of 65536 changed");
    if (const int bytes = differingBytes(a.secondMap, b.secondMap))
        add("second trailing map", std::to_string(bytes) + " of 65536 bytes changed");
    if (a.extra.size() != b.extra.size())
        add("bytes after the second trailing map", std::to_string(a.extra.size()) + " before, " +
                                                       std::to_string(b.extra.size()) + " after");
    else if (!sameBytes(a.extra, b.extra))
        add("bytes after the second trailing map", "changed");
}

}  // namespace

LandscapeDiff diffLandscapes(const LandscapeFile& before, const LandscapeFile& after)
{
    assert(before.isLoaded() && after.isLoaded());
    LandscapeDiff diff;
    // Only buffers equal in size and every byte count as identical; squares and sections then stay
    // empty.
    diff.identical = before.bufferSize == after.bufferSize &&
                     std::memcmp(before.buffer.get(), after.buffer.get(), before.bufferSize) == 0;
    if (diff.identical)
        return diff;

    const SquareRecords a = squareRecords(before);
    const SquareRecords b = squareRecords(after);
    const ShareGroups groupsA = shareGroups(before), groupsB = shareGroups(after);
    // Column is the outer loop, so squares appear in the result column by column.
    for (int column = 0; column < kMapSide; ++column)
        for (int row = 0; row < kMapSide; ++row) {
            const int square = squareIndex(column, row);
            if (!a.at[square] && !b.at[square])
                continue;
            SquareDiff change;
            change.column = column;
            change.row = row;
            change.recordBefore = a.record[square];
            change.recordAfter = b.record[square];
            change.sharedBefore = groupsA.groupSize[square];
            change.sharedAfter = groupsB.groupSize[square];
            // A square present in just one version is reported as Added or Removed, with no cell
            // comparison.
            if (!a.at[square] || !b.at[square]) {
                change.kind = a.at[square] ? SquareDiff::Kind::Removed : SquareDiff::Kind::Added;
                diff.squares.push_back(change);
                continue;
            }
            change.sharing = sharingChange(a, b, square);
            // Cells are walked only when the content differs; otherwise the counters stay 0.
            if (!sameSquareContent(*a.at[square], *b.at[square]))
                compareCells(*a.at[square], *b.at[square], change);
            // A square present in both is listed only if a cell, its extras or its record sharing
            // changed.
            if (change.heightsChanged || change.materialsChanged || change.attributesChanged ||
                change.extrasChanged || change.sharing != SharingChange::None)
                diff.squares.push_back(change);
        }
    compareSections(before, after, diff);
    // Whatever else differs (a record's own number, say) is still a difference.
    if (diff.squares.empty() && diff.sections.empty())
        diff.sections.push_back({"block records", "bytes that no square shows changed"});
    return diff;
}

std::vector<SampleDiff> squareSampleDiffs(const LandscapeFile& before, const LandscapeFile& after, int column,
                                          int row)
{
    std::vector<SampleDiff> samples(kCellsPerBlock);
    // Each map entry is a 1-based record number; 0 means the square names no record.
    const int entryA = before.header->blockMap[squareIndex(column, row)];
    const int entryB = after.header->blockMap[squareIndex(column, row)];
    if (entryA == 0 || entryB == 0)
        return samples;
    const BlockRecord& a = before.blockRecords[entryA - 1];
    const BlockRecord& b = after.blockRecords[entryB - 1];
    for (int k = 0; k < kCellsPerBlock; ++k) {
        samples[k].heightChange = int(b.cells[k].height) - int(a.cells[k].height);
        samples[k].materialChanged =
            (a.cells[k].attributes & kMaterialMask) != (b.cells[k].attributes & kMaterialMask);
    }
    return samples;
}

std::vector<std::string> describeDiff(const LandscapeDiff& diff)
{
    std::vector<std::string> lines;
    // These counts feed the summary line; the count of changed squares includes squares whose only
    // change is in sharing.
    int changed = 0, added = 0, removed = 0;
    for (const SquareDiff& square : diff.squares) {
        std::string line = "square " + squareName(square.column, square.row) + ": ";
        if (square.kind == SquareDiff::Kind::Added) {
            line += "added (record " + std::to_string(square.recordAfter) + ")";
            ++added;
        } else if (square.kind == SquareDiff::Kind::Removed) {
            line += "removed (was record " + std::to_string(square.recordBefore) + ")";
            ++removed;
        } else {
            ++changed;
            std::vector<std::string> parts;
            if (square.heightsChanged) {
                // For example: "3 heights changed (up to +4, down to -2)"; a side with no rise or
                // no fall is left out.
                std::string heights = plural(square.heightsChanged, "height", "heights") + " changed (";
                if (square.largestRise)
                    heights += "up to +" + std::to_string(square.largestRise);
                if (square.largestRise && square.largestFall)
                    heights += ", ";
                if (square.largestFall)
                    heights += "down to -" + std::to_string(square.largestFall);
                parts.push_back(heights + ")");
            }
            if (square.materialsChanged)
                parts.push_back(plural(square.materialsChanged, "material", "materials"));
            if (square.attributesChanged)
                parts.push_back(plural(square.attributesChanged, "other attribute word", "other attribute words"));
            if (square.extrasChanged)
                parts.push_back("record bytes the editor does not read");
            // The square counts come from the share groups, showing how many squares named each
            // record.
            const std::string from = "record " + std::to_string(square.recordBefore) + " (" +
                                     plural(square.sharedBefore, "square", "squares") + ")";
            const std::string to = "record " + std::to_string(square.recordAfter) + " (" +
                                   plural(square.sharedAfter, "square", "squares") + ")";
            switch (square.sharing) {
            case SharingChange::None: break;
            case SharingChange::Renumbered: parts.push_back("renumbered " + from + " to " + to); break;
            case SharingChange::Split: parts.push_back("split from " + from + " to " + to); break;
            case SharingChange::Merged: parts.push_back("merged from " + from + " into " + to); break;
            case SharingChange::Regrouped: parts.push_back("moved from " + from + " to " + to); break;
            }
            for (std::size_t i = 0; i < parts.size(); ++i)
                line += (i ? ", " : "") + parts[i];
        }
        lines.push_back(line);
    }
    for (const SectionDiff& section : diff.sections)
        lines.push_back(section.section + ": " + section.change);
    // An identical diff gets "no differences"; otherwise a summary such as "2 squares changed, 1
    // added, 0 removed; 1 other section changed".
    if (diff.identical) {
        lines.push_back("no differences");
    } else {
        std::string total = plural(changed, "square", "squares") + " changed, " + std::to_string(added) +
                            " added, " + std::to_string(removed) + " removed";
        if (!diff.sections.empty())
            total += "; " + plural(int(diff.sections.size()), "other section", "other sections") + " changed";
        lines.push_back(total);
    }
    return lines;
}

std::string landscapeText(const LandscapeFile& file)
{
    const SquareRecords squares = squareRecords(file);
    const ShareGroups groups = shareGroups(file);
    const LandscapeHeader& header = *file.header;
    // Both forms passed for the second count are the same, so it reads e.g. "3 named by the map"
    // for any number.
    std::string text = "Moonvale landscape: " + plural(groups.recordsHeld, "block record", "block records") + ", " +
                       plural(groups.recordsInUse, "named by the map", "named by the map") + ", " +
                       std::to_string(header.materialCount) + " materials, " + std::to_string(header.textureCount) +
                       " source images, " + std::to_string(header.largeRecordCount) + " large records\n";
    // The first 8 hex characters of the digest.
    auto shortDigest = [](std::span<const uint8_t> bytes) { return hexDigest(digest(bytes)).substr(0, 8); };
    for (int column = 0; column < kMapSide; ++column)
        for (int row = 0; row < kMapSide; ++row) {
            const int square = squareIndex(column, row);
            const BlockRecord* record = squares.at[square];
            if (!record)
                continue;
            // Heights and attributes are copied into their own arrays, so each digest covers just
            // those values and not the other bytes kept in each cell.
            uint16_t heights[kCellsPerBlock], attributes[kCellsPerBlock];
            int materials[kMaxMaterials] = {};
            for (int k = 0; k < kCellsPerBlock; ++k) {
                heights[k] = record->cells[k].height;
                attributes[k] = record->cells[k].attributes;
                // Counts cells per material index, taken from the attribute word's material bits.
                ++materials[attributes[k] & kMaterialMask];
            }
            // Lowest and highest height in the square, printed as "low ... high".
            const auto [low, high] = std::minmax_element(std::begin(heights), std::end(heights));
            std::string line = "square " + squareName(column, row) + ": heights " + std::to_string(*low) + " ... " +
                               std::to_string(*high) + " #" +
                               shortDigest({reinterpret_cast<const uint8_t*>(heights), sizeof heights}) +
                               ", attributes #" +
                               shortDigest({reinterpret_cast<const uint8_t*>(attributes), sizeof attributes}) +
                               ", materials";
            for (int m = 0; m < kMaxMaterials; ++m)
                if (materials[m])
                    line += " " + std::to_string(m) + ":" + std::to_string(materials[m]);
            // The bytes no part of the editor reads are mostly zero; when they are not, a
            // digest shows their changes too.
            static const BlockRecord kZeros{};
            // A zero-initialised record serves as the reference, so the digest of unread bytes is
            // added only when some of them are non-zero.
            if (!sameRecordExtras(*record, kZeros)) {
                // The digest runs over the trailing bytes and then each cell's leading bytes,
                // passing the running value into each step, so any change among them changes the
                // result.
                uint64_t extras = digest({record->trailing, sizeof record->trailing});
                for (int k = 0; k < kCellsPerBlock; ++k)
                    extras = digest({record->cells[k].leading, sizeof record->cells[k].leading}, extras);
                line += ", other bytes #" + hexDigest(extras).substr(0, 8);
            }
            // The sharing note appears only when more than one square names this record.
            if (groups.groupSize[square] > 1)
                line += ", record shared by " + std::to_string(groups.groupSize[square]) + " squares";
            text += line + "\n";
        }
    const OtherSections sections = otherSections(file);
    text += "header bytes #" + shortDigest(sections.headerBytes) + "\n";
    text += "large records #" + shortDigest(sections.largeRecords) + "\n";
    for (std::size_t m = 0; m < sections.materials.size(); ++m)
        text += "material " + std::to_string(m) + " #" + shortDigest(sections.materials[m]) + "\n";
    for (std::size_t t = 0; t < sections.images.size(); ++t)
        text += "source image " + std::to_string(t) + " #" + shortDigest(sections.images[t]) + "\n";
    text += "band offsets #" + shortDigest(sections.bandOffsets) + "\n";
    text += "second trailing map #" + shortDigest(sections.secondMap) + "\n";
    // The length of the extra bytes is printed as well as their digest, since the digest alone
    // does not show their size.
    text += std::to_string(sections.extra.size()) + " bytes after the second trailing map #" +
            shortDigest(sections.extra) + "\n";
    return text;
}
