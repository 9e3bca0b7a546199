// Three-way merges of landscapes, as a version control system asks for them: what each side
// changed since the common version is taken, sample by sample and cell by cell; places that
// both sides changed differently are conflicts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class LandscapeFile;

// The fields of a cell's attribute word that merge on their own: the material (painting), the
// bits that follow a low height (sculpting), the diagonal, and the rest.
inline constexpr uint16_t kAttributeFields[] = {0x000F, 0x0270, 0x0080, 0xFD00};

// Which side a conflicting place takes. Ours unless the user says otherwise.
enum class MergeSide { Ours, Theirs };

struct MergeConflict {
    enum class Kind {
        Height,      // a sample's height
        Attributes,  // a cell's attribute word
        RecordBytes, // a square's record bytes that no part of the editor reads
        Square,      // one side removed the square, the other changed it
        Section,     // a section outside the squares
        Fault,       // what the sides changed does not fit together (`section` says how)
    };
    Kind kind = Kind::Height;
    int column = -1;  // the square; -1 for a section
    int row = -1;
    int cell = -1;    // cell k = i + 17 j, for Height and Attributes
    // The three values: a height or attribute word, -1 where the version has no such square.
    // For a square: 0 missing, 1 as in the base, 2 changed.
    int base = -1, ours = -1, theirs = -1;
    std::string section;  // for Section: what conflicts, such as "materials"; for Fault: what is wrong
};

struct MergeOutcome {
    std::vector<uint8_t> image;  // the merged landscape as it goes to disk; empty when refused
    std::vector<MergeConflict> conflicts;  // in build order, then the sections
    std::string refusal;                   // why there is no image
    int recordsNeeded = 0;                 // block records the merged map names
    int recordsAdded = 0;                  // records the merge had to add to OURS's
    int samplesFromTheirs = 0;             // heights taken from THEIRS
    int cellsFromTheirs = 0;               // attribute words taken from THEIRS
    int squaresFromTheirs = 0;             // squares THEIRS added or removed
    int sectionsFromTheirs = 0;
};

// Merges THEIRS into OURS over BASE, their common version. Every sample height, every field
// of a cell's attribute word (material, the height bits, the diagonal, the rest) and every
// other section merges on its own: what one side changed is taken, what both changed alike
// is no conflict, what both changed differently is a conflict and takes `side`'s value. A
// square is compared by what it shows, whatever record holds it, so records split or shared
// on either side merge as their squares do. Where squares share a sample along a seam, the
// merged sample takes one value in all of them. Records: OURS's numbering is kept where the
// ground did not change; squares that come out different from the squares they shared with
// get records of their own (squares showing the same ground share one). When the merged map
// needs more records than a block map can name, the outcome is refused with the count.
MergeOutcome mergeLandscapes(const LandscapeFile& base, const LandscapeFile& ours, const LandscapeFile& theirs,
                             MergeSide side);
