// Which ground a cell lies on: a range of heights and a range of slopes, either or both left
// open. Paint limits and material rules both say where they apply with one.
#pragma once

#include "landscape/HeightGrid.h"

#include <optional>

struct GroundCondition {
    std::optional<double> lowestHeight;   // H in file units; each bound is included
    std::optional<double> highestHeight;
    std::optional<double> leastSlope;     // degrees, as sampleSlopeDegrees gives them
    std::optional<double> greatestSlope;

    bool limitsHeight() const { return lowestHeight || highestHeight; }
    bool limitsSlope() const { return leastSlope || greatestSlope; }
    bool limitsAnything() const { return limitsHeight() || limitsSlope(); }

    bool heightWithin(double height) const
    {
        return !(lowestHeight && height < *lowestHeight) && !(highestHeight && height > *highestHeight);
    }
    bool slopeWithin(double slope) const
    {
        return !(leastSlope && slope < *leastSlope) && !(greatestSlope && slope > *greatestSlope);
    }
};

// Whether map sample (x, z), which the grid holds, meets the condition: its height H and its
// slope (read only when the condition limits the slope).
inline bool sampleMeets(const GroundCondition& condition, const HeightGrid& grid, int x, int z)
{
    return condition.heightWithin(grid.at(x, z)) &&
           (!condition.limitsSlope() || condition.slopeWithin(sampleSlopeDegrees(grid, x, z)));
}
