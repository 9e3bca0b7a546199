/*
 * Reads the merge conflict list kept beside a landscape file, lets the user settle the conflicts
 * of the square under the cursor by taking one side, and gives marks saying which side each
 * conflicting sample or cell now holds. openConflictList fills state.conflicts, which
 * takeSideAtCursor and conflictMarks then only read. A height conflict reaches every block copy of
 * its map sample, an attribute conflict only the square's own block. Taking a side is one undoable
 * stroke, heights before cells.
 */
#include "app/MergeConflicts.h"

#include "app/EditorState.h"
#include "app/FileNames.h"
#include "app/Strokes.h"
#include "landscape/ConflictList.h"
#include "landscape/CellHeights.h"
#include "landscape/InputFile.h"
#include "landscape/SafeWrite.h"
#include "landscape/SampleHolders.h"
#include "tools/BrushEdit.h"
#include "tools/GroundUnderCursor.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace {

// A list for the whole map is tens of megabytes; more is not one the merge wrote.
constexpr std::size_t kLargestList = std::size_t(256) << 20;

// Column 3, row 7 gives "3,7", the square's name in every notice.
std::string squareName(int column, int row) { return std::to_string(column) + "," + std::to_string(row); }

std::string counted(std::size_t count, const char* one, const char* many)
{
    // A count of 1 takes the singular, any other count, 0 included, the plural: "1 square", "0
    // squares".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Calls visit(block, vertex) for every block copy of the conflict's map sample.
template <typename Visit>
void forEachCopy(const SquareBlocks& squares, const MergeConflict& conflict, Visit visit)
{
    // The cell index is split row-major into a column (cell % kCellsPerSide) and a row (cell /
    // kCellsPerSide), offset by the square's position scaled by kSquaresPerSide, giving map sample
    // coordinates.
    squares.forEachHolder(kSquaresPerSide * conflict.column + conflict.cell % kCellsPerSide,
                          kSquaresPerSide * conflict.row + conflict.cell / kCellsPerSide, visit);
}

}  // namespace

void openConflictList(EditorState& state, const std::string& landscapePath)
{
    ConflictState& conflicts = state.conflicts;
    // Cleared first, so a missing or unreadable list leaves no conflicts from the previous
    // landscape.
    conflicts = ConflictState{};
    const std::string path = landscapePath + ".conflicts";
    // No list is the usual case and posts nothing.
    if (pathEntry(path).kind == PathEntry::Kind::Missing)
        return;
    std::vector<uint8_t> bytes;
    std::string error;
    std::vector<MergeConflict> listed;
    // A read or parse failure posts its error and leaves the conflicts empty.
    if (!readWholeFile(path, bytes, error, kLargestList) ||
        !parseConflictList(std::string(bytes.begin(), bytes.end()), path, listed, error)) {
        state.readouts.post("Merge conflicts not shown: " + error);
        return;
    }
    // The set counts distinct squares, so three conflicts in two squares report two squares.
    std::set<std::pair<int, int>> squares;
    for (const MergeConflict& conflict : listed) {
        if (conflict.kind == MergeConflict::Kind::Height)
            conflicts.heights.push_back(conflict);
        else if (conflict.kind == MergeConflict::Kind::Attributes)
            conflicts.attributes.push_back(conflict);
        else
            ++conflicts.others;
        // Conflicts of other kinds are only counted; they neither appear in the totals nor can be
        // taken.
        if (conflict.kind == MergeConflict::Kind::Height || conflict.kind == MergeConflict::Kind::Attributes)
            squares.insert({conflict.column, conflict.row});
    }
    conflicts.listPath = path;
    std::string notice = counted(conflicts.heights.size() + conflicts.attributes.size(), "merge conflict",
                                 "merge conflicts") +
                         " at " + counted(squares.size(), "square", "squares") + " (" + fileDisplayName(path) +
                         "): N takes theirs at the square under the cursor, Shift+N ours";
    if (conflicts.others > 0)
        notice += "; " + counted(std::size_t(conflicts.others), "other is", "others are") + " in the list";
    state.readouts.post(notice);
}

