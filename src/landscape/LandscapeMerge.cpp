/*
 * Merges three loaded landscapes, BASE, OURS and THEIRS, into one new file image, and gathers the
 * conflicts and counts in a MergeOutcome. Merger runs its steps in a fixed order. Each map square
 * is merged on its own into merged_, then the seam samples that neighbouring squares share are
 * made to agree, and then the sections outside the squares are merged. Next every merged square is
 * given a block record, and finally the image is laid out in file order and loaded to check it.
 * Where both sides changed a value differently, the conflict is recorded and the side named by
 * MergeSide is taken.
 */
#include "landscape/LandscapeMerge.h"

#include "landscape/LandscapeFile.h"
#include "landscape/LandscapeProblems.h"
#include "landscape/ShareGroups.h"
#include "landscape/SquareViews.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <unordered_map>

namespace {

// The three-way rule for one value: what one side changed wins; both alike is no conflict.
template <typename T>
bool mergeValue(const T& base, const T& ours, const T& theirs, T& out)
{
    // Example with base 10: ours 12 and theirs 10 keeps ours's 12 by the first test, ours 10 and
    // theirs 14 takes 14 by the second, and ours 12 with theirs 14 passes neither test, leaving
    // out untouched for the caller to resolve.
    if (ours == theirs || theirs == base) {
        out = ours;
        return true;
    }
    if (ours == base) {
        out = theirs;
        return true;
    }
    return false;
}

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(std::span<const uint8_t> span) { return Bytes(span.begin(), span.end()); }

// Concatenates records so that a whole section can be compared as one value when the record counts
// differ.
Bytes joined(const std::vector<std::span<const uint8_t>>& records)
{
    Bytes out;
    for (const auto& record : records)
        out.insert(out.end(), record.begin(), record.end());
    return out;
}

// Holds the three versions and the partly merged state across the steps of run; run moves the
// outcome out, so each Merger serves one merge.
class Merger {
public:
    // b_, o_ and t_ give each square's record pointer and 1-based record number per version;
    // merged_ has room for every map square whether or not it ends up present, and heightConflict_
    // holds one flag per cell of every square.
    Merger(const LandscapeFile& base, const LandscapeFile& ours, const LandscapeFile& theirs, MergeSide side)
        : base_(base), ours_(ours), theirs_(theirs), side_(side), b_(squareRecords(base)), o_(squareRecords(ours)),
          t_(squareRecords(theirs)), merged_(std::make_unique<BlockRecord[]>(kMaxBlocks)),
          heightConflict_(std::size_t(kMaxBlocks) * kCellsPerBlock, 0)
    {
    }

    // The order is needed: joinSeams reads the present_ and merged_ that mergeSquare filled,
    // assignRecords needs the final merged squares, and buildImage uses map_, records_ and the
    // section bytes. When assignRecords refuses, the outcome carries no image.
    MergeOutcome run()
    {
        for (int column = 0; column < kMapSide; ++column)
            for (int row = 0; row < kMapSide; ++row)
                mergeSquare(column, row);
        joinSeams();
        mergeSections();
        if (!assignRecords())
            return std::move(outcome_);
        buildImage();
        return std::move(outcome_);
    }

private:
    // A cell of -1 marks a conflict about the whole square; base is -1 where BASE had no square.
    void conflict(MergeConflict::Kind kind, int column, int row, int cell, int base, int ours, int theirs)
    {
        MergeConflict entry;
        entry.kind = kind;
        entry.column = column;
        entry.row = row;
        entry.cell = cell;
        entry.base = base;
        entry.ours = ours;
        entry.theirs = theirs;
        outcome_.conflicts.push_back(entry);
    }

    void sectionConflict(const std::string& section, MergeConflict::Kind kind = MergeConflict::Kind::Section)
    {
        MergeConflict entry;
        entry.kind = kind;
        entry.section = section;
        outcome_.conflicts.push_back(entry);
    }

    // Resolves a conflict toward side_; it is used for values, record pointers and byte spans
    // alike.
    template <typename T>
    T taken(const T& ours, const T& theirs) const
    {
        return side_ == MergeSide::Ours ? ours : theirs;
    }

