// The readouts drawn over the scene with Dear ImGui: the status line along the bottom of the
// view, the fading messages above it and the help panel. Each frame they are laid out and take
// their input first (update, no GL), then drawn in one pass after the scene (render), with
// their own GL state; every GL setting the pass changes is restored after it.
// Input comes from the editor's own messages through ReadoutInput, never from a second event
// source.
#pragma once

#include "render/GroundPanel.h"
#include "render/LimitsPanel.h"
#include "render/Notices.h"
#include "render/PixelRect.h"
#include "render/ReadoutFont.h"
#include "render/StatusLayout.h"
#include "render/StatusModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>


// One row of the help panel: a key or gesture and what it does.
struct HelpRow {
    std::string keys;    // "Up", "Ctrl + right button, move"
    std::string action;  // "brush radius up"
};

// What the open chooser's item is, written above it: "Brush 3 · plateau", and whether the
// tools use it now.
struct ChooserCaption {
    std::string title;
    bool inUse = false;
};

// What the keyboard gives the readouts' text fields: the keys held, by virtual-key code, and
// the text typed since the last frame (UTF-8). The window procedure fills it while a field
// takes the keyboard (Readouts::takesKeyboard).
struct ReadoutKeys {
    uint8_t down[256] = {};
    std::string text;
};

// What the pass reads of the desktop in one frame.
struct ReadoutInput {
    int viewWidth = 0;   // client size in pixels
    int viewHeight = 0;
    int cursorX = 0;     // client pixels, origin top left
    int cursorY = 0;
    bool leftButtonDown = false;
    bool ctrl = false;
    bool shift = false;
    const ReadoutKeys* keys = nullptr;  // none: no key is held and nothing was typed
    double seconds = 0.0;  // steady clock
    int helpFirstRow = 0;  // the help panel's rows scrolled past (kept within its range)
};

// Which of the help panel's rows were drawn: the panel fits the view above the status line,
// and where the rows do not all fit, it shows `rowsShown` of them from `firstRow` on and can
// be scrolled by up to `scrollRange` rows.
struct HelpView {
    int firstRow = 0;
    int rowsShown = 0;
    int rowCount = 0;
    int scrollRange = 0;
};

// The help panel's last line for the rows `view` shows: which of them, and how to close it.
std::string helpFooter(const HelpView& view);

// The open chooser's caption: the mark after the title of the item in use, and the keys that
// work there.
std::string chooserMark(bool inUse);
std::string chooserHint();

class Readouts {
public:
    // Creates the ImGui context and loads the font at `fontPath` at `fontPixels` height. A font
    // that cannot be read or is not a TrueType font is replaced by ImGui's built-in font, and
    // fontProblem() says why. Needs the GL context current (also when it is destroyed). Each
    // Readouts has an ImGui context of its own and makes it current while it works.
    explicit Readouts(const std::string& fontPath = kReadoutFontPath, float fontPixels = kReadoutFontPixels);
    ~Readouts();
    Readouts(const Readouts&) = delete;
    Readouts& operator=(const Readouts&) = delete;

    // Empty when the font was loaded; otherwise the file and what is wrong with it.
    const std::string& fontProblem() const { return fontProblem_; }

    // The characters of `text` (UTF-8) that the loaded font has no glyph for, each once, in
    // the order they first appear: drawn, each would show as the font's stand-in "?".
    std::u32string missingGlyphs(const std::string& text) const;

    // Lays out this frame's readouts, without GL: the status line, the messages above it and,
    // when given, the help panel and the open chooser's caption over the view; with `limits`,
    // the paint limits panel, which takes the frame's pointer and keys (the user edits the
    // limits there); with `ground`, the ground panel, which leaves its request there. Nothing
    // is laid out for an empty view. True when the user changed a limit.
    bool update(const ReadoutInput& input, const StatusFields& status, const std::vector<Notices::Shown>& notices,
                const std::vector<HelpRow>* help, LimitsPanelFields* limits = nullptr,
                const ChooserCaption* chooser = nullptr, GroundPanel* ground = nullptr);

    // Draws what the last update laid out, once, with GL state of its own: every GL setting it
    // changes is restored. Needs the GL context current.
    void render();

    // update, then render: one frame of the readouts.
    bool runFrame(const ReadoutInput& input, const StatusFields& status, const std::vector<Notices::Shown>& notices,
                  const std::vector<HelpRow>* help, LimitsPanelFields* limits = nullptr,
                  const ChooserCaption* chooser = nullptr, GroundPanel* ground = nullptr);

    // Where the fields of `status` go in a view `viewWidth` pixels wide, measured with the
    // layer's font (StatusLayout.h has the rule); the same layout draw() draws.
    StatusLineLayout layOutStatus(const StatusFields& status, int viewWidth) const;

    // Height in pixels of the status line that shows `status` in a view `viewWidth` pixels wide
    // (it spans the whole width at the bottom of the view, on one line or two).
    int statusLineHeight(const StatusFields& status, int viewWidth) const;

    // Where the status line and the help panel were last drawn; an empty rectangle for a panel
    // that was not drawn.
    PixelRect statusRect() const { return statusRect_; }
    PixelRect helpRect() const { return helpRect_; }
    PixelRect limitsRect() const { return limits_.panel; }
    PixelRect groundRect() const { return groundRect_; }
    // Where the limits panel's parts were last drawn.
    const LimitsPanelPlaces& limitsPlaces() const { return limits_; }
    // The help panel's rows as last drawn; all zero when it was not drawn.
    HelpView helpView() const { return helpView_; }

    // True when client pixel (x, y) lies on the status line, the help panel or the limits
    // panel as last drawn: the pointer there belongs to the readouts and neither picks nor edits.
    bool covers(int x, int y) const
    {
        return statusRect_.contains(x, y) || helpRect_.contains(x, y) || limits_.panel.contains(x, y) ||
               groundRect_.contains(x, y);
    }

    // True while a text field of the last frame takes the keyboard: keys go to it, not to the
    // editor's commands.
    bool takesKeyboard() const { return takesKeyboard_; }

private:
    struct Context;
    std::unique_ptr<Context> context_;
    std::string fontProblem_;
    PixelRect statusRect_;
    PixelRect helpRect_;
    LimitsPanelPlaces limits_;
    PixelRect groundRect_;
    bool takesKeyboard_ = false;
    bool framePending_ = false;  // laid out by update, not yet rendered
    HelpView helpView_;
    double lastSeconds_ = -1.0;
};
