/*
 * Adds and takes off map squares by working on a copy of the file image split into header bytes,
 * block records, trailing bytes and a widened map. New squares get records built from the cells
 * their neighbours already hold, blended into flat ground. Border words are then settled, and each
 * new record whose bytes match an earlier one is merged into it. Removal drops the records that
 * only the removed squares named. Both renumber later records and shift map entries to match, then
 * rebuild the image through WorkImage::image, which settles border words the way a load does.
 */
#include "landscape/MapSquares.h"

#include "landscape/CellHeights.h"
#include "landscape/LandscapeFile.h"
#include "landscape/NewLandscape.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace {

// Cells over which a new square's held edges blend into its flat inside.
constexpr int kBlendCells = 4;

// The image taken apart: the bytes before the block records (header and large records), the
// records, the bytes after them, and the map with room for entries past 255 while squares are
// being added.
struct WorkImage {
    std::vector<uint8_t> head;
    std::vector<BlockRecord> records;
    std::vector<uint8_t> tail;
    int map[kMaxBlocks] = {};

    explicit WorkImage(const LandscapeFile& file)
    {
        std::vector<uint8_t> bytes;
        file.copyFileBytes(bytes);
        // Block records start right after the header and its large records, and the tail begins
        // after the last block record.
        const std::size_t headSize = kHeaderSize + kLargeRecordSize * std::size_t(file.header->largeRecordCount);
        const std::size_t count = std::size_t(file.blockRecordCount());
        head.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(headSize));
        records.assign(file.blockRecords, file.blockRecords + count);
        tail.assign(bytes.begin() + std::ptrdiff_t(headSize + count * kBlockRecordSize), bytes.end());
        for (int square = 0; square < kMaxBlocks; ++square)
            map[square] = file.header->blockMap[square];
    }

    // Row-major, one entry per square, laid out like the header's blockMap; an entry is a 1-based
    // record number, 0 meaning no block.
    int& entry(int column, int row) { return map[kMapSide * row + column]; }
    int entry(int column, int row) const { return map[kMapSide * row + column]; }
    bool hasBlock(int column, int row) const
    {
        // Squares off the map count as empty, so callers can ask about neighbours past the edge
        // without checking.
        return column >= 0 && column < kMapSide && row >= 0 && row < kMapSide && entry(column, row) != 0;
    }
    int blockCount() const
    {
        return int(std::count_if(std::begin(map), std::end(map), [](int e) { return e != 0; }));
    }

    // The image with its border words settled as a load stitches them. Every entry must be
    // within 1 ... kMaxBlockRecords.
    std::vector<uint8_t> image() const
    {
        std::vector<uint8_t> out(head);
        auto* header = reinterpret_cast<LandscapeHeader*>(out.data());
        // The header stores the record count plus one.
        header->blockCountPlusOne = int32_t(records.size()) + 1;
        for (int square = 0; square < kMaxBlocks; ++square) {
            assert(map[square] >= 0 && map[square] <= kMaxBlockRecords);
            header->blockMap[square] = uint8_t(map[square]);
        }
        const auto* first = reinterpret_cast<const uint8_t*>(records.data());
        out.insert(out.end(), first, first + records.size() * kBlockRecordSize);
        out.insert(out.end(), tail.begin(), tail.end());
        settleBorderWords(out);
        return out;
    }

    // Takes the records back from a settled image of the same layout.
    void takeRecords(const std::vector<uint8_t>& image)
    {
        // Records sit at head.size() in the image that image() builds, and settling leaves their
        // count unchanged.
        std::memcpy(records.data(), image.data() + head.size(), records.size() * kBlockRecordSize);
    }
};

std::string squareName(const MapSquare& square)
{
    return std::to_string(square.column) + "," + std::to_string(square.row);
}

bool onMap(const MapSquare& square)
{
    return square.column >= 0 && square.column < kMapSide && square.row >= 0 && square.row < kMapSide;
}

bool touchesLandscape(const WorkImage& work, const MapSquare& square)
{
    // The eight surrounding squares, diagonals included; the square itself never counts.
    for (int dc = -1; dc <= 1; ++dc)
        for (int da = -1; da <= 1; ++da)
            if ((da != 0 || dc != 0) && work.hasBlock(square.column + da, square.row + dc))
                return true;
    return false;
}

// The cell of the map sample (x, z) in the first block that holds it (lower column, then lower
// row, as the heightmap export chooses), other than the square (a, c); null when none does.
const CellRecord* heldCell(const WorkImage& work, int x, int z, int a, int c)
{
    // A sample on a square boundary belongs to two squares. For example, x = 2 * kSquaresPerSide
    // is cell i = kSquaresPerSide of column 1 and i = 0 of column 2, and the lower one is tried
    // first.
    for (int column = x / kSquaresPerSide - (x % kSquaresPerSide == 0 ? 1 : 0); column <= x / kSquaresPerSide;
         ++column)
        for (int row = z / kSquaresPerSide - (z % kSquaresPerSide == 0 ? 1 : 0); row <= z / kSquaresPerSide;
             ++row) {
            if ((column == a && row == c) || !work.hasBlock(column, row))
                continue;
            const int i = x - kSquaresPerSide * column, j = z - kSquaresPerSide * row;
            if (i > kSquaresPerSide || j > kSquaresPerSide)
                continue;
            // Map entries are 1-based record numbers, so the record index is one less.
            return &work.records[std::size_t(work.entry(column, row) - 1)].cells[i + kCellsPerSide * j];
        }
    return nullptr;
}

