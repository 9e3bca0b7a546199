// Figures about a loaded landscape for reports: how its map uses its block records, its
// extent, counts of its other sections, its height range, and the seams where neighbouring
// blocks disagree about their shared heights.
#pragma once

#include <cstdint>
#include <vector>

class LandscapeFile;

struct LandscapeSummary {
    int blockRecords = 0;
    int squaresInUse = 0;         // map squares that name a block record
    int squaresSharing = 0;       // of those, squares whose record another square names too
    int recordsInUse = 0;         // distinct records named by the map
    int firstColumn = -1, lastColumn = -1, firstRow = -1, lastRow = -1;  // -1 without blocks
    int materials = 0;
    int textures = 0;
    int largeRecords = 0;
    int lowestHeight = -1;        // over the cells of the blocks in use; -1 without blocks
    int highestHeight = -1;
    uint64_t fileSize = 0;
};

LandscapeSummary summarise(const LandscapeFile& file);

// A seam between the block at (column, row) and the one at (column + 1, row) (`alongRow`)
// or at (column, row + 1), where `differing` of the 17 shared heights are not equal.
struct SeamMismatch {
    int column = 0;
    int row = 0;
    bool alongRow = true;
    int differing = 0;
    int largestStep = 0;  // the largest difference between the two copies of a height
};

std::vector<SeamMismatch> seamMismatches(const LandscapeFile& file);
