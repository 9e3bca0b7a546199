// The road along a curve: control points in map sample coordinates, a Catmull-Rom curve
// through them, a bed height along the curve (the ground smoothed along it, or an even grade
// from end to end or between the points), an optional greatest grade kept by cutting and
// filling, and the ramp's road cross-section (a flat bed the road's width, banks at an angle down or up to the
// ground). A river is the same profile sunk below the ground by its depth. Optionally a
// material is painted along it with a soft edge. Data only: the caller has the render cache
// follow.
#pragma once

#include "tools/BrushEdit.h"
#include "tools/EditResult.h"
#include "tools/ToolSettings.h"

#include <vector>

class EditRecorder;
struct BlockGeometry;
struct Landscape;

// A point in map sample coordinates: sample x lies at world x = -17 x, likewise z.
struct RoadPoint {
    float x = 0.0f;
    float z = 0.0f;
};

struct RoadPlan {
    std::vector<RoadPoint> points;  // the control points, in order; at least one
    float width = 6.0f;             // the bed's width in map samples
    float gradeDegrees = 0.0f;      // the steepest the bed may climb or fall; 0: no limit
    float bankDegrees = kDefaultRoadBankDegrees;  // the banks against the level, 10 ... 80
    RoadBed bed = RoadBed::FollowGround;  // the ground smoothed, or an even grade between points
    int material = -1;              // painted along the road (0 ... 15), or -1 for none
    float riverDepth = 0.0f;        // above 0: a river bed this far below the smoothed ground
    bool linked = false;            // change shared records instead of splitting them
};

// The road's centre line as laid out: points along the curve (map samples), their distance
// from the start along it and the bed's height there (world units).
struct RoadPath {
    std::vector<RoadPoint> centre;
    std::vector<float> along;
    std::vector<float> bed;
};

// Points along the Catmull-Rom curve through `points` (which it passes through), at most a
// quarter of a sample apart; the ends are held by repeating the end points. One point gives
// itself; none gives none.
std::vector<RoadPoint> roadCurve(const std::vector<RoadPoint>& points);

// The path of `plan` over the ground of `geometry`: the curve and its bed heights, within
// 0 ... kHighestHeight. Off the landscape the ground counts as the nearest height on it (0 when
// none is).
RoadPath roadPath(const BlockGeometry& geometry, const RoadPlan& plan);

// The height writes the road makes: every holding block of each map sample it changes takes
// the height the cross-section gives the winning block's height there, so seams stay closed.
std::vector<HeightWrite> roadHeightWrites(const Landscape& landscape, const RoadPlan& plan, const RoadPath& path);

// The attribute words that paint plan.material along the road: every cell on the bed, and
// in a band of half the road's width beyond it a share of the cells that falls off evenly
// with the distance (the same cells on every run), so the edge is soft.
std::vector<CellWrite> roadCellWrites(const Landscape& landscape, const RoadPlan& plan, const RoadPath& path);

// Lays the road: its heights through applyHeightWrites into `heights`, then, with a material,
// its paint through applyCellWrites (shared squares split, or linked with plan.linked) into
// `cells`. False, with the refusal in the result concerned, when the file has no room for the
// records the road needs: nothing changed when the heights were refused; when only the paint
// was, the heights stay changed (the caller writes nothing, or undoes the step).
bool applyRoad(Landscape& landscape, const RoadPlan& plan, EditRecorder* recorder, EditResult& heights,
               EditResult& cells);
