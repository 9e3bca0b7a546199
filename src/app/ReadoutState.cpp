/*
 * Keeps the readouts' state between frames and feeds it to the Readouts layer. pointerOnReadouts
 * tracks across frames who owns a left-button press. updateReadouts ages the notices, builds a
 * ReadoutInput and copies the mask panel's edits back into the tool settings, and drawReadouts
 * renders the result. The toggles and the wheel scroll only change panel flags and offsets, which
 * the next updateReadouts reads. Every layer call is guarded, because the layer stays null until a
 * window exists.
 */
#include "app/ReadoutState.h"

#include "render/GlWindow.h"
#include "tools/PointerInput.h"

#include <algorithm>
#include <chrono>

double ReadoutState::now() const
{
    if (clock)
        return clock();
    // A steady clock's epoch is unspecified, so these seconds are only comparable with other
    // readings in the same run.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool pointerOnReadouts(ReadoutState& readouts, const PointerInput& pointer)
{
    const CursorPoint cursor = pointer.cursor;
    const bool covered = readouts.layer && readouts.layer->covers(cursor.x, cursor.y);
    const bool left = pointer.leftButton;
    // Ownership is decided on the frame the button goes down. A press on the status line that is
    // dragged onto the landscape keeps returning true until release, though covered turns false.
    if (left && !readouts.leftWasDown)
        readouts.pressOnReadouts = covered;
    // Releasing the button ends the ownership, so the next press decides afresh.
    if (!left)
        readouts.pressOnReadouts = false;
    readouts.leftWasDown = left;
    return covered || readouts.pressOnReadouts;
}

void updateReadouts(ReadoutState& readouts, const GlWindow& window, const PointerInput& pointer,
                    const StatusInput& status, const std::vector<HelpRow>& help, ToolSettings& tools,
                    const ChooserCaption* chooser)
{
    // The messages age with the frames even without a text layer, so that an idle editor
    // does not wait on them to be shown.
    const double seconds = readouts.now();
    // Called before the null check, so the notices age even when nothing is drawn.
    const std::vector<Notices::Shown> shown = readouts.notices.shownAt(seconds);
    if (!readouts.layer)
        return;
    ReadoutInput input;
    input.viewWidth = window.viewportWidth;
    input.viewHeight = window.viewportHeight;
    input.cursorX = pointer.cursor.x;
    input.cursorY = pointer.cursor.y;
    input.leftButtonDown = pointer.leftButton;
    input.ctrl = pointer.ctrl;
    input.shift = pointer.shift;
    input.keys = &readouts.keys;
    input.seconds = seconds;
    input.helpFirstRow = readouts.helpScroll;
    // The road and paste sections follow the tool chosen in each frame.
    readouts.limits.roadShown = tools.tool == Tool::Road;
    readouts.limits.pasteShown = tools.tool == Tool::Select;
    // Only when the layer reports a change are the panel's values copied into the tools; otherwise
    // the tool settings are left as they are.
    if (readouts.layer->update(input, describeStatus(status), shown,
                             readouts.helpOpen ? &help : nullptr, readouts.limitsOpen ? &readouts.limits : nullptr,
                             chooser, readouts.groundOpen ? &readouts.ground : nullptr))
    {
        tools.mask = readouts.limits.mask();
        tools.natural = readouts.limits.natural;
        tools.road = readouts.limits.road();
        tools.roadBankDegrees = readouts.limits.roadBank;
        tools.paste = readouts.limits.paste;
    }
    // Typed text is cleared once the layer has read it, so the next frame carries only newly typed
    // keys.
    readouts.keys.text.clear();
    if (readouts.helpOpen)
        readouts.helpScroll = readouts.layer->helpView().firstRow;  // kept within the panel's range
}

void drawReadouts(ReadoutState& readouts)
{
    if (readouts.layer)
        readouts.layer->render();
}

void toggleLimitsPanel(ReadoutState& readouts, const ToolSettings& tools)
{
    readouts.limitsOpen = !readouts.limitsOpen;
    if (!readouts.limitsOpen)
        return;
    // The panel opens on the mask and brushes in force; values of limits not set stay as they were.
    LimitsPanelFields& fields = readouts.limits;
    const GroundCondition& ground = tools.mask.ground;
    // A negative material means unset. With onlyMaterial -1, onlySet is false and the panel's
    // stored material is kept.
    fields.onlySet = tools.mask.onlyMaterial >= 0;
    if (fields.onlySet)
        fields.onlyMaterial = tools.mask.onlyMaterial;
    fields.notSet = tools.mask.notMaterial >= 0;
    if (fields.notSet)
        fields.notMaterial = tools.mask.notMaterial;
    fields.softEdge = tools.mask.softEdge;
    fields.natural = tools.natural;
    fields.showRoad(tools.road, tools.roadBankDegrees);
    fields.paste = tools.paste;
    // The order must match the panel's limit indices 0 to 3, and kLimitCount must not exceed these
    // four entries.
    const std::optional<double> bounds[] = {ground.lowestHeight, ground.highestHeight,
                                            ground.leastSlope, ground.greatestSlope};
    for (int limit = 0; limit < LimitsPanelFields::kLimitCount; ++limit) {
        fields.set[limit] = bounds[limit].has_value();
        if (bounds[limit])
            fields.value[limit] = *bounds[limit];
    }
}

bool readoutsTakeKeys(const ReadoutState& readouts) { return readouts.layer && readouts.layer->takesKeyboard(); }

void toggleHelp(ReadoutState& readouts)
{
    readouts.helpOpen = !readouts.helpOpen;
    // helpSeen is set on closing as well, so any use of H counts.
    readouts.helpSeen = true;
    readouts.helpScroll = 0;
}

bool scrollHelpByWheel(ReadoutState& readouts, int x, int y, int notches)
{
    if (!readouts.helpOpen || !readouts.layer || !readouts.layer->helpRect().contains(x, y))
        return false;
    constexpr int kRowsPerNotch = 3;
    // Positive notches scroll toward the top. For example, helpScroll 5 with 2 notches gives
    // max(0, 5 - 6) = 0. Only the lower bound is set here; the layer caps the upper one on the
    // next update.
    readouts.helpScroll = std::max(0, readouts.helpScroll - kRowsPerNotch * notches);
    return true;
}

void updateWindowTitle(ReadoutState& readouts, const std::string& programName, const std::string& fileName,
                       bool modified)
{
    readouts.title.show(windowTitle(programName, fileName, modified));
}
