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
    bool operator==(const GroundCondition&) const = default;

    bool heightWithin(double height) const
    {
        return !(lowestHeight && height < *lowestHeight) && !(highestHeight && height > *highestHeight);
    }
    bool slopeWithin(double slope) const
    {
        return !(leastSlope && slope < *leastSlope) && !(greatestSlope && slope > *greatestSlope);
    }
};

// A condition's slope bounds as squared gradients, so that a sample is judged without an
// arctangent unless its squared gradient lies within a hair of a bound; then its slope in
// degrees decides. Judges exactly as GroundCondition::slopeWithin of sampleSlopeDegrees.
class SlopeBounds {
public:
    explicit SlopeBounds(const GroundCondition& condition);

    bool within(double gradientSquared) const
    {
        if (condition_.leastSlope) {
            if (gradientSquared < leastBelow_)
                return false;
            if (gradientSquared < leastAbove_ && slopeDegreesOfGradient(gradientSquared) < *condition_.leastSlope)
                return false;
        }
        if (condition_.greatestSlope) {
            if (gradientSquared > greatestAbove_)
                return false;
            if (gradientSquared > greatestBelow_ && slopeDegreesOfGradient(gradientSquared) > *condition_.greatestSlope)
                return false;
        }
        return true;
    }

private:
    GroundCondition condition_;
    // The squared gradients just below and just above each bound; between them the degrees
    // decide.
    double leastBelow_ = 0.0, leastAbove_ = 0.0;
    double greatestBelow_ = 0.0, greatestAbove_ = 0.0;
};

// Whether map sample (x, z), which the grid holds, meets the condition: its height H and its
// slope (read only when the condition limits the slope).
inline bool sampleMeets(const GroundCondition& condition, const HeightGrid& grid, int x, int z)
{
    return condition.heightWithin(grid.at(x, z)) &&
           (!condition.limitsSlope() || condition.slopeWithin(sampleSlopeDegrees(grid, x, z)));
}
