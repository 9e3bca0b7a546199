// The readouts' part of the editor state: the help panel and whether it was ever opened, the
// messages waiting to fade, the window title last set, and the layer that draws them once the
// window has its GL context. The frame draws them last; the main loop keeps the title.
#pragma once

#include "app/WindowTitle.h"
#include "render/Notices.h"
#include "render/Readouts.h"
#include "tools/ToolSettings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GlWindow;
struct PointerInput;

struct ReadoutState {
    std::unique_ptr<Readouts> layer;  // null until the window exists, and where nothing is drawn
    Notices notices;
    WindowTitle title;
    bool helpOpen = false;
    bool helpSeen = false;
    bool limitsOpen = false;    // the paint limits panel (key P)
    LimitsPanelFields limits;   // what it shows; the tools' limits follow its edits
    bool groundOpen = false;    // the ground panel (key E, GroundEdits.h)
    GroundPanel ground;
    const uint8_t* groundModelOf = nullptr;  // the file image the panel's model was made from
    ReadoutKeys keys;           // for its text fields, while one takes the keyboard
    int helpScroll = 0;  // the help panel's rows scrolled past

    // The left button went down on the status line or the help panel and is still held: the
    // press belongs to them, and no stroke starts when the pointer moves on to the landscape.
    bool pressOnReadouts = false;
    bool leftWasDown = false;
    std::function<double()> clock;  // seconds on a steady clock; the system's when empty

    double now() const;
    // Shows `text` above the status line for a few seconds.
    void post(const std::string& text) { notices.post(text, now()); }
};

// Whether the pointer belongs to the readouts in this frame: it lies on the status line or the
// help panel, or the left button went down there and is still held. Such a frame neither picks
// nor edits. Call once per frame, before the pick.
bool pointerOnReadouts(ReadoutState& readouts, const PointerInput& pointer);

// A frame's readouts before they are drawn: the messages age (also without a layer), and the
// layer lays out the status line (`status`), the messages, the open help panel (`help`'s rows),
// the open mask panel and the open chooser's caption (`chooser`, when given) for `window`,
// reading the pointer and keys for the mask panel. What the user changed there goes to the
// mask, the natural brushes and, while the road tool is chosen, the road options and bank
// angle of `tools`.
void updateReadouts(ReadoutState& readouts, const GlWindow& window, const PointerInput& pointer,
                    const StatusInput& status, const std::vector<HelpRow>& help, ToolSettings& tools,
                    const ChooserCaption* chooser = nullptr);

// Draws what updateReadouts laid out over the finished frame, with GL state of its own
// (nothing without a layer).
void drawReadouts(ReadoutState& readouts);

// H: shows or hides the help panel, from its first row; the status line's hint goes for good.
void toggleHelp(ReadoutState& readouts);

// P: shows or hides the mask panel, which shows the mask, natural brushes and road options of
// `tools` as they are.
void toggleLimitsPanel(ReadoutState& readouts, const ToolSettings& tools);

// Whether keys go to a text field of the readouts instead of the editor's commands.
bool readoutsTakeKeys(const ReadoutState& readouts);

// The wheel turned `notches` (positive away from the user) with the pointer at (x, y): over the
// open help panel it scrolls the panel by three rows a notch and true is returned; elsewhere
// nothing happens and false is returned.
bool scrollHelpByWheel(ReadoutState& readouts, int x, int y, int notches);

// Sets the window title for `fileName` and its unsaved changes, when it changed.
void updateWindowTitle(ReadoutState& readouts, const std::string& programName, const std::string& fileName,
                       bool modified);
