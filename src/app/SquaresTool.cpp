#include "app/SquaresTool.h"

#include "app/EditorState.h"
#include "app/FileNames.h"
#include "app/LoopHost.h"
#include "app/NewLayout.h"
#include "app/ProgramName.h"
#include "app/RecordBudget.h"
#include "app/Strokes.h"
#include "landscape/CellHeights.h"
#include "landscape/Compaction.h"

#include <algorithm>
#include <cmath>

namespace {

std::string squareName(const MapSquare& square)
{
    return std::to_string(square.column) + "," + std::to_string(square.row);
}

bool sameSquare(const std::optional<MapSquare>& a, const MapSquare& b)
{
    return a && a->column == b.column && a->row == b.row;
}

// How a new square is filled: inside at the height picked from the ground (Alt+click) or the
// mean of the edges it continues; the material in use when Shift was held at the press, else
// the commonest of those edges.
SquareFill fillOf(const EditorState& state)
{
    SquareFill fill;
    if (state.tools.pickedHeight)
        fill.height = std::clamp(int(std::lround(*state.tools.pickedHeight)), 0, kHighestHeight);
    const int materials = state.landscape.file.header->materialCount;
    if (state.squares.withMaterial && (materials <= 0 || state.tools.material < materials))
        fill.material = state.tools.material;
    return fill;
}

// "Taking square 4,5 off leaves square 6,7 with no square beside it." for up to three squares.
std::string lonelyText(const MapSquare& square, const std::vector<MapSquare>& alone)
{
    std::string names;
    const std::size_t shown = std::min<std::size_t>(alone.size(), 3);
    for (std::size_t n = 0; n < shown; ++n)
        names += (n == 0 ? "" : n + 1 == shown && alone.size() == shown ? " and " : ", ") + squareName(alone[n]);
    if (alone.size() > shown)
        names += " and " + std::to_string(alone.size() - shown) + " more";
    return "Taking square " + squareName(square) + " off leaves " + (alone.size() == 1 ? "square " : "squares ") +
           names + " with no square beside " + (alone.size() == 1 ? "it" : "them") +
           ".\n\nTake it off? (Asked once while the button is held.)";
}

}  // namespace

bool changeSquareInEditor(EditorState& state, const MapSquare& square, SquareAction action)
{
    SquaresDraft& draft = state.squares;
    Landscape& landscape = state.landscape;
    if (action == SquareAction::Remove && landscape.geometry.blockCount <= 1) {
        state.readouts.post("The last square stays: a landscape keeps at least one block");
        return false;
    }
    if (action == SquareAction::Remove && !draft.lonelyAllowed && landscape.geometry.blockCount > 1 &&
        !squaresLeftAlone(landscape.file, {square}).empty()) {
        // Asked after the frame, once a press; a No leaves such squares alone until the release.
        if (!draft.lonelyAsked)
            draft.askLonely = square;
        return false;
    }
    // A brush stroke still open (the tool was switched with the button held) ends first: its
    // copies name blocks by the indices the new map changes.
    if (state.stroke.active)
        endStroke(state);
    // The entry is labelled by the action under way.
    draft.pressAction = action;
    if (!state.history.strokeActive())
        beginStroke(state);
    const LayoutBefore before = layoutBefore(state);
    const SquareEditResult result =
        changeSquare(landscape, square, action, fillOf(state), fileDisplayName(state.fileName), &state.history);
    if (!result.applied) {
        if (result.outOfRecords)
            draft.askBudget = square;
        else
            state.readouts.post(result.refusal);
        return false;
    }
    followNewLayout(state, before);
    draft.target = SquareTarget{};
    return true;
}

