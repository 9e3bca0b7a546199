// What one frame of the erosion brush does to the ground it sees, as plain arithmetic on a
// HeightField: the ground weathers as the erode command weathers the map, and the brush takes
// a share of that change at each point, so a stroke leaves rills and softened slopes that fade
// out with the brush profile instead of a stamped disc.
#pragma once

#include "landscape/HeightField.h"
#include "landscape/ThermalErosion.h"

#include <cstdint>
#include <vector>

struct ErosionStampSettings {
    int droplets = 12;       // droplets of the erode command's kind
    int thermalPasses = 1;   // thermal passes after them
    double talusDegrees = kDefaultTalusDegrees;
    int32_t seaLevel = -1;   // as HydraulicSettings::seaLevel
};

// Weathers `ground` with every point that has a weight taking part fully: `settings.droplets`
// droplets as the erode command runs them (their sediment carried off at the field's edges, so
// nothing heaps up along them), then the thermal passes. Each point p then moves from its
// height toward the weathered one by share[p] (0 .. 1) of the way, and by at most limit[p]
// field units, and the new heights are returned (the points without a weight keep theirs).
// A point of share 0 keeps its height, so the ground round the brush can take part in the
// weathering without being changed by it. `seed` picks the droplets.
std::vector<int32_t> erosionStamp(const HeightField& ground, const std::vector<float>& share,
                                  const std::vector<int32_t>& limit, const ErosionStampSettings& settings,
                                  uint64_t seed);
