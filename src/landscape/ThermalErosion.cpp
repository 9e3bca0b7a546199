#include "landscape/ThermalErosion.h"

#include "landscape/Records.h"
#include "landscape/WorkerPool.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace {

// tan x for 0 < x < pi / 2: sine and cosine from their series, which converge to full double
// precision well within the terms summed.
double seriesTangent(double x)
{
    double sineTerm = x, sine = x, cosineTerm = 1.0, cosine = 1.0;
    const double square = x * x;
    for (int n = 1; n <= 30; ++n) {
        sineTerm *= -square / double((2 * n) * (2 * n + 1));
        cosineTerm *= -square / double((2 * n - 1) * (2 * n));
        sine += sineTerm;
        cosine += cosineTerm;
    }
    return sine / cosine;
}

struct Neighbour {
    int dx;
    int dz;
    bool diagonal;
};
constexpr Neighbour kNeighbours[8] = {{-1, -1, true}, {0, -1, false}, {1, -1, true}, {-1, 0, false},
                                      {1, 0, false},  {-1, 1, true},  {0, 1, false}, {1, 1, true}};

// One giver: point (x, z) sheds half its largest excess over the talus limit.
int64_t shed(HeightField& field, const TalusLimits& limits, int x, int z)
{
    const std::size_t p = field.index(x, z);
    const int32_t weight = field.weights[p];
    if (weight == 0)
        return 0;
    const int32_t height = field.heights[p];
    std::size_t receivers[8];
    int64_t excesses[8];
    int count = 0;
    int64_t largest = 0, sum = 0;
    for (const Neighbour& n : kNeighbours) {
        const int nx = x + n.dx, nz = z + n.dz;
        if (!field.inside(nx, nz))
            continue;
        const std::size_t q = field.index(nx, nz);
        if (field.weights[q] == 0)
            continue;
        const int64_t excess = int64_t(height) - field.heights[q] - (n.diagonal ? limits.diagonal : limits.straight);
        if (excess <= 0)
            continue;
        receivers[count] = q;
        excesses[count] = excess;
        ++count;
        largest = std::max(largest, excess);
        sum += excess;
    }
    const int64_t share = largest / 2;
    int64_t moved = 0;
    for (int k = 0; k < count; ++k) {
        const std::size_t q = receivers[k];
        const int64_t amount = share * excesses[k] / sum * std::min<int32_t>(weight, field.weights[q]) / kFullWeight;
        field.heights[q] += int32_t(amount);
        moved += amount;
    }
    field.heights[p] -= int32_t(moved);
    return moved;
}

}  // namespace

TalusLimits talusLimits(double degrees)
{
    assert(degrees > 0.0 && degrees < 90.0);
    const double rise = double(kCellSpacing) * seriesTangent(degrees * (3.14159265358979323846 / 180.0));
    TalusLimits limits;
    limits.straight = int64_t(rise * kFieldUnit + 0.5);
    limits.diagonal = int64_t(rise * std::sqrt(2.0) * kFieldUnit + 0.5);
    return limits;
}

int64_t thermalErosion(HeightField& field, const TalusLimits& limits, int passes)
{
    // A giver touches only the rows next to its own, so rows three apart never touch the same
    // point: the rows of one residue run at once, a few to a task, each row its three sets in
    // order. That is the nine sets' order, with three waits a pass instead of nine.
    constexpr int kRowsPerTask = 8;
    const int tasks = ((field.depth + 2) / 3 + kRowsPerTask - 1) / kRowsPerTask;
    std::vector<int64_t> moved(std::size_t(std::max(tasks, 0)), 0);
    for (int pass = 0; pass < passes; ++pass)
        for (int setRow = 0; setRow < 3; ++setRow)
            parallelFor(tasks, [&](int task) {
                // Counted here and written once: the tasks' totals lie side by side, and a
                // write per point would pass their cache line between the cores.
                int64_t taskMoved = 0;
                const int firstRow = setRow + 3 * kRowsPerTask * task;
                for (int z = firstRow; z < field.depth && z < firstRow + 3 * kRowsPerTask; z += 3)
                    for (int setColumn = 0; setColumn < 3; ++setColumn)
                        for (int x = setColumn; x < field.width; x += 3)
                            taskMoved += shed(field, limits, x, z);
                moved[std::size_t(task)] += taskMoved;
            });
    int64_t total = 0;
    for (const int64_t part : moved)
        total += part;
    return total;
}