    void mergeSquare(int column, int row)
    {
        const int s = squareIndex(column, row);
        const BlockRecord* B = b_.at[s];
        const BlockRecord* O = o_.at[s];
        const BlockRecord* T = t_.at[s];
        // Absent on both sides: the square stays absent whether or not BASE had it.
        if (!O && !T)
            return;
        if (O && T) {
            present_[s] = true;
            mergeCells(column, row, B, *O, *T, merged_[s]);
            return;
        }
        // One side has the square and the other has not.
        const BlockRecord* kept = O ? O : T;
        // True when BASE had the square and the side still holding it kept BASE's content, so the
        // other side's removal wins.
        const bool removedUnchanged = B && sameSquareContent(*B, *kept);
        if (!B || removedUnchanged) {
            // Added by one side, or removed by one side while the other left it alone.
            present_[s] = !B;
            // squaresFromTheirs counts THEIRS adding a square, and THEIRS removing a square that
            // OURS left alone.
            if (T && !B)
                ++outcome_.squaresFromTheirs;
            if (O && B)
                ++outcome_.squaresFromTheirs;
            if (present_[s])
                merged_[s] = *kept;
            return;
        }
        // Removed on one side, changed on the other.
        conflict(MergeConflict::Kind::Square, column, row, -1, 1, O ? 2 : 0, T ? 2 : 0);
        // In the conflict, 1 stands for BASE, 2 for a side that kept the square and 0 for one that
        // removed it. The chosen side may be null, and then the square is removed.
        const BlockRecord* chosen = taken(O, T);
        present_[s] = chosen != nullptr;
        if (chosen)
            merged_[s] = *chosen;
    }

    void mergeCells(int column, int row, const BlockRecord* B, const BlockRecord& O, const BlockRecord& T,
                    BlockRecord& out)
    {
        // Whole-square shortcuts come first: when the sides agree or THEIRS left BASE as it was,
        // OURS is taken whole; when only THEIRS changed the square, THEIRS is taken and its
        // differing samples and cells are counted.
        if (sameSquareContent(O, T) || (B && sameSquareContent(*B, T))) {
            out = O;
            return;
        }
        if (B && sameSquareContent(*B, O)) {
            out = T;
            outcome_.samplesFromTheirs += countDiffering(O, T, true);
            outcome_.cellsFromTheirs += countDiffering(O, T, false);
            return;
        }
        out = O;
        const int s = squareIndex(column, row);
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const CellRecord& o = O.cells[k];
            const CellRecord& t = T.cells[k];
            // Without a base (both sides added the square), only what both agree on merges.
            const CellRecord& b = B ? B->cells[k] : o;
            uint16_t height = 0;
            // Without a BASE, b aliases o and a height merges only when both sides hold the same
            // value; with a BASE, mergeValue decides.
            if (B ? mergeValue(b.height, o.height, t.height, height) : o.height == t.height) {
                out.cells[k].height = B ? height : o.height;
            } else {
                conflict(MergeConflict::Kind::Height, column, row, k, B ? b.height : -1, o.height, t.height);
                // The flag keeps joinSample from reporting this cell a second time.
                heightConflict_[std::size_t(s) * kCellsPerBlock + std::size_t(k)] = 1;
                out.cells[k].height = taken(o.height, t.height);
            }
            // Counts every cell whose height ends up different from OURS, conflicts resolved
            // toward THEIRS included.
            outcome_.samplesFromTheirs += out.cells[k].height != o.height ? 1 : 0;

            uint16_t word = 0;
            bool clean = true;
            // Each field in kAttributeFields merges on its own. So OURS changing one field of a
            // cell and THEIRS another gives no conflict, and the word is rebuilt by OR-ing the
            // merged fields.
            for (const uint16_t mask : kAttributeFields) {
                uint16_t field = 0;
                const uint16_t of = o.attributes & mask, tf = t.attributes & mask;
                if (B ? !mergeValue(uint16_t(b.attributes & mask), of, tf, field) : of != tf) {
                    clean = false;
                    field = taken(of, tf);
                } else if (!B) {
                    field = of;
                }
                word |= field;
            }
            // One Attributes conflict is recorded per cell, however many of its fields disagreed.
            if (!clean)
                conflict(MergeConflict::Kind::Attributes, column, row, k, B ? b.attributes : -1, o.attributes,
                         t.attributes);
            out.cells[k].attributes = word;
            outcome_.cellsFromTheirs += word != o.attributes ? 1 : 0;
        }
        // The bytes no part of the editor reads merge as one.
        const bool extrasOursKept = sameRecordExtras(O, T) || (B && sameRecordExtras(*B, T));
        // The record's trailing bytes and every cell's leading bytes are treated as one unit.
        // THEIRS's version is taken outright only when OURS kept BASE's version; when neither flag
        // holds it is a conflict and side_ picks.
        const bool extrasTheirsTaken = !extrasOursKept && B && sameRecordExtras(*B, O);
        if (!extrasOursKept && !extrasTheirsTaken)
            conflict(MergeConflict::Kind::RecordBytes, column, row, -1, -1, -1, -1);
        // out already holds OURS's extras from the copy of O, so only THEIRS's need copying.
        if (extrasTheirsTaken || (!extrasOursKept && side_ == MergeSide::Theirs)) {
            std::memcpy(out.trailing, T.trailing, sizeof out.trailing);
            for (int k = 0; k < kCellsPerBlock; ++k)
                std::memcpy(out.cells[k].leading, T.cells[k].leading, sizeof out.cells[k].leading);
        }
    }

