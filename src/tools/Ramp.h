// The ramp: a drag from the ramp's foot A to its head B moves every vertex within the brush
// radius of the segment AB toward the straight slope from A's height to B's, weighted by the
// brush profile across the band, so the ramp blends into the ground beside it. A cut road
// moves only the band's centre half. Data only: the caller has the render cache follow.
#pragma once

#include "landscape/Vec3.h"
#include "tools/EditResult.h"
#include "tools/RampBand.h"

class EditRecorder;
struct BlockGeometry;
struct Landscape;

struct RampStroke {
    Vec3 foot;                // A: where the button went down (its x and z count)
    Vec3 head;                // B: where it came up
    float footHeight = 0.0f;  // hA: the ground height at A when the button went down
    float headHeight = 0.0f;  // hB: the ground height at B when it came up
    float radius = 53.0f;
    const float* profile = nullptr;  // the brush profile: 10 samples, ring 0 innermost
    bool cutRoad = false;            // move nothing beyond half the radius from the centre line
    // Linked editing: a square whose record others name changes that record, and every square
    // naming it changes with it; no record is split off.
    bool linked = false;
};

// Where a point (x, z) lies against the ramp: `along` is its position along AB, clamped to
// 0 ... 1 (0 when A and B coincide), `distance` its horizontal distance from the segment.
struct RampPlace {
    float along = 0.0f;
    float distance = 0.0f;
};
RampPlace rampPlace(const RampStroke& ramp, float x, float z);

// The distance from the centre line within which vertices move: the radius, or half of it
// for a cut road.
float rampReach(const RampStroke& ramp);

// The profile's weight at `distance` from the centre line: the sample of ring
// floor(10 distance / radius), as the height brush's rings divide the radius; 0 from
// rampReach on.
float rampWeight(const RampStroke& ramp, float distance);

// The height the ramp gives a vertex at (x, z) whose height is y: y + w (h - y) with
// h = hA + along (hB - hA) and w = rampWeight, within 0 ... 2048 (a NaN ends at 0).
float rampHeight(const RampStroke& ramp, float x, float z, float y);

// The band the overlay shows for the ramp as it stands (while dragging or once made).
RampBand rampBand(const BlockGeometry& geometry, const RampStroke& ramp);

// Makes the ramp. Every map sample within rampReach of AB takes rampHeight of the height
// its seam's winning block holds (the lower column, then the lower row), and every block
// holding that sample takes the new height, so seams stay closed; their cells' low-height
// bits follow the new heights as the height brush sets them. Squares whose record others
// share get one of their own first; when the file has no room for them nothing changes and
// `result.refused` says why. With `ramp.linked` nothing is split: a record takes, at each
// vertex the ramp moved in any square naming it, that square's new height (where two squares
// of one record disagree, the square built later wins), and every square naming the record
// shows it, also beyond the band; `result.linked` lists those squares the ramp did not reach
// itself and `result.seamBlocks` those where an edge moved away from an unchanged neighbour.
// The recorder (may be null) is told before each split and each changing block. Boxes and
// normals of the changed blocks are refreshed. `result` gets kind Heights, the blocks changed
// (`areaChanged`), the vertices the ramp wrote (`cellsChanged`), the block under A (else the
// first changed one) with its focus set in `focus` and `changed`, and the band; `applied` is
// set when anything changed.
void applyRamp(Landscape& landscape, const RampStroke& ramp, EditRecorder* recorder, EditResult& result);
