#include "app/ReadoutState.h"

#include "app/EditorState.h"
#include "app/HelpRows.h"
#include "app/KeyTable.h"

#include <chrono>

double ReadoutState::now() const
{
    if (clock)
        return clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

StatusInput statusInput(const EditorState& state)
{
    StatusInput input;
    const ToolSettings& tools = state.tools;
    input.tool = tools.tool;
    input.radius = tools.radius;
    input.strength = tools.strength;
    input.profile = tools.profile.index;
    input.material = tools.material;
    input.swatch = swatchColour(state.landscape.file, state.renderCache.swatchIndexMap, tools.material);
    // With the menu open nothing is picked, and the last pick no longer says what lies under the cursor.
    if (!state.menu.open())
        input.ground = groundUnderCursor(state.landscape.geometry, state.pick);
    input.filePath = state.fileName;
    // A stroke under way counts as a change before it becomes an entry.
    input.modified = state.history.modified() || state.history.strokeActive();
    input.historyKept = true;
    input.undoDepth = static_cast<int>(state.history.undoDepth());
    input.redoDepth = static_cast<int>(state.history.redoDepth());
    input.helpSeen = state.readouts.helpSeen;
    input.fullDetail = !state.renderCache.levelOfDetail;
    return input;
}

bool pointerOnReadouts(EditorState& state)
{
    ReadoutState& readouts = state.readouts;
    const CursorPoint cursor = state.pointer.cursor;
    const bool covered = readouts.layer && readouts.layer->covers(cursor.x, cursor.y);
    const bool left = state.pointer.leftButton;
    if (left && !readouts.leftWasDown)
        readouts.pressOnReadouts = covered;
    if (!left)
        readouts.pressOnReadouts = false;
    readouts.leftWasDown = left;
    return covered || readouts.pressOnReadouts;
}

void drawReadouts(EditorState& state)
{
    ReadoutState& readouts = state.readouts;
    if (!readouts.layer)
        return;
    const GlWindow& window = state.renderCache.window;
    ReadoutInput input;
    input.viewWidth = window.viewportWidth;
    input.viewHeight = window.viewportHeight;
    input.cursorX = state.pointer.cursor.x;
    input.cursorY = state.pointer.cursor.y;
    input.leftButtonDown = state.pointer.leftButton;
    input.seconds = readouts.now();
    static const std::vector<HelpRow> help = helpRows(keyCommands());
    readouts.layer->draw(input, describeStatus(statusInput(state)), readouts.notices.shownAt(input.seconds),
                         readouts.helpOpen ? &help : nullptr);
}

void toggleHelp(EditorState& state)
{
    state.readouts.helpOpen = !state.readouts.helpOpen;
    state.readouts.helpSeen = true;
}

void updateWindowTitle(EditorState& state, const std::string& programName)
{
    state.readouts.title.show(windowTitle(programName, state.fileName, state.history.modified()));
}
