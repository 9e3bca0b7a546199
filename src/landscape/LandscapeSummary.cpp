/*
 * Computes report figures from a loaded landscape by walking its block map. summarise counts the
 * squares in use, their extent and how often each record is named, then reads the cells of each
 * named record once for the height range. seamMismatches compares the shared edge heights of every
 * block with its right and lower neighbours. Both functions only read the file and require it to
 * be loaded.
 */
#include "landscape/LandscapeSummary.h"

#include "landscape/LandscapeFile.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace {

// The map is stored row by row: row c, column a.
int entryAt(const LandscapeFile& file, int a, int c) { return file.header->blockMap[kMapSide * c + a]; }

const CellRecord& cellOf(const LandscapeFile& file, int entry, int i, int j)
{
    // entry counts from 1, so callers skip empty squares (entry 0) before calling this. The cell
    // index is i + kCellsPerSide * j.
    return file.blockRecords[entry - 1].cells[i + kCellsPerSide * j];
}

}  // namespace

LandscapeSummary summarise(const LandscapeFile& file)
{
    assert(file.isLoaded());
    LandscapeSummary s;
    s.blockRecords = file.blockRecordCount();
    s.materials = file.header->materialCount;
    s.textures = file.header->textureCount;
    s.largeRecords = file.header->largeRecordCount;
    s.fileSize = file.bufferSize;

    // Counts the squares naming each map entry. Slot 0 stays unused because empty squares are
    // skipped.
    int uses[256] = {};
    for (int c = 0; c < kMapSide; ++c)
        for (int a = 0; a < kMapSide; ++a) {
            const int entry = entryAt(file, a, c);
            if (entry == 0)
                continue;
            ++uses[entry];
            ++s.squaresInUse;
            // The first-column and first-row values start at -1, so the first square sets them and
            // later squares take the minimum. The last values start at -1 and only grow.
            s.firstColumn = s.firstColumn < 0 ? a : std::min(s.firstColumn, a);
            s.lastColumn = std::max(s.lastColumn, a);
            s.firstRow = s.firstRow < 0 ? c : std::min(s.firstRow, c);
            s.lastRow = std::max(s.lastRow, c);
        }
    // Each named record is visited once here, however many squares share it.
    for (int record = 1; record < 256; ++record) {
        if (uses[record] == 0)
            continue;
        ++s.recordsInUse;
        // Every square of a shared record is counted, so two squares sharing one record add 2.
        if (uses[record] > 1)
            s.squaresSharing += uses[record];
        for (const CellRecord& cell : file.blockRecords[record - 1].cells) {
            // -1 marks the lowest height as not yet seen. Heights are non-negative, so the highest
            // height can start at -1 safely.
            s.lowestHeight = s.lowestHeight < 0 ? cell.height : std::min<int>(s.lowestHeight, cell.height);
            s.highestHeight = std::max<int>(s.highestHeight, cell.height);
        }
    }
    return s;
}

std::vector<SeamMismatch> seamMismatches(const LandscapeFile& file)
{
    assert(file.isLoaded());
    std::vector<SeamMismatch> seams;
    for (int c = 0; c < kMapSide; ++c)
        for (int a = 0; a < kMapSide; ++a) {
            const int entry = entryAt(file, a, c);
            if (entry == 0)
                continue;
            // Column 16 against the next column's column 0, row 16 against the next row's row 0.
            for (const bool alongRow : {true, false}) {
                // The neighbour is the next column for alongRow, otherwise the next row. Only
                // these two directions are checked, so each seam is seen once, from its upper-left
                // block.
                const int na = alongRow ? a + 1 : a, nc = alongRow ? c : c + 1;
                // A block at the map's edge or next to an empty square has no seam on that side.
                if (na >= kMapSide || nc >= kMapSide || entryAt(file, na, nc) == 0)
                    continue;
                SeamMismatch seam{a, c, alongRow, 0, 0};
                for (int n = 0; n < kCellsPerSide; ++n) {
                    // Across a column seam, cell (16, n) of this block meets cell (0, n) of its
                    // right neighbour. Across a row seam, cell (n, 16) meets cell (n, 0) of the
                    // block below.
                    const int own = alongRow ? cellOf(file, entry, 16, n).height : cellOf(file, entry, n, 16).height;
                    const int other = alongRow ? cellOf(file, entryAt(file, na, nc), 0, n).height
                                               : cellOf(file, entryAt(file, na, nc), n, 0).height;
                    if (own != other) {
                        ++seam.differing;
                        // For example, shared heights of 120 and 117 give a step of 3.
                        seam.largestStep = std::max(seam.largestStep, std::abs(own - other));
                    }
                }
                // Only seams with at least one differing height are reported.
                if (seam.differing > 0)
                    seams.push_back(seam);
            }
        }
    return seams;
}
