// The erosion brush: each frame with the button held weathers the ground under the brush a
// little, with a few droplets and thermal passes on a frame-start copy of the heights it
// reaches, weighted by the brush profile. Data only, like the other height tools.
#pragma once

#include "landscape/ThermalErosion.h"
#include "tools/BrushEdit.h"
#include "tools/EditResult.h"
#include "tools/ToolSettings.h"

struct Landscape;
struct PickResult;
class EditRecorder;

struct ErosionBrushSettings {
    int droplets = 12;      // droplets a frame
    int thermalPasses = 1;  // thermal passes a frame, after the droplets
    double talusDegrees = kDefaultTalusDegrees;
    // Lays the copied ground out mirrored across x (map columns) and/or z (rows) before it
    // erodes. A mirrored copy of a stroke (Mirror.h) run with its transform's flips erodes
    // ground that mirrors the stroke's ground exactly as the stroke erodes it.
    bool flipX = false;
    bool flipZ = false;
};

// One frame of the erosion brush at the chosen hit of `pick` (which must have one), over the
// vertices the height brush would reach there. Without `frame.apply` only the footprint is
// gathered. With it the reached heights, copied once at the start of the frame onto the
// landscape's grid (so the copies of a vertex on block edges and corners are one point and
// change alike), go through `erosion.droplets` droplets and `erosion.thermalPasses` thermal
// passes. Each point takes part by its ring's profile sample times |strength| / 2 (at most 1),
// so the ground outside the rings and in rings of sample 0 stays; droplets stop at the edge of
// the reached ground and put their sediment down there, so the frame conserves the material
// it moves. Heights stay within 0..2048, the low-height bits follow as the height brush sets
// them, and boxes, normals, record splits, linked editing, the recorder and `result` are
// handled as by applyHeightTool (EditKind::Heights). The droplets are seeded from the copied
// heights and weights alone, so the same ground under the same brush erodes the same way
// wherever it lies.
// What the erosion brush wants of the vertices its brush reaches at `pick`, for the brush
// edit path: the weathered heights (the weathering runs here), nothing without `frame.apply`.
BrushWant erosionBrushWant(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                           const BrushFrame& frame, const ErosionBrushSettings& erosion);

void applyErosionBrush(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                       const BrushFrame& frame, EditRecorder* recorder, EditResult& result,
                       const ErosionBrushSettings& erosion = {});
