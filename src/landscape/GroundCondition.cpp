#include "landscape/GroundCondition.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Far wider than the rounding of tan, atan and the products that relate a bound in degrees
// to a squared gradient, and far narrower than any difference between two slopes the grid
// can give.
constexpr double kMargin = 1e-9;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double tanSquared(double degrees)
{
    const double t = std::tan(degrees * (std::numbers::pi / 180.0));
    return t * t;
}

}  // namespace

SlopeBounds::SlopeBounds(const GroundCondition& condition) : condition_(condition)
{
    // A least slope of 0 or below holds everywhere; one of 90 or more is left to the degrees.
    if (condition_.leastSlope && !(*condition_.leastSlope > 0.0))
        condition_.leastSlope.reset();
    if (condition_.leastSlope) {
        const bool steep = *condition_.leastSlope >= 90.0;
        leastBelow_ = steep ? 0.0 : tanSquared(*condition_.leastSlope) * (1.0 - kMargin);
        leastAbove_ = steep ? kInfinity : tanSquared(*condition_.leastSlope) * (1.0 + kMargin);
    }
    // A greatest slope of 90 or more holds everywhere; one below 0 nowhere.
    if (condition_.greatestSlope && *condition_.greatestSlope >= 90.0)
        condition_.greatestSlope.reset();
    if (condition_.greatestSlope) {
        const bool never = *condition_.greatestSlope < 0.0;
        greatestBelow_ = never ? -1.0 : tanSquared(*condition_.greatestSlope) * (1.0 - kMargin);
        greatestAbove_ = never ? -1.0 : tanSquared(*condition_.greatestSlope) * (1.0 + kMargin);
    }
}
