// Where each field of the status line goes: which wording the view's width allows, which
// fields go on which of its one or two lines, and each field's place. Plain arithmetic over
// text widths that the caller measures with the font it draws in, so that the rule can be
// checked without GL.
#pragma once

#include "render/StatusModel.h"

#include <functional>
#include <string>
#include <vector>

// How a field of the status line is coloured; the drawing code picks the colours.
enum class StatusTone { Text, Dim, Raise, Lower, Paint, Unsaved, Linked, Warning };

// One field as placed: its text (a file name perhaps shortened in its middle), its left edge
// and width in view pixels (the material's chip included), and its line (0 is the upper).
struct PlacedField {
    std::string text;
    StatusTone tone = StatusTone::Text;
    bool chip = false;  // the material's colour chip goes first, `chipWidth` wide
    float left = 0.0f;
    float width = 0.0f;
    int line = 0;
};

struct StatusLineLayout {
    std::vector<PlacedField> fields;
    int lines = 1;
};

// The font's measures as the status line uses them.
struct StatusMetrics {
    std::function<float(const std::string&)> textWidth;
    float lineHeight = 13.0f;
};

inline constexpr float kStatusPadding = 5.0f;  // around the text, inside the bar
inline constexpr float kStatusInset = kStatusPadding + 2.0f;  // between the first and last field and the bar's ends
inline constexpr float kStatusFieldGap = 12.0f;  // between two fields on a line
inline constexpr float kStatusLineGap = 2.0f;    // between the two lines

// The rule, the same at any width (the README's "Status line" states it):
//  1. One line, the brush and the cursor from the left, the modes, the history, the records and
//     the file from the right, each field in its long form; else with the settings, the sharing
//     and the records in brief; else with the cursor's place in brief as well.
//  2. Otherwise two lines: the brush and the cursor on the upper, the rest on the lower, each
//     line in the longest of those wordings that it holds.
//  3. A line that holds none of them in brief drops its least useful fields, in this order,
//     until it fits: the "H: help" hint, "Full detail", the sharing, the brush profile, the mask.
//  4. Still too wide: the file name is shortened in its middle, then fields are dropped from the
//     middle of the bar outward (the last on the upper line, the first on the lower).
// Each step is decided on the widest text the pointer can give the cursor's place and the
// sharing, so moving the pointer never changes the lines or the wording. No field overlaps
// another and none runs past the bar's ends.
StatusLineLayout layOutStatusLine(const StatusFields& status, float viewWidth, const StatusMetrics& metrics);

// Height of a status line of `lines` lines, in pixels.
float statusLineHeight(int lines, float lineHeight);

// Shortens `text` (a file name, perhaps with the unsaved mark " *") in its middle until it is
// no wider than `room`: "a_very_long_na…cape.lnd *". The mark and the end of the name stay; no
// UTF-8 sequence is cut. Empty when not even the ellipsis and the mark fit.
std::string elideMiddle(const std::string& text, float room, const std::function<float(const std::string&)>& textWidth);