// The record of a new block at `square`: held samples copied, the inside blended to flat ground.
BlockRecord newSquareRecord(const WorkImage& work, const MapSquare& square, const SquareFill& fill)
{
    BlockRecord record{};
    const CellRecord* held[kCellsPerBlock] = {};
    long heightSum = 0;
    int heldCount = 0;
    int materials[kMaxMaterials] = {};
    for (int k = 0; k < kCellsPerBlock; ++k) {
        // Squares step kSquaresPerSide samples, so a square's edge cells share samples with its
        // neighbours' edges.
        const int x = kSquaresPerSide * square.column + k % kCellsPerSide;
        const int z = kSquaresPerSide * square.row + k / kCellsPerSide;
        held[k] = heldCell(work, x, z, square.column, square.row);
        if (held[k]) {
            heightSum += held[k]->height;
            ++heldCount;
            ++materials[held[k]->attributes & kMaterialMask];
        }
    }
    int flat = fill.height;
    if (flat < 0)
        flat = heldCount ? int((heightSum + heldCount / 2) / heldCount) : 64;
    flat = std::min(flat, kHighestHeight);
    const int material =
        fill.material >= 0 ? fill.material : int(std::max_element(materials, materials + kMaxMaterials) - materials);

    for (int k = 0; k < kCellsPerBlock; ++k) {
        CellRecord& cell = record.cells[k];
        if (held[k]) {
            cell.height = held[k]->height;
            // Only the material bits are carried over; the low-height bits are worked out again
            // from the copied height.
            cell.attributes = lowHeightBits(uint16_t(held[k]->attributes & kMaterialMask), cell.height);
            continue;
        }
        // The nearest held cell (in whole cells across the block) sets where the blend starts.
        const int i = k % kCellsPerSide, j = k / kCellsPerSide;
        // The distance is counted in whole cells, with diagonals counting as one. It is capped at
        // kBlendCells, so a cell that far from every held cell gets the flat height. On a tie, the
        // first held cell in cell order gives the edge height.
        int nearest = kBlendCells;
        float edge = float(flat);
        for (int h = 0; h < kCellsPerBlock; ++h)
            if (held[h]) {
                const int d = std::max(std::abs(h % kCellsPerSide - i), std::abs(h / kCellsPerSide - j));
                if (d < nearest) {
                    nearest = d;
                    edge = float(held[h]->height);
                }
            }
        const float t = float(nearest) / float(kBlendCells);
        // A smoothstep. nearest = 2 gives t = 0.5 and smooth = 0.5, halfway between edge and flat;
        // nearest = 1 gives 0.15625.
        const float smooth = t * t * (3.0f - 2.0f * t);
        cell.height = storedHeight(std::round(edge + (float(flat) - edge) * smooth));
        cell.attributes = lowHeightBits(uint16_t(material), cell.height);
    }
    return record;
}

bool sameRecordBytes(const BlockRecord& a, const BlockRecord& b)
{
    // Only cells and trailing bytes are compared; recordNumber differs between any two records.
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 &&
           std::memcmp(a.trailing, b.trailing, sizeof a.trailing) == 0;
}

}  // namespace