    // Counts the cells whose height differs when heights is true, and otherwise the cells whose
    // whole attribute word differs.
    static int countDiffering(const BlockRecord& a, const BlockRecord& b, bool heights)
    {
        int count = 0;
        for (int k = 0; k < kCellsPerBlock; ++k)
            count += heights ? a.cells[k].height != b.cells[k].height
                             : a.cells[k].attributes != b.cells[k].attributes;
        return count;
    }

    // A map sample on a seam is held by up to four squares. Where the merged squares disagree
    // about it and the disagreement is new (a square added on one side next to a sample the
    // other side moved, say), the sample is merged as one value and every holder takes it.
    void joinSeams()
    {
        for (int z = 0; z < kHeightmapSamples; ++z)
            for (int x = 0; x < kHeightmapSamples; ++x) {
                // Only samples on a column or row seam line are visited; any other sample lies
                // inside one square.
                if (x % kSquaresPerSide != 0 && z % kSquaresPerSide != 0)
                    continue;
                Holder holders[4];
                int count = 0;
                // The squares that can hold sample x run from column (x-1)/kSquaresPerSide to
                // column x/kSquaresPerSide. For x = 2·kSquaresPerSide those are columns 1 and 2,
                // holding it at i = kSquaresPerSide and i = 0. Clamping keeps the range on the map
                // at its edges, where a sample has fewer holders.
                for (int a = std::max(0, (x - 1) / kSquaresPerSide); a <= std::min(kMapSide - 1, x / kSquaresPerSide); ++a)
                    for (int c = std::max(0, (z - 1) / kSquaresPerSide); c <= std::min(kMapSide - 1, z / kSquaresPerSide); ++c) {
                        // i + kCellsPerSide·j is the sample's cell within the holder square, with
                        // j as its row.
                        const int i = x - kSquaresPerSide * a, j = z - kSquaresPerSide * c;
                        if (i <= kSquaresPerSide && j <= kSquaresPerSide && present_[squareIndex(a, c)])
                            holders[count++] = {squareIndex(a, c), i + kCellsPerSide * j};
                    }
                // Only a sample held by two or more present squares can disagree.
                if (count > 1)
                    joinSample(holders, count);
            }
    }

    // One square holding a seam sample, and the cell in that square where it sits.
    struct Holder {
        int square = 0;
        int cell = 0;
    };

    // Squares share their edge samples, so a map side has one more sample than squares times
    // kSquaresPerSide.
    static constexpr int kHeightmapSamples = kMapSide * kSquaresPerSide + 1;

    // Gives -1 when the version lacks the square.
    int heightIn(const SquareRecords& version, const Holder& h) const
    {
        return version.at[h.square] ? version.at[h.square]->cells[h.cell].height : -1;
    }

