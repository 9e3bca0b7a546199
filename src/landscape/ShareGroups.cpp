/*
 * Counts, from the file's block map, how many squares name each record, and numbers the records
 * named more than once as share groups. seamsBesideSharedRecords then keeps only the seam
 * mismatches touching such a record.
 */
#include "landscape/ShareGroups.h"

#include "landscape/LandscapeFile.h"

#include <cassert>

ShareGroups shareGroups(const LandscapeFile& file)
{
    assert(file.isLoaded());
    ShareGroups groups;
    groups.recordsHeld = file.blockRecordCount();
    const uint8_t* map = file.header->blockMap;
    for (int square = 0; square < kMaxBlocks; ++square)
        ++groups.squaresNaming[map[square]];
    // Entry 0 means no block; zeroing its count gives those squares group size 0, so they never
    // form a group however many there are.
    groups.squaresNaming[0] = 0;

    int groupOfRecord[kMaxBlockRecords + 1];
    for (int& group : groupOfRecord)
        group = -1;
    for (int column = 0; column < kMapSide; ++column)
        for (int row = 0; row < kMapSide; ++row) {
            const int square = squareIndex(column, row);
            const int record = map[square];
            const int size = groups.squaresNaming[record];
            groups.record[square] = record;
            groups.groupSize[square] = size;
            groups.sharedGroup[square] = -1;
            if (size > 1) {
                // A group number is given at a record's first square in this column-then-row walk:
                // if record 7 comes first, then record 3, they get 0 and 1.
                if (groupOfRecord[record] < 0)
                    groupOfRecord[record] = groups.sharedRecords++;
                groups.sharedGroup[square] = groupOfRecord[record];
                ++groups.sharingSquares;
            }
        }
    for (int record = 1; record <= kMaxBlockRecords; ++record)
        groups.recordsInUse += groups.squaresNaming[record] > 0 ? 1 : 0;
    return groups;
}

std::vector<SharedSeam> seamsBesideSharedRecords(const LandscapeFile& file)
{
    const ShareGroups groups = shareGroups(file);
    std::vector<SharedSeam> seams;
    for (const SeamMismatch& seam : seamMismatches(file)) {
        const int own = squareIndex(seam.column, seam.row);
        // The neighbour across the seam: one column on when alongRow, else one row on.
        const int other = seam.alongRow ? squareIndex(seam.column + 1, seam.row) : squareIndex(seam.column, seam.row + 1);
        if (groups.groupSize[own] < 2 && groups.groupSize[other] < 2)
            continue;
        seams.push_back({seam, groups.record[own], groups.groupSize[own], groups.record[other], groups.groupSize[other]});
    }
    return seams;
}
