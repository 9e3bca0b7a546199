// The ramp as the user drags it: the left button goes down at the foot, the pointer moves to
// the head, the button comes up. Plain data that the frames fill from their picks; the
// editor makes the ramp on release, and only after a drag: a click alone makes none.
#pragma once

#include "tools/GroundUnderCursor.h"
#include "tools/PointerInput.h"
#include "tools/Ramp.h"
#include "tools/ToolSettings.h"

// How far, in pixels along either axis, the pointer must move from where the button went
// down before the gesture counts as a drag (a hand that clicks moves a pixel or two).
constexpr int kRampDragPixels = 5;

struct RampDrag {
    bool active = false;   // the button went down over the landscape and is still held
    bool dragged = false;  // the pointer has moved kRampDragPixels from where it went down
    CursorPoint pressedAt;
    Vec3 foot;                // A, the ground point where the button went down
    float footHeight = 0.0f;  // hA
    Vec3 head;                // B, the last ground point under the pointer while held
    float headHeight = 0.0f;  // hB
};

// Begins a drag at `ground` (which must be on the landscape), the cursor at `cursor`.
void startRampDrag(RampDrag& drag, const GroundPoint& ground, CursorPoint cursor);

// Follows the pointer: the head moves to `ground` when that is on the landscape (off it, the
// head stays where the ground was last seen), and the drag counts once the cursor is far
// enough from where the button went down.
void moveRampDrag(RampDrag& drag, const GroundPoint& ground, CursorPoint cursor);

// The ramp the drag stands for, with the settings' radius, profile (which must outlive the
// result) and linked editing.
RampStroke rampOfDrag(const RampDrag& drag, const ToolSettings& settings, bool cutRoad);

// A ramp from `ground` to itself: what the tool reaches there, for the overlay while no
// button is held.
RampStroke rampAt(const GroundPoint& ground, const ToolSettings& settings, bool cutRoad);
