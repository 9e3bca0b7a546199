#include "app/ReadoutState.h"

#include "render/GlWindow.h"
#include "tools/PointerInput.h"

#include <chrono>

double ReadoutState::now() const
{
    if (clock)
        return clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool pointerOnReadouts(ReadoutState& readouts, const PointerInput& pointer)
{
    const CursorPoint cursor = pointer.cursor;
    const bool covered = readouts.layer && readouts.layer->covers(cursor.x, cursor.y);
    const bool left = pointer.leftButton;
    if (left && !readouts.leftWasDown)
        readouts.pressOnReadouts = covered;
    if (!left)
        readouts.pressOnReadouts = false;
    readouts.leftWasDown = left;
    return covered || readouts.pressOnReadouts;
}

void drawReadouts(ReadoutState& readouts, const GlWindow& window, const PointerInput& pointer,
                  const StatusInput& status, const std::vector<HelpRow>& help)
{
    // The messages age with the frames even without a text layer, so that an idle editor
    // does not wait on them to be shown.
    const double seconds = readouts.now();
    const std::vector<Notices::Shown> shown = readouts.notices.shownAt(seconds);
    if (!readouts.layer)
        return;
    ReadoutInput input;
    input.viewWidth = window.viewportWidth;
    input.viewHeight = window.viewportHeight;
    input.cursorX = pointer.cursor.x;
    input.cursorY = pointer.cursor.y;
    input.leftButtonDown = pointer.leftButton;
    input.seconds = seconds;
    readouts.layer->draw(input, describeStatus(status), shown, readouts.helpOpen ? &help : nullptr);
}

void toggleHelp(ReadoutState& readouts)
{
    readouts.helpOpen = !readouts.helpOpen;
    readouts.helpSeen = true;
}

void updateWindowTitle(ReadoutState& readouts, const std::string& programName, const std::string& fileName,
                       bool modified)
{
    readouts.title.show(windowTitle(programName, fileName, modified));
}