bool addSquares(const LandscapeFile& file, const std::vector<MapSquare>& squares, const SquareFill& fill,
                const std::string& name, SquaresChange& change, std::string& error)
{
    assert(file.isLoaded());
    WorkImage work(file);
    const std::size_t recordsBefore = work.records.size();
    // Taken before any square is added, so only the first listed square escapes the touching rule.
    // Each later square must touch it or another added square.
    const bool emptyMap = work.blockCount() == 0;
    for (const MapSquare& square : squares) {
        if (!onMap(square)) {
            error = name + ": square " + squareName(square) + " is off the map (columns and rows run 0 ... 31)";
            return false;
        }
        if (work.hasBlock(square.column, square.row)) {
            error = name + ": square " + squareName(square) + " already has a block";
            return false;
        }
        if (!(emptyMap && &square == &squares.front()) && !touchesLandscape(work, square)) {
            error = name + ": square " + squareName(square) +
                    " is not next to the landscape; add the squares between first";
            return false;
        }
        BlockRecord record = newSquareRecord(work, square, fill);
        record.recordNumber = int32_t(work.records.size()) + 1;
        work.records.push_back(record);
        // Writing the entry now lets later squares in the list count this one as a neighbour and
        // copy its edge cells.
        work.entry(square.column, square.row) = record.recordNumber;
    }
    if (work.records.size() > std::size_t(kMaxBlocks)) {
        error = name + ": too many block records";
        return false;
    }

    // Settle the border words with every new square in its own record, then let each new record
    // that came out the same as an earlier one go.
    const std::size_t added = work.records.size() - recordsBefore;
    // Past 255 records the map cannot be written yet; those records are compared unsettled.
    if (work.records.size() <= std::size_t(kMaxBlockRecords))
        work.takeRecords(work.image());
    int shared = 0;
    for (std::size_t n = recordsBefore; n < work.records.size();) {
        const int number = int(n) + 1;
        std::size_t same = 0;
        // Finds the earliest record with equal bytes, which may itself be a new one added earlier
        // in this call.
        while (same < n && !sameRecordBytes(work.records[same], work.records[n]))
            ++same;
        if (same == n) {
            ++n;
            continue;
        }
        // Square n names record `same` instead; the records after it move down one place.
        work.records.erase(work.records.begin() + std::ptrdiff_t(n));
        for (std::size_t later = n; later < work.records.size(); ++later)
            work.records[later].recordNumber = int32_t(later) + 1;
        for (int& entry : work.map)
            entry = entry == number ? int(same) + 1 : entry > number ? entry - 1 : entry;
        ++shared;
    }
    // Checked after sharing, since merged records can bring the count back within what the map can
    // name.
    if (work.records.size() > std::size_t(kMaxBlockRecords)) {
        const int needed = int(work.records.size()) - kMaxBlockRecords;
        error = name + ": the new squares need " + std::to_string(needed) + " block record" +
                (needed == 1 ? "" : "s") + " more than a map can name (" + std::to_string(kMaxBlockRecords) +
                "); tellurix compact may free some";
        return false;
    }
    // change is written only here, so every refusal above leaves it as it was.
    change.image = work.image();
    change.squaresAdded = int(added);
    change.recordsShared = shared;
    change.recordsAdded = int(added) - shared;
    return true;
}

bool removeSquares(const LandscapeFile& file, const std::vector<MapSquare>& squares, const std::string& name,
                   SquaresChange& change, std::string& error)
{
    assert(file.isLoaded());
    WorkImage work(file);
    // Marks the records some square named before removal. Only those can be dropped, so records no
    // square named at all stay in the image.
    std::vector<bool> namedBefore(work.records.size() + 1, false);
    for (const int entry : work.map)
        namedBefore[std::size_t(entry)] = entry != 0;
    int removed = 0;
    for (const MapSquare& square : squares) {
        if (!onMap(square)) {
            error = name + ": square " + squareName(square) + " is off the map (columns and rows run 0 ... 31)";
            return false;
        }
        if (!work.hasBlock(square.column, square.row))
            continue;  // listed twice, or already empty: the result is the same
        work.entry(square.column, square.row) = 0;
        ++removed;
    }
    if (removed == 0) {
        error = name + ": none of the squares has a block";
        return false;
    }
    if (work.blockCount() == 0) {
        error = name + ": taking these squares off would leave no block; a landscape keeps at least one";
        return false;
    }

    // A record still named by any remaining square is kept, even if one of the removed squares
    // named it too.
    std::vector<bool> named(work.records.size() + 1, false);
    for (const int entry : work.map)
        named[std::size_t(entry)] = entry != 0;
    int dropped = 0;
    // Highest number first, so erasing a record never shifts a number still to be visited.
    for (int number = int(work.records.size()); number >= 1; --number) {
        if (!namedBefore[std::size_t(number)] || named[std::size_t(number)])
            continue;
        work.records.erase(work.records.begin() + (number - 1));
        for (std::size_t later = std::size_t(number) - 1; later < work.records.size(); ++later)
            work.records[later].recordNumber = int32_t(later) + 1;
        for (int& entry : work.map)
            entry = entry > number ? entry - 1 : entry;
        ++dropped;
    }
    change.image = work.image();
    change.squaresRemoved = removed;
    change.recordsDropped = dropped;
    return true;
}

std::vector<MapSquare> squaresOutside(const LandscapeFile& file, int column, int row, int width, int height)
{
    std::vector<MapSquare> outside;
    // Goes column by column, and within a column from row 0 up; blockMap is indexed kMapSide * row
    // + column.
    for (int a = 0; a < kMapSide; ++a)
        for (int c = 0; c < kMapSide; ++c)
            if (file.header->blockMap[kMapSide * c + a] != 0 &&
                (a < column || a >= column + width || c < row || c >= row + height))
                outside.push_back({a, c});
    return outside;
}

std::vector<MapSquare> squaresLeftAlone(const LandscapeFile& file, const std::vector<MapSquare>& removed)
{
    WorkImage work(file);
    for (const MapSquare& square : removed)
        if (onMap(square))
            work.entry(square.column, square.row) = 0;
    std::vector<MapSquare> alone;
    // With one block or none left there is no neighbour to keep, so no square is reported.
    if (work.blockCount() <= 1)
        return alone;
    for (int a = 0; a < kMapSide; ++a)
        for (int c = 0; c < kMapSide; ++c)
            if (work.hasBlock(a, c) && !touchesLandscape(work, {a, c}))
                alone.push_back({a, c});
    return alone;
}
