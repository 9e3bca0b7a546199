// What the overlay draws for a ramp: its centre line from foot to head and the outline of the
// ground it moves. Plain data, filled while the ramp is dragged and by the ramp itself.
#pragma once

#include "landscape/Vec3.h"

#include <vector>

struct RampBand {
    bool shown = false;
    Vec3 foot;              // A, at the ramp's height there (hA)
    Vec3 head;              // B, at hB
    float radius = 0.0f;    // the brush radius: half the band's width
    float reach = 0.0f;     // the distance from the centre line within which ground moves
    bool road = false;      // a road: a flat bed out to `radius`, banks beyond
    // Closed outline at `reach` round the centre line, on the ground (or, off the landscape,
    // at the ramp's height), counter-clockwise seen from above.
    std::vector<Vec3> outline;
    // A road along a curve: its centre line and its points, those at the bed's height or on
    // the ground where the bed is cut below it (a straight ramp leaves them empty and its
    // centre line runs from foot to head).
    std::vector<Vec3> centre;
    std::vector<Vec3> points;

    void clear()
    {
        shown = false;
        foot = head = Vec3{};
        radius = reach = 0.0f;
        road = false;
        outline.clear();
        centre.clear();
        points.clear();
    }
};