void takeSideAtCursor(EditorState& state, MergeSide side)
{
    const bool theirs = side == MergeSide::Theirs;
    const std::string sideName = theirs ? "theirs" : "ours";
    const ConflictState& conflicts = state.conflicts;
    if (conflicts.heights.empty() && conflicts.attributes.empty()) {
        state.readouts.post("No merge conflicts to choose between");
        return;
    }
    Landscape& landscape = state.landscape;
    BlockGeometry& geometry = landscape.geometry;
    const GroundPoint ground = groundUnderCursor(geometry, state.pick);
    if (!ground.onLandscape) {
        state.readouts.post("Point at a square with merge conflicts to take " + sideName + " there");
        return;
    }
    const std::string square = squareName(ground.blockColumn, ground.blockRow);
    const auto atSquare = [&ground](const MergeConflict& c) {
        return c.column == ground.blockColumn && c.row == ground.blockRow;
    };

    // Each block copy of each conflicting sample of the square once, at that side's height.
    const SquareBlocks squares(geometry);
    std::vector<HeightWrite> heights;
    std::set<std::pair<int, int>> written;
    std::size_t chosen = 0;
    for (const MergeConflict& conflict : conflicts.heights) {
        if (!atSquare(conflict))
            continue;
        ++chosen;
        // The side's height is capped at kHighestHeight.
        const int value = std::min(theirs ? conflict.theirs : conflict.ours, kHighestHeight);
        forEachCopy(squares, conflict, [&](int block, int vertex) {
            // The set writes a block copy reached by two conflicts once, and copies already at
            // that height are skipped.
            if (written.insert({block, vertex}).second && geometry.vertexPositions[block][vertex].y != float(value))
                heights.push_back({block, vertex, float(value)});
        });
    }
    // The square's own cells take that side's fields where the sides differed.
    std::vector<CellWrite> words;
    // Negative when the square has no block; its attribute conflicts are then skipped and not
    // counted.
    const int block = squares.at(ground.blockColumn, ground.blockRow);
    for (const MergeConflict& conflict : conflicts.attributes) {
        if (!atSquare(conflict) || block < 0)
            continue;
        ++chosen;
        const uint16_t bits = conflictingBits(conflict);
        const uint16_t now = recordOfBlock(landscape.file, geometry, block).cells[conflict.cell].attributes;
        // Only the conflicting bits take the side's value: now 1010, bits 0110, side 0100 gives
        // 1000 | 0100 = 1100.
        const uint16_t word = uint16_t((now & ~bits) | ((theirs ? conflict.theirs : conflict.ours) & bits));
        if (word != now)
            words.push_back({block, conflict.cell, word});
    }
    // chosen counts conflicts found at the square even when nothing changes, which tells "no
    // conflict" apart from "already holds".
    if (chosen == 0) {
        state.readouts.post("Square " + square + " has no merge conflict");
        return;
    }
    if (heights.empty() && words.empty()) {
        state.readouts.post("Square " + square + " holds " + sideName + " already");
        return;
    }
    // The open stroke ends first so these writes do not join it; the second endStroke closes this
    // one.
    endStroke(state);
    state.history.beginStroke(landscape.file, geometry, "Take " + sideName + " at square " + square);
    bool refused = false;
    if (!heights.empty()) {
        EditResult& result = state.lastEdit;
        result.clear();
        result.kind = EditKind::Heights;
        refused = !applyHeightWrites(landscape, heights, state.tools.linkedEditing, &state.history, result);
        state.renderCache.followEdit(landscape, state.tools.material, result);
    }
    // Once the heights are refused, the cells are not tried.
    if (!words.empty() && !refused) {
        // Cell writes report into a result of their own rather than state.lastEdit, which holds
        // the height result.
        const auto result = std::make_unique<EditResult>();
        result->kind = EditKind::Cells;
        // Linked editing writes every square sharing the block record; split gives this square a
        // record of its own, which the map may have no room to name.
        const SharedSquares shared = state.tools.linkedEditing ? SharedSquares::Link : SharedSquares::Split;
        refused = applyCellWrites(landscape, words, shared, &state.history, *result).reason !=
                  GroupRefusal::Reason::None;
        state.renderCache.followEdit(landscape, state.tools.material, *result);
    }
    endStroke(state);
    if (refused)
        state.readouts.post("Square " + square + " shares its block record and the map can name no more; " +
                            "linked editing (K) takes " + sideName + " in every square of the record");
    else
        state.readouts.post("Square " + square + ": " + counted(chosen, "conflict takes ", "conflicts take ") +
                            sideName);
}

std::vector<ConflictMark> conflictMarks(const EditorState& state)
{
    std::vector<ConflictMark> marks;
    const ConflictState& conflicts = state.conflicts;
    if (conflicts.heights.empty() && conflicts.attributes.empty())
        return marks;
    const BlockGeometry& geometry = state.landscape.geometry;
    const SquareBlocks squares(geometry);
    // Ours is tested first, so a value equal to both sides reads as ours.
    const auto holds = [](int now, int ours, int theirs) {
        return now == ours ? ConflictMark::Holds::Ours
                           : now == theirs ? ConflictMark::Holds::Theirs : ConflictMark::Holds::Neither;
    };
    for (const MergeConflict& conflict : conflicts.heights)
        forEachCopy(squares, conflict, [&](int block, int vertex) {
            // The stored float height is truncated to compare with the listed integers.
            const int height = int(geometry.vertexPositions[block][vertex].y);
            marks.push_back({block, vertex, holds(height, conflict.ours, conflict.theirs)});
        });
    for (const MergeConflict& conflict : conflicts.attributes) {
        const int block = squares.at(conflict.column, conflict.row);
        if (block < 0)
            continue;
        const uint16_t bits = conflictingBits(conflict);
        // Only the bits where the sides differ are compared, both sides masked the same way.
        const int now = recordOfBlock(state.landscape.file, geometry, block).cells[conflict.cell].attributes & bits;
        marks.push_back({block, conflict.cell, holds(now, conflict.ours & bits, conflict.theirs & bits)});
    }
    return marks;
}
