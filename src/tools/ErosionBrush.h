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
    double dropletsPerPoint = 0.05;  // droplets a frame for each grid point of the ground it weathers
    int thermalPasses = 1;           // thermal passes a frame, after the droplets
    double talusDegrees = kDefaultTalusDegrees;
    // Lays the copied ground out mirrored across x (map columns) and/or z (rows) before it
    // erodes. A mirrored copy of a stroke (Mirror.h) run with its transform's flips erodes
    // ground that mirrors the stroke's ground exactly as the stroke erodes it.
    bool flipX = false;
    bool flipZ = false;
};

// What the erosion brush wants of the vertices it reaches at the chosen hit of `pick` (which
// must have one), for the brush edit path: the weathering runs here. Without `frame.apply` it
// wants nothing. With it the ground round them, copied at the start of the frame from the
// landscape's grid (so the copies of a vertex on block edges and corners are one point and
// change alike), weathers as erosionStamp weathers it (the erode command's droplets and
// thermal passes), and each reached vertex takes its ring's profile sample of that change,
// by at most |strength| times the sample: the change fades out toward the footprint's edge
// as the profile does, and nothing beyond the footprint changes. Heights stay within
// 0..2048; the path keeps the low-height bits, boxes, normals, records and history. The droplets are seeded from the copied ground and
// the brush alone, so the same ground under the same brush erodes the same way wherever it
// lies.
BrushWant erosionBrushWant(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                           const BrushFrame& frame, const ErosionBrushSettings& erosion);
// The same as one frame through the brush edit path, for one place and no mirror images.
void applyErosionBrush(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                       const BrushFrame& frame, EditRecorder* recorder, EditResult& result,
                       const ErosionBrushSettings& erosion = {});
