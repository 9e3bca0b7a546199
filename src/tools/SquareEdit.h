// Adding and taking off map squares in the editor: the square under the cursor (on the ground,
// or beside it at the level a new block would take there), what a click there would do, and
// the change itself, made as a whole new image of the landscape whose blocks are built again.
#pragma once

#include "landscape/MapSquares.h"
#include "landscape/Vec3.h"
#include "tools/Mirror.h"
#include "tools/Picking.h"

#include <string>
#include <vector>

class EditHistory;
struct Landscape;

enum class SquareAction {
    None,    // off the map, or an empty square away from the landscape
    Add,     // an empty square next to the landscape (or any square of a map without blocks)
    Remove,  // a square with a block
};

struct SquareTarget {
    MapSquare square;
    SquareAction action = SquareAction::None;
    int block = -1;  // the block at the square, for SquareAction::Remove
    // The square's edge once around, on the ground where blocks hold it and elsewhere at the
    // level of the flat inside a new block would take; empty for SquareAction::None.
    std::vector<Vec3> outline;
};

// The square under the cursor: that of the picked block when `pick` hit the ground, else where
// `ray` meets the level of the ground beside the empty square it first reaches there.
SquareTarget squareUnderCursor(const Landscape& landscape, const PickResult& pick, const Ray& ray);

// What a square change did, or why it was refused.
struct SquareEditResult {
    bool applied = false;
    SquaresChange change;  // the counts; its image is let go once it is loaded
    std::string refusal;   // a sentence for the user, when refused
    bool outOfRecords = false;  // refused because the map can name no more block records
};

// Adds a block at `square` (filled as addSquares fills it) or takes the block there off
// (removeSquares). The edited heights go into the image first, as a save writes them; then
// `history` (may be null) keeps the image before the change, the landscape takes the new image
// and its blocks, neighbours, normals and border words are built again: every block index may
// change. On a refusal nothing changes. `name` names the landscape in refusals.
SquareEditResult changeSquare(Landscape& landscape, const MapSquare& square, SquareAction action,
                              const SquareFill& fill, const std::string& name, EditHistory* history);

// What a click at `square` does: takes off the block there, adds one where the square is empty
// and beside the landscape (or the map has no blocks), and nothing elsewhere or off the map.
SquareAction squareAction(const BlockGeometry& geometry, const MapSquare& square);

// The mirror images of `square` under `mode`, across the centre lines of `extent` (taken before
// the change, so that a square added beside the landscape is matched on the far side), leaving
// out images off the map and those that are the square itself or an earlier image.
std::vector<MapSquare> mirroredSquares(MirrorMode mode, const MirrorExtent& extent, const MapSquare& square);
