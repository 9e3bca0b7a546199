// Whole-map rewrites of the block records (importing heights, applying material rules): every
// map square asks for the 289 values its record should hold. Squares that name one record
// and ask for the same values keep sharing it; those that ask for different values are
// refused, or given records of their own when splitting is allowed.
#pragma once

#include "landscape/Records.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class LandscapeFile;

// Squares that name one record and ask for the same values.
struct SquareGroup {
    std::vector<uint16_t> values;              // kCellsPerBlock, cell k = i + 17 j
    std::vector<std::pair<int, int>> squares;  // (column a, row c), in build order
    int record = 0;                            // 1-based record that will hold the values
};

// Every record's groups, by the record the squares name now; a record's first group is that
// of its first square in build order (map column by column).
using RecordGroups = std::map<int, std::vector<SquareGroup>>;

// Why the groups cannot be given records.
struct GroupRefusal {
    enum class Reason { None, Differ, TooManyRecords };
    Reason reason = Reason::None;
    int record = 0;                        // Differ: the record two squares share
    std::pair<int, int> firstSquare;       // Differ: the first square of its first two groups
    std::pair<int, int> secondSquare;
    int recordsNeeded = 0;                 // TooManyRecords: what splitting would need
    int recordsBefore = 0;                 // TooManyRecords: what the file has

    // "squares (column 0, row 0) and (column 2, row 0) share block record 1", or "giving every
    // differing square a record of its own needs 256 block records, but a block map can name
    // at most 255".
    std::string describe() const;

    // The refusal of a command that reads `name`: "NAME: squares ... share block record 1 but
    // WHAT (give --split to give them records of their own)", or the record count's.
    std::string commandMessage(const std::string& name, const std::string& what) const;
};

// A rectangle of map squares: columns column .. column + width - 1, rows row .. row + height - 1.
// The default is the whole map.
struct SquareRegion {
    int column = 0;
    int row = 0;
    int width = kMapSide;
    int height = kMapSide;

    bool contains(int a, int c) const { return a >= column && a < column + width && c >= row && c < row + height; }
    bool wholeMap() const { return column == 0 && row == 0 && width == kMapSide && height == kMapSide; }
};

// How a whole-map rewrite treats squares that share a record but ask for different values,
// and which squares it changes.
struct RecordChoice {
    bool split = false;   // give them records of their own
    bool linked = false;  // the record takes the values of its square built last
    SquareRegion region;  // squares outside it keep what their records hold
};

// Groups the squares of the loaded file by the record they name and the values that
// `wanted(a, c, values)` asks for (values arrives with kCellsPerBlock entries).
RecordGroups groupSquares(const LandscapeFile& file,
                          const std::function<void(int a, int c, std::vector<uint16_t>& values)>& wanted);

// Linked rewriting: every record with more than one group keeps one, that of the square of
// `region` built last, and all the record's squares join it. A record none of whose squares
// lies in the region is left as it is.
void linkGroups(RecordGroups& groups, const SquareRegion& region);

// Numbers the groups: a record's first group keeps it, each other group gets a new record
// after the file's last (only with `split`). Refused when a record has two groups and
// splitting is not allowed, or when a record must be added and its number would be above
// 255 (a file that has more records already is used as it is while none is added).
GroupRefusal numberGroups(RecordGroups& groups, int recordCount, bool split);

// A copy of the loaded file's image (as it goes to disk) with the numbered groups in place:
// new records start as copies of the record their squares named, the squares are pointed at
// them, and then `write(group, source, record)` fills each group's record from the record its
// squares named (`source`, as loaded).
std::vector<uint8_t> imageWithGroups(
    const LandscapeFile& file, const RecordGroups& groups,
    const std::function<void(const SquareGroup& group, const BlockRecord& source, BlockRecord& record)>& write);