    // The sample's height in a version: that of the first holder whose height the version
    // changed, else that of the first holder it has; -1 when it has none.
    int sampleHeight(const SquareRecords& version, const Holder* holders, int count) const
    {
        int first = -1;
        for (int n = 0; n < count; ++n) {
            const int value = heightIn(version, holders[n]);
            if (value < 0)
                continue;
            if (first < 0)
                first = value;
            // For b_ the test that the version changed the height is skipped, so BASE gives its
            // first holder's height.
            if (&version != &b_ && value != heightIn(b_, holders[n]))
                return value;
        }
        return first;
    }

    void joinSample(const Holder* holders, int count)
    {
        // Nothing changes when all holders already agree, or when every holder still has BASE's
        // height, so a disagreement that BASE itself had is kept.
        const int first = merged_[holders[0].square].cells[holders[0].cell].height;
        bool agree = true, untouched = true;
        for (int n = 0; n < count; ++n) {
            const int value = merged_[holders[n].square].cells[holders[n].cell].height;
            agree = agree && value == first;
            untouched = untouched && value == heightIn(b_, holders[n]);
        }
        if (agree || untouched)
            return;  // one value already, or a seam that every version had
        // Example: BASE's sample is 10, OURS adds a square whose edge sample is 10, and THEIRS
        // raises the neighbour's sample to 15. OURS gives 10, which equals BASE, so 15 goes to
        // both holders without a conflict.
        const int base = sampleHeight(b_, holders, count);
        const int ours = sampleHeight(o_, holders, count);
        const int theirs = sampleHeight(t_, holders, count);
        int value = 0;
        bool clean = true;
        // When one side holds the sample in none of the squares, the other side's value is taken
        // without a conflict.
        if (ours < 0 || theirs < 0)
            value = ours < 0 ? theirs : ours;
        else if (!mergeValue(base, ours, theirs, value)) {
            clean = false;
            value = taken(ours, theirs);
        }
        for (int n = 0; n < count; ++n) {
            CellRecord& cell = merged_[holders[n].square].cells[holders[n].cell];
            uint8_t& marked = heightConflict_[std::size_t(holders[n].square) * kCellsPerBlock + std::size_t(holders[n].cell)];
            // A conflict is reported per holder cell unless that cell was already flagged. The
            // column is taken as square % kMapSide and the row as square / kMapSide.
            if (!clean && !marked) {
                marked = 1;
                conflict(MergeConflict::Kind::Height, holders[n].square % kMapSide, holders[n].square / kMapSide,
                         holders[n].cell, base, ours, theirs);
            }
            // The attribute word passes through lowHeightBits with the new height only when the
            // height really changes.
            if (cell.height != value) {
                cell.height = uint16_t(value);
                cell.attributes = lowHeightBits(cell.attributes, value);
            }
        }
    }

    // A section merged whole: BASE, OURS, THEIRS as bytes.
    Bytes mergeWhole(const char* name, Bytes base, Bytes ours, Bytes theirs)
    {
        Bytes out;
        // sectionsFromTheirs counts a section whose merged bytes differ from OURS; on a conflict
        // the whole section comes from side_.
        if (mergeValue(base, ours, theirs, out)) {
            outcome_.sectionsFromTheirs += out != ours ? 1 : 0;
            return out;
        }
        sectionConflict(name);
        return taken(ours, theirs);
    }

    // Materials or source images: record by record when no side changed how many there are.
    Bytes mergeRecords(const char* name, const char* one, const std::vector<std::span<const uint8_t>>& base,
                       const std::vector<std::span<const uint8_t>>& ours,
                       const std::vector<std::span<const uint8_t>>& theirs)
    {
        // When any side changed how many records there are, pairing records by index would
        // misalign them, so the section merges whole.
        if (base.size() != ours.size() || base.size() != theirs.size())
            return mergeWhole(name, joined(base), joined(ours), joined(theirs));
        Bytes out;
        for (std::size_t r = 0; r < base.size(); ++r) {
            Bytes record;
            if (!mergeValue(bytesOf(base[r]), bytesOf(ours[r]), bytesOf(theirs[r]), record)) {
                // The conflict names the record by its 0-based index, as in "material 3".
                sectionConflict(std::string(one) + " " + std::to_string(r));
                record = bytesOf(taken(ours[r], theirs[r]));
            } else if (record != bytesOf(ours[r])) {
                ++outcome_.sectionsFromTheirs;
            }
            out.insert(out.end(), record.begin(), record.end());
        }
        return out;
    }

