// The road tool's points until Return lays the road or Esc drops them.
#pragma once

#include "tools/Road.h"

#include <vector>

struct RoadDraft {
    std::vector<RoadPoint> points;  // map sample coordinates
    int dragging = -1;              // the point the left button holds, or -1
    bool buttonWasDown = false;     // the left button was held in the previous frame
};
