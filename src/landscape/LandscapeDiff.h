// What differs between two versions of a landscape, square by square: squares added and
// removed, heights and materials changed, records split or merged, and the other sections.
#pragma once

#include "landscape/Records.h"

#include <cstdint>
#include <string>
#include <vector>

class LandscapeFile;

// How the squares that share a square's record changed between the versions.
enum class SharingChange {
    None,        // the same record, shared by the same squares
    Renumbered,  // the same squares share it, under another number
    Split,       // fewer squares share it: some were given records of their own
    Merged,      // more squares share it
    Regrouped,   // some left and others joined
};

struct SquareDiff {
    enum class Kind { Changed, Added, Removed };
    Kind kind = Kind::Changed;
    int column = 0;
    int row = 0;
    int heightsChanged = 0;    // samples whose height differs
    int largestRise = 0;       // the largest height change upwards, 0 when none rose
    int largestFall = 0;       // the largest height change downwards, as a positive number
    int materialsChanged = 0;  // cells whose material differs
    int attributesChanged = 0; // cells whose attribute word differs in other bits only
    bool extrasChanged = false;  // the record's bytes that no part of the editor reads
    SharingChange sharing = SharingChange::None;
    int recordBefore = 0;      // 1-based; 0 for an added square
    int recordAfter = 0;       // 1-based; 0 for a removed square
    int sharedBefore = 0;      // squares naming the record, the square itself included
    int sharedAfter = 0;

    int largestChange() const { return largestRise > largestFall ? largestRise : largestFall; }
};

// A change outside the squares: "materials", "source images", "band offsets", "large records",
// "header bytes", "second trailing map", "bytes after the second trailing map", "block records
// no square names".
struct SectionDiff {
    std::string section;
    std::string change;  // such as "material 3 changed" or "7 records before, 8 after"
};

struct LandscapeDiff {
    bool identical = true;  // the files hold the same bytes
    std::vector<SquareDiff> squares;    // in build order: column by column, each from row 0
    std::vector<SectionDiff> sections;  // in file order
};

// Compares two loaded landscapes. Every byte in which the files differ is reported somewhere:
// `identical` is false exactly when `squares` or `sections` is not empty.
LandscapeDiff diffLandscapes(const LandscapeFile& before, const LandscapeFile& after);

// The changes of one map sample of a square, for pictures of a diff.
struct SampleDiff {
    int heightChange = 0;     // after minus before
    bool materialChanged = false;
};

// The 289 samples of the square at (column, row), cell k at k; everything 0 when the square
// is missing in either version.
std::vector<SampleDiff> squareSampleDiffs(const LandscapeFile& before, const LandscapeFile& after, int column,
                                          int row);

// One line per change, as the diff command prints it ("square 4,5: 37 heights changed
// (largest +12), 5 materials"), and a last line that counts them.
std::vector<std::string> describeDiff(const LandscapeDiff& diff);

// A text of the landscape for line-by-line tools such as git: one line per square with a
// digest of its cells, its height span and its materials, then the other sections. The same
// ground gives the same text, whatever records hold it.
std::string landscapeText(const LandscapeFile& file);