void runSquaresTool(EditorState& state)
{
    SquaresDraft& draft = state.squares;
    const PointerInput& pointer = state.pointer;
    const bool open = !state.menu.open() && !pointerOnReadouts(state.readouts, pointer);
    draft.target = open ? squareUnderCursor(state.landscape, state.pick, state.pickRay) : SquareTarget{};
    const bool down = open && pointer.leftButton && !pointer.ctrl && !pointer.rightButton;
    const bool pressed = down && !draft.buttonWasDown;
    draft.buttonWasDown = pointer.leftButton;
    if (!pointer.leftButton || state.menu.open()) {
        // The press is over: its changes are one step to undo.
        if (state.history.strokeActive())
            endStroke(state);
        draft.pressAction = SquareAction::None;
        draft.last.reset();
        draft.lastCursor.reset();
        return;
    }
    if (pressed) {
        draft.pressAction = draft.target.action;
        draft.withMaterial = pointer.shift;
        draft.last.reset();
        draft.lastCursor.reset();
        draft.lonelyAsked = draft.lonelyAllowed = false;
        if (draft.pressAction == SquareAction::None && state.landscape.file.isLoaded())
            state.readouts.post("Squares are added next to the landscape; a click on a square takes it off");
    }
    const SquareTarget& target = draft.target;
    const bool cursorStill =
        draft.lastCursor && draft.lastCursor->x == pointer.cursor.x && draft.lastCursor->y == pointer.cursor.y;
    if (!down || draft.pressAction == SquareAction::None || target.action != draft.pressAction ||
        sameSquare(draft.last, target.square) || cursorStill)
        return;
    draft.last = target.square;
    draft.lastCursor = pointer.cursor;
    // With mirrored editing the same change is made at the square's mirror images, in the same
    // step, where it would be made by a click there; the mirror lines are those before the change.
    const MirrorExtent extent = mirrorExtent(state.landscape.geometry);
    const SquareTarget made = target;
    if (!changeSquareInEditor(state, made.square, made.action))
        return;
    for (const MapSquare& image : mirroredSquares(state.mirror.mode, extent, made.square))
        if (squareAction(state.landscape.geometry, image) == made.action)
            changeSquareInEditor(state, image, made.action);
}

void askAboutSquares(EditorState& state, LoopHost& host)
{
    SquaresDraft& draft = state.squares;
    if (draft.askLonely) {
        const MapSquare square = *draft.askLonely;
        draft.askLonely.reset();
        draft.lonelyAsked = true;
        const std::vector<MapSquare> alone = squaresLeftAlone(state.landscape.file, {square});
        if (host.canAsk() && host.askYesNo(kProgramName, lonelyText(square, alone))) {
            draft.lonelyAllowed = true;
            changeSquareInEditor(state, square, SquareAction::Remove);
            // A box takes the button's release: a press that is over is one step on its own.
            if (!state.pointer.leftButton)
                endStroke(state);
        }
    }
    if (draft.askBudget) {
        const MapSquare square = *draft.askBudget;
        draft.askBudget.reset();
        // What the press made so far stays one step; compaction would clear it anyway.
        endStroke(state);
        const std::string refusal = quotedFileName(state.fileName.empty() ? "landscape" : state.fileName) +
                                    " holds " + std::to_string(state.landscape.file.blockRecordCount()) + " of the " +
                                    std::to_string(kMaxBlockRecords) +
                                    " block records a map can name: the new square at " + squareName(square) +
                                    " needs one of its own and none is left.";
        const int freed = planLandscapeCompaction(state.landscape).freed();
        if (freed <= 0 || !host.canAsk()) {
            state.readouts.post(refusal);
            return;
        }
        BudgetQuestion question;
        question.text = refusal + "\nCompact merges the records that hold the same ground and frees " +
                        std::to_string(freed) + (freed == 1 ? " record" : " records") +
                        "; the undo history is cleared.";
        question.buttons = {"Compact", "Cancel"};
        question.choices = {BudgetChoice::Compact, BudgetChoice::Cancel};
        if (askRecordBudget(state, host, question) == BudgetChoice::Compact) {
            draft.pressAction = SquareAction::Add;
            if (changeSquareInEditor(state, square, SquareAction::Add) && !state.pointer.leftButton)
                endStroke(state);
        }
    }
}
