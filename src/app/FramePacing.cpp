/*
 * Decides whether the main loop must draw another frame and, when none is wanted, how long it may
 * sleep. frameWanted checks, in turn, pointer buttons and wheel, strokes, menu motion, held
 * repeating keys, cursor motion, the notice timers and the status line against what was last
 * drawn. restMilliseconds turns the time until the next notice change into a sleep bounded by
 * kLongestRestMilliseconds.
 */
#include "app/FramePacing.h"

#include "app/EditorState.h"
#include "app/KeyTable.h"

#include <algorithm>
#include <cmath>

namespace {

bool menuMoves(const MenuState& menu)
{
    // An open chooser turns its item all the time.
    return menu.chooserOpen() || menu.chooserStep != 0 || menu.menuSpinSettling || menu.menuSpinVelocity != 0.0f;
}

bool repeatingKeyHeld(const KeyState& keys)
{
    // Walks the whole key table on each call; true as soon as any whileHeld command has its key
    // down, whatever modifiers are held.
    const auto commands = keyCommands();
    return std::any_of(commands.begin(), commands.end(),
                       [&keys](const KeyCommand& command) { return command.whileHeld && keys[command.key]; });
}

}  // namespace

bool frameWanted(const EditorState& state, const KeyState& keys, const StatusInput& drawn)
{
    const PointerInput& pointer = state.pointer;
    if (pointer.leftButton || pointer.rightButton || pointer.middleButton || pointer.wheelNotches != 0)
        return true;
    if (state.stroke.active || state.history.strokeActive() || menuMoves(state.menu) || repeatingKeyHeld(keys))
        return true;
    // The footprint and the status line follow the cursor.
    const CursorPoint cursor = state.readCursor();
    if (cursor.x != pointer.lastCursor.x || cursor.y != pointer.lastCursor.y)
        return true;
    if (state.readouts.notices.nextChangeAt() <= state.readouts.now())
        return true;
    return !(statusInput(state) == drawn);
}

int restMilliseconds(const EditorState& state)
{
    const double untilChange = state.readouts.notices.nextChangeAt() - state.readouts.now();
    // The negated less-than also sends a NaN or infinite wait to the longest rest.
    if (!(untilChange < double(kLongestRestMilliseconds) / 1000.0))
        return kLongestRestMilliseconds;
    // A wait of 0.0421 s becomes ceil(42.1) = 43 ms; a change already due gives a negative wait,
    // held at 0.
    return std::max(0, int(std::ceil(untilChange * 1000.0)));
}
