// What lies under the cursor after a pick: the map square of the picked block, the cell the
// brush would centre on and the ground height at the picked point. Read-only.
#pragma once

#include "tools/Picking.h"

class LandscapeFile;
struct BlockGeometry;

struct GroundPoint {
    bool onLandscape = false;  // false: nothing under the cursor, the rest carries no meaning
    int blockColumn = 0;       // map column a of the picked block
    int blockRow = 0;          // map row c
    int cellColumn = 0;        // i of the cell (vertex) the brush centres on, 0..16
    int cellRow = 0;           // j
    float height = 0.0f;       // ground height at the picked point, between the triangle's corners
    Vec3 position;             // the picked point (its y is `height`)

    bool operator==(const GroundPoint&) const = default;
};

// Reads the chosen hit (entry 0) of `pick`. A pick without hits, or one whose block or triangle
// is not in `geometry` (a stale pick after another landscape was loaded), gives a point off the
// landscape.
GroundPoint groundUnderCursor(const BlockGeometry& geometry, const PickResult& pick);

// What a pick from the ground takes: the height of the vertex the brush would centre on and
// the material of its cell (the low four bits of its attribute word).
struct GroundSample {
    bool found = false;  // false: nothing under the cursor
    float height = 0.0f;
    int material = 0;
    GroundPoint point;   // where it was taken
};

// The sample under the chosen hit of `pick`; nothing found for a pick without hits or a stale one.
GroundSample sampleGround(const LandscapeFile& file, const BlockGeometry& geometry, const PickResult& pick);
