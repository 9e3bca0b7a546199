// The squares tool's state between frames: the square under the cursor and what the press
// under way does, with the questions it leaves for after the frame.
#pragma once

#include "tools/PointerInput.h"
#include "tools/SquareEdit.h"

#include <optional>

struct SquaresDraft {
    SquareTarget target;  // under the cursor in this frame, for the outline
    // What the press under way does: the action at the square where the button went down.
    // Squares the cursor drags over get the same action, where it applies.
    SquareAction pressAction = SquareAction::None;
    bool withMaterial = false;   // Shift was held at the press: new squares take the material in use
    bool buttonWasDown = false;  // the left button was held in the previous frame
    std::optional<MapSquare> last;  // the square the press changed (or was refused) last
    // Where the cursor was then: a change can move the ground or (in the overview) the view
    // under a still cursor, which must not go on to the next square by itself.
    std::optional<CursorPoint> lastCursor;
    // Whether taking a square off may leave another with no square beside it: asked once per
    // press, after the frame that first met such a square.
    bool lonelyAsked = false;
    bool lonelyAllowed = false;
    std::optional<MapSquare> askLonely;  // a removal waiting for that question
    std::optional<MapSquare> askBudget;  // an addition refused for want of a block record
};

// The label of a press's history entry: "Add squares" or "Take squares off".
inline const char* squaresStrokeLabel(SquareAction action)
{
    return action == SquareAction::Remove ? "Take squares off" : "Add squares";
}
