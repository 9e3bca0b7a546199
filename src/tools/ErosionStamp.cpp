/*
 * Weathers a copy of the ground at full weight, running the droplets and then the thermal passes,
 * and then moves each point that has a weight and a share from its original height toward the
 * weathered copy.
 */
#include "tools/ErosionStamp.h"

#include "landscape/HydraulicErosion.h"
#include "landscape/ThermalErosion.h"

#include <algorithm>
#include <cassert>
#include <cmath>

std::vector<int32_t> erosionStamp(const HeightField& ground, const std::vector<float>& share,
                                  const std::vector<int32_t>& limit, const ErosionStampSettings& settings,
                                  uint64_t seed)
{
    assert(share.size() == ground.heights.size() && limit.size() == ground.heights.size());
    HeightField weathered = ground;
    // Any non-zero weight becomes full, so partial weights in `ground` do not damp the weathering;
    // points with weight 0 stay out of it.
    for (uint16_t& weight : weathered.weights)
        weight = weight != 0 ? uint16_t(kFullWeight) : uint16_t(0);

    // The erode command's droplets: sediment that reaches the field's edge leaves it, as it
    // leaves the landscape's, rather than settling in a rim round the brush.
    HydraulicSettings droplets;
    droplets.atEdge = SedimentAtEdge::leaves;
    droplets.seaLevel = settings.seaLevel;
    HydraulicTally tally;
    hydraulicErosion(weathered, droplets, seed, 0, settings.droplets, tally);
    thermalErosion(weathered, talusLimits(settings.talusDegrees), settings.thermalPasses);

    // Starting from the unchanged heights is what lets skipped points, those with no weight or
    // share 0, keep their height.
    std::vector<int32_t> heights = ground.heights;
    for (std::size_t p = 0; p < heights.size(); ++p) {
        if (ground.weights[p] == 0 || !(share[p] > 0.0f))
            continue;
        // Example: share 0.5 and a weathered height 40 below the ground give -20; with limit 15
        // that is clamped to -15 and rounded, and the result is then clamped to 0..kFieldCeiling.
        const double change = std::min(double(share[p]), 1.0) * double(weathered.heights[p] - ground.heights[p]);
        const double bound = double(std::max(limit[p], 0));
        heights[p] = std::clamp(ground.heights[p] + int32_t(std::lround(std::clamp(change, -bound, bound))), 0,
                                kFieldCeiling);
    }
    return heights;
}
