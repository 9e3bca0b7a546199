// The selection tool's marks over the terrain: the outline of the selected ground, and while a
// copy or a picture is being pasted its outline and ghost heights where a click would lay it,
// and the outlines of its mirror images.
#pragma once

#include "landscape/Vec3.h"

#include <vector>

class DrawnLift;

struct GroundMarks {
    std::vector<Vec3> selection;  // a closed line round the selected samples, on the ground
    std::vector<Vec3> paste;      // a closed line round the pasted area, at the pasted heights
    std::vector<Vec3> ghost;      // the pasted heights, one point per shown sample
    // With mirrored editing, a closed line round each mirror image of the paste, on the ground.
    std::vector<std::vector<Vec3>> images;
    bool refused = false;         // the paste cannot go there (past the map's edge): drawn red

    bool empty() const { return selection.empty() && paste.empty() && ghost.empty(); }
    void clear()
    {
        selection.clear();
        paste.clear();
        ghost.clear();
        images.clear();
        refused = false;
    }
};

// Draws the marks a little above their points, with the depth test, so the ground hides what
// lies behind it; over a block drawn coarse each point is lifted further by `lift` (may be
// null), so that the coarser surface does not hide it. Leaves lighting and texturing off and
// the point size as it found it.
void drawGroundMarks(const GroundMarks& marks, const DrawnLift* lift = nullptr);