    // A trailing map, byte by byte: one conflict names how many bytes both sides changed.
    Bytes mergeBytewise(const char* name, std::span<const uint8_t> base, std::span<const uint8_t> ours,
                        std::span<const uint8_t> theirs)
    {
        // The result starts as OURS. base and theirs are indexed by OURS's length, so the three
        // maps must be the same size.
        Bytes out(ours.begin(), ours.end());
        int conflicting = 0;
        bool fromTheirs = false;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (!mergeValue(base[i], ours[i], theirs[i], out[i])) {
                ++conflicting;
                out[i] = taken(ours[i], theirs[i]);
            }
            fromTheirs = fromTheirs || out[i] != ours[i];
        }
        // One conflict entry per map, carrying the count of disputed bytes; sectionsFromTheirs
        // also rises at most once per map.
        if (conflicting)
            sectionConflict(std::string(name) + " (" + std::to_string(conflicting) + " bytes)");
        outcome_.sectionsFromTheirs += fromTheirs ? 1 : 0;
        return out;
    }

    void mergeSections()
    {
        // Header bytes, large records and the bytes after the second map merge whole; materials
        // and source images merge by record; the two trailing maps merge by byte.
        const OtherSections b = otherSections(base_), o = otherSections(ours_), t = otherSections(theirs_);
        headerBytes_ = mergeWhole("header bytes", bytesOf(b.headerBytes), bytesOf(o.headerBytes), bytesOf(t.headerBytes));
        largeRecords_ = mergeWhole("large records", bytesOf(b.largeRecords), bytesOf(o.largeRecords),
                                   bytesOf(t.largeRecords));
        materials_ = mergeRecords("materials", "material", b.materials, o.materials, t.materials);
        images_ = mergeRecords("source images", "source image", b.images, o.images, t.images);
        bandOffsets_ = mergeBytewise("band offsets", b.bandOffsets, o.bandOffsets, t.bandOffsets);
        secondMap_ = mergeBytewise("second trailing map", b.secondMap, o.secondMap, t.secondMap);
        extra_ = mergeWhole("bytes after the second trailing map", bytesOf(b.extra), bytesOf(o.extra),
                            bytesOf(t.extra));
    }

    static uint64_t contentDigest(const BlockRecord& record)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        // Hashes the cells, then the trailing bytes seeded with the cells' digest. The digest is
        // only a lookup key: findSame confirms each match with sameSquareContent, since digests
        // can collide.
        return digest({bytes + offsetof(BlockRecord, trailing), sizeof record.trailing},
                      digest({bytes, sizeof record.cells}));
    }

    // Gives every merged square a record: OURS's records stay where they still show their
    // squares' ground, squares showing the same ground share, and the others get records of
    // their own: the one OURS gave them if no square still shows it, else the one THEIRS gave
    // them if no square of OURS names it, else a new one after OURS's last.
    bool assignRecords()
    {
        // records_ starts as OURS's block records, so a record that OURS had keeps its position.
        // claimed marks the records that some merged square now uses.
        records_.assign(ours_.blockRecords, ours_.blockRecords + ours_.blockRecordCount());
        std::vector<uint8_t> claimed(records_.size(), 0);
        std::unordered_map<uint64_t, std::vector<int>> byContent;  // digest -> 1-based records
        // Only claimed records enter byContent, so findSame shares only records already given to a
        // merged square.
        auto claim = [&](int record) {
            claimed[std::size_t(record - 1)] = 1;
            byContent[contentDigest(records_[std::size_t(record - 1)])].push_back(record);
        };
        auto findSame = [&](const BlockRecord& content) {
            const auto it = byContent.find(contentDigest(content));
            if (it != byContent.end())
                for (const int record : it->second)
                    if (sameSquareContent(records_[std::size_t(record - 1)], content))
                        return record;
            return 0;
        };
        // Indexed by record number, with entry 0 standing for the squares that OURS leaves empty.
        std::vector<uint8_t> namedByOurs(records_.size() + 1, 0);
        for (int s = 0; s < kMaxBlocks; ++s)
            namedByOurs[std::size_t(o_.record[s])] = 1;
        // Build order: column by column, each from row 0.
        std::vector<int> order;
        for (int column = 0; column < kMapSide; ++column)
            for (int row = 0; row < kMapSide; ++row)
                if (present_[squareIndex(column, row)])
                    order.push_back(squareIndex(column, row));
        // First pass: each square whose OURS record still shows its merged ground keeps that
        // record, and several squares may share it.
        for (const int s : order) {
            const int record = o_.record[s];
            if (record && sameSquareContent(records_[std::size_t(record - 1)], merged_[s])) {
                map_[s] = record;
                if (!claimed[std::size_t(record - 1)])
                    claim(record);
            }
        }
        // Second pass, in build order. Example: a square whose OURS record 7 was claimed in the
        // first pass, and whose THEIRS record is 9, gets 9 only if 9 lies within records_, is
        // unclaimed and is named by no OURS square; otherwise a new record is appended.
        for (const int s : order) {
            if (map_[s])
                continue;
            if (const int same = findSame(merged_[s])) {
                map_[s] = same;
                continue;
            }
            int record = o_.record[s];
            if (!record || claimed[std::size_t(record - 1)])
                record = t_.record[s];  // the record THEIRS gave it, when OURS does not use that one
            // The namedByOurs test is skipped for the square's own OURS record, which reached this
            // point unclaimed.
            if (!record || record > int(records_.size()) || claimed[std::size_t(record - 1)] ||
                (record != o_.record[s] && namedByOurs[std::size_t(record)])) {
                // An appended record is numbered by its position, so records_[n-1] carries n.
                records_.push_back(merged_[s]);
                claimed.push_back(0);
                record = int(records_.size());
                records_.back().recordNumber = record;
                ++outcome_.recordsAdded;
            } else {
                // A reused record takes the merged content but keeps the record number it already
                // carried.
                const int32_t number = records_[std::size_t(record - 1)].recordNumber;
                records_[std::size_t(record - 1)] = merged_[s];
                records_[std::size_t(record - 1)].recordNumber = number;
            }
            map_[s] = record;
            claim(record);
        }
        std::vector<int> named;
        for (const int s : order)
            named.push_back(map_[s]);
        std::sort(named.begin(), named.end());
        // Counts the distinct records the map names. Above kMaxBlockRecords no block map can name
        // them all, and the merge is refused with no image.
        outcome_.recordsNeeded = int(std::unique(named.begin(), named.end()) - named.begin());
        if (outcome_.recordsNeeded > kMaxBlockRecords) {
            outcome_.refusal = "the merged map needs " + std::to_string(outcome_.recordsNeeded) +
                               " block records, but a block map can name at most " +
                               std::to_string(kMaxBlockRecords);
            return false;
        }
        moveRecordsWithinReach(claimed);
        return true;
    }

    // Records added after a file that already holds records beyond 255 cannot be named:
    // such squares move to records within reach that no square names.
    void moveRecordsWithinReach(std::vector<uint8_t>& claimed)
    {
        // Map entries are single bytes, so a square named past kMaxBlockRecords moves to the
        // lowest unnamed record. The content is copied in and the slot keeps its own number; free
        // only moves forward, because each filled slot is marked as named.
        std::vector<uint8_t> namedNow(records_.size() + 1, 0);
        for (int s = 0; s < kMaxBlocks; ++s)
            namedNow[std::size_t(map_[s])] = 1;
        int free = 1;
        for (int s = 0; s < kMaxBlocks; ++s) {
            const int record = map_[s];
            if (record <= kMaxBlockRecords)
                continue;
            while (free <= kMaxBlockRecords && namedNow[std::size_t(free)])
                ++free;
            assert(free <= kMaxBlockRecords);  // recordsNeeded <= 255 leaves room
            const int32_t number = records_[std::size_t(free - 1)].recordNumber;
            records_[std::size_t(free - 1)] = records_[std::size_t(record - 1)];
            records_[std::size_t(free - 1)].recordNumber = number;
            namedNow[std::size_t(free)] = 1;
            // Squares before s were redirected at their own turn, so the search starts at s.
            for (int other = s; other < kMaxBlocks; ++other)
                if (map_[other] == record)
                    map_[other] = free;
        }
        // Records added past the last the map can name and no longer named are dropped again.
        while (records_.size() > std::size_t(ours_.blockRecordCount()) && !isNamed(int(records_.size()))) {
            // Pops only from the end and never below OURS's count, so OURS's records keep their
            // numbers; recordsAdded falls with each record dropped.
            records_.pop_back();
            claimed.pop_back();
            --outcome_.recordsAdded;
        }
    }

    bool isNamed(int record) const
    {
        for (int s = 0; s < kMaxBlocks; ++s)
            if (map_[s] == record)
                return true;
        return false;
    }

    void buildImage()
    {
        LandscapeHeader header = *ours_.header;
        // The header comes from OURS with counts taken from the merged sections; the block count
        // is in file form, N + 1, as loadFromBytes expects.
        header.blockCountPlusOne = int32_t(records_.size()) + 1;
        for (int s = 0; s < kMaxBlocks; ++s)
            header.blockMap[s] = uint8_t(map_[s]);
        header.largeRecordCount = int32_t(largeRecords_.size() / kLargeRecordSize);
        header.materialCount = int32_t(materials_.size() / kMaterialRecordSize);
        header.textureCount = int32_t(images_.size() / kTextureRecordSize);
        std::memcpy(header.unread, headerBytes_.data(), sizeof header.unread);

        Bytes& image = outcome_.image;
        const auto append = [&image](const void* data, std::size_t size) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            image.insert(image.end(), bytes, bytes + size);
        };
        // The append order matches the loader's layout: header, large records, block records,
        // materials, source images, the two trailing maps, then the extra bytes.
        append(&header, sizeof header);
        append(largeRecords_.data(), largeRecords_.size());
        append(records_.data(), records_.size() * sizeof(BlockRecord));
        append(materials_.data(), materials_.size());
        append(images_.data(), images_.size());
        append(bandOffsets_.data(), bandOffsets_.size());
        append(secondMap_.data(), secondMap_.size());
        append(extra_.data(), extra_.size());

        // The merged whole must load, and what the sides changed on their own must still fit
        // together: a cell painted with a material the other side removed is a conflict too.
        LandscapeFile check;
        std::string error;
        auto copy = std::make_unique<uint8_t[]>(image.size());
        std::memcpy(copy.get(), image.data(), image.size());
        // The image is loaded from a copy into a separate LandscapeFile, so the outcome keeps its
        // own bytes.
        const bool loads = check.loadFromBytes(std::move(copy), image.size(), "the merged landscape", error);
        assert(loads);  // every count and map entry above comes from a loaded file
        // On failure the refusal holds the loader's message and the image is emptied.
        if (!loads) {
            outcome_.refusal = error;
            image.clear();
            return;
        }
        // Problems that the loader accepts but landscapeProblems marks as errors become Fault
        // conflicts.
        for (const LandscapeProblem& problem : landscapeProblems(check))
            if (problem.error)
                sectionConflict(problem.text, MergeConflict::Kind::Fault);
    }

    const LandscapeFile& base_;
    const LandscapeFile& ours_;
    const LandscapeFile& theirs_;
    MergeSide side_;
    SquareRecords b_, o_, t_;
    std::unique_ptr<BlockRecord[]> merged_;  // by square
    // Whether the square is in the merged map; set by mergeSquare and read by every later step.
    bool present_[kMaxBlocks] = {};
    // The 1-based record each square names in the merged image, 0 for an absent square; filled by
    // assignRecords.
    int map_[kMaxBlocks] = {};
    std::vector<uint8_t> heightConflict_;  // by square and cell
    // The merged block records, with record n at index n-1.
    std::vector<BlockRecord> records_;
    // Section bytes set by mergeSections and appended by buildImage.
    Bytes headerBytes_, largeRecords_, materials_, images_, bandOffsets_, secondMap_, extra_;
    MergeOutcome outcome_;
};

}  // namespace

MergeOutcome mergeLandscapes(const LandscapeFile& base, const LandscapeFile& ours, const LandscapeFile& theirs,
                             MergeSide side)
{
    assert(base.isLoaded() && ours.isLoaded() && theirs.isLoaded());
    // A Merger is built for each call and run once.
    return Merger(base, ours, theirs, side).run();
}
