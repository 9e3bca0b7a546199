/*
 * Computes how strongly a brush tool acts on one map sample: a material filter decides first, then
 * a height fade and a slope fade multiply.
 */
#include "landscape/ToolMask.h"

#include <optional>

namespace {

// How far `value` lies outside low ... high (0 within, both bounds included).
double beyond(double value, const std::optional<double>& low, const std::optional<double>& high)
{
    if (low && value < *low)
        return *low - value;
    if (high && value > *high)
        return value - *high;
    return 0.0;
}

// 1 within the bounds, falling to 0 across the soft edge.
double fade(double outside, double edge)
{
    // Written as a negated comparison, so a NaN distance also counts as within the bounds.
    if (!(outside > 0.0))
        return 1.0;
    if (!(edge > 0.0) || outside >= edge)
        return 0.0;
    // Falls linearly across the edge: outside 0.5 with edge 2 gives 0.75.
    return 1.0 - outside / edge;
}

}  // namespace

float maskWeight(const ToolMask& mask, const HeightGrid& grid, int x, int z, int material)
{
    if (mask.onlyMaterial >= 0 && material != mask.onlyMaterial)
        return 0.0f;
    if (mask.notMaterial >= 0 && material == mask.notMaterial)
        return 0.0f;
    const GroundCondition& ground = mask.ground;
    double weight = 1.0;
    if (ground.limitsHeight())
        weight = fade(beyond(grid.at(x, z), ground.lowestHeight, ground.highestHeight), mask.softEdge);
    // Slope is sampled only when the height fade left some weight.
    if (weight > 0.0 && ground.limitsSlope())
        weight *= fade(beyond(sampleSlopeDegrees(grid, x, z), ground.leastSlope, ground.greatestSlope), mask.softEdge);
    return float(weight);
}
