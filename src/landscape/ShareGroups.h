// Which map squares share a block record. A map entry is one byte, so a map names at most 255
// records, and a map of more squares has several squares name one: they form the record's share
// group, and a change to the record shows on every square of the group.
#pragma once

#include "landscape/LandscapeSummary.h"
#include "landscape/Records.h"

#include <vector>

class LandscapeFile;

constexpr int squareIndex(int column, int row) { return kMapSide * row + column; }

struct ShareGroups {
    int recordsHeld = 0;     // block records the file holds: what splits count against kMaxBlockRecords
    int recordsInUse = 0;    // distinct records the map names
    int sharedRecords = 0;   // records that more than one square names
    int sharingSquares = 0;  // squares whose record another square names too
    // Per map square, at squareIndex(column, row):
    int record[kMaxBlocks] = {};     // the record it names (1-based), 0 without a block
    int groupSize[kMaxBlocks] = {};  // squares naming that record (1: one of its own), 0 without a block
    // Number of its share group among the shared records, 0, 1, 2 ... in the order their first
    // squares come column by column; -1 where the square has a record of its own or no block.
    int sharedGroup[kMaxBlocks] = {};
    int squaresNaming[kMaxBlockRecords + 1] = {};  // by record number; [0] unused
};

ShareGroups shareGroups(const LandscapeFile& file);

// A seam (as seamMismatches finds it) beside a square whose record other squares name too: an
// edit of such a record reaches every square of its group, and where a square's neighbour did
// not change with it, their shared edge comes apart.
struct SharedSeam {
    SeamMismatch seam;
    int record = 0;          // of the square at (seam.column, seam.row)
    int groupSize = 0;
    int otherRecord = 0;     // of the square beyond the seam
    int otherGroupSize = 0;
};

// The seams of seamMismatches beside at least one square that shares its record, in its order.
std::vector<SharedSeam> seamsBesideSharedRecords(const LandscapeFile& file);
