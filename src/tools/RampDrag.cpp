/*
 * Turns a mouse drag into a ramp stroke: startRampDrag puts foot and head at the pressed ground
 * point, moveRampDrag follows the ground with the head, and rampOfDrag combines both ends with the
 * tool settings.
 */
#include "tools/RampDrag.h"

#include <cstdlib>

void startRampDrag(RampDrag& drag, const GroundPoint& ground, CursorPoint cursor)
{
    // Resetting the whole drag also clears `dragged` left over from the previous drag.
    drag = RampDrag{};
    drag.active = true;
    drag.pressedAt = cursor;
    drag.foot = drag.head = ground.position;
    drag.footHeight = drag.headHeight = ground.height;
}

void moveRampDrag(RampDrag& drag, const GroundPoint& ground, CursorPoint cursor)
{
    // Each axis is tested alone, and `dragged` stays set once reached.
    if (std::abs(cursor.x - drag.pressedAt.x) >= kRampDragPixels ||
        std::abs(cursor.y - drag.pressedAt.y) >= kRampDragPixels)
        drag.dragged = true;
    // Off the landscape the head keeps the last ground point it had.
    if (ground.onLandscape) {
        drag.head = ground.position;
        drag.headHeight = ground.height;
    }
}

RampStroke rampOfDrag(const RampDrag& drag, const ToolSettings& settings, bool cutRoad)
{
    RampStroke ramp;
    ramp.foot = drag.foot;
    ramp.head = drag.head;
    ramp.footHeight = drag.footHeight;
    ramp.headHeight = drag.headHeight;
    ramp.radius = settings.radius;
    ramp.profile = settings.profile.samples;
    ramp.cutRoad = cutRoad;
    ramp.bankDegrees = settings.roadBankDegrees;
    ramp.linked = settings.linkedEditing;
    return ramp;
}

RampStroke rampAt(const GroundPoint& ground, const ToolSettings& settings, bool cutRoad)
{
    // Foot and head coincide, so the stroke has zero length.
    RampDrag still;
    startRampDrag(still, ground, CursorPoint{});
    return rampOfDrag(still, settings, cutRoad);
}
