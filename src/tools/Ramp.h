// The ramp: a drag from the ramp's foot A to its head B moves every vertex within the brush
// radius of the segment AB toward the straight slope from A's height to B's: fully across the
// band's centre half, so the ramp is level from side to side there, then less toward the
// shoulders as the brush profile falls off, so it blends into the ground beside it. A road
// lays a flat bed the brush's width along the slope, with banks at a fixed angle up or down
// from its edges to the ground. Data only: the caller has the render cache follow.
#pragma once

#include "landscape/Vec3.h"
#include "tools/EditResult.h"
#include "tools/RampBand.h"
#include "tools/ToolSettings.h"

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
    bool cutRoad = false;            // a road: a flat bed of the band's width and banks to the ground
    float bankDegrees = kDefaultRoadBankDegrees;  // a road's banks against the level, 10 ... 80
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

// The distance from the centre line within which vertices may move: the radius for a ramp;
// for a road, the radius and as far beyond as a bank from the lowest height to the highest
// reaches.
float rampReach(const RampStroke& ramp);

// The drop of a road's bank per unit across: tan(bankDegrees), the angle kept within
// 10 ... 80 degrees (a NaN taken as the default).
float roadBankSlope(const RampStroke& ramp);
float roadBankSlope(float bankDegrees);

// A road's cross-section: the heights ground may keep at `distance` from the centre line of a
// road whose bed lies at `bed` out to `halfWidth`: the bed itself there, and beyond it
// bed -+ (distance - halfWidth) bankSlope, so the bank rises or falls from the bed's edge until
// it meets the ground. roadSection holds the ground's height y within them. Shared by the
// ramp's road and the curved road.
struct RoadLimits {
    float low = 0.0f;
    float high = 0.0f;
};
inline RoadLimits roadLimits(float bed, float distance, float halfWidth, float bankSlope)
{
    // The bank's height above or below the bed at this distance; on the bed it is 0.
    const float bank = (distance > halfWidth ? distance - halfWidth : 0.0f) * bankSlope;
    return {bed - bank, bed + bank};
}
float roadSection(float bed, float distance, float halfWidth, float bankSlope, float y);

// A ramp's weight at `distance` from the centre line: 1 within half the radius; beyond, the
// profile's sample of ring floor(10 (distance - radius / 2) / (radius / 2)), its rings laid
// over the outer half as the height brush lays them over its radius; 0 from the radius on.
float rampWeight(const RampStroke& ramp, float distance);

// The height the ramp gives a vertex at (x, z) whose height is y, with h = hA + along (hB - hA)
// the ramp's height there and d its distance from the centre line: for a ramp y + w (h - y)
// with w = rampWeight; for a road h on the bed (d below the radius) and beyond it y held
// within h -+ (d - radius) roadBankSlope, so the bank rises or falls from the bed's edge until
// it meets the ground. Within 0 ... 2048 (a NaN ends at 0).
float rampHeight(const RampStroke& ramp, float x, float z, float y);

// The band the overlay shows for the ramp as it stands: its outline at `reach` from the centre
// line; without one, at the radius (a ramp's edge, a road's bed).
RampBand rampBand(const BlockGeometry& geometry, const RampStroke& ramp, float reach);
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
// set when anything changed. The band's outline is at the farthest sample the ramp changed
// (at least the radius), so a road's shows where its banks meet the ground.
void applyRamp(Landscape& landscape, const RampStroke& ramp, EditRecorder* recorder, EditResult& result);
