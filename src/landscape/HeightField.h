// Heights on the landscape's own grid in fixed point, for the processes that move material
// between grid points (erosion) and must account for all of it: a height is a whole number of
// 1/4096 world units, so a total is an exact sum of integers whatever order it is added in.
#pragma once

#include "landscape/CellHeights.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kFieldUnit = 4096;                     // fixed-point steps per world unit
constexpr int32_t kFieldCeiling = kHighestHeight * kFieldUnit;  // the highest height a tool writes
constexpr int kFullWeight = 256;                         // a point that may change freely

struct HeightField {
    int width = 0;  // grid points along x (map columns)
    int depth = 0;  // grid points along z (map rows)
    // Row by row (index x + width * z), in 1/kFieldUnit world units, 0 .. kFieldCeiling.
    std::vector<int32_t> heights;
    // How freely each point takes part, 0 .. kFullWeight: material moving into or out of a
    // point is scaled by it. 0 means the point is not part of the field (no ground there, or
    // outside the brush): nothing reads or changes it.
    std::vector<uint16_t> weights;

    HeightField() = default;
    HeightField(int fieldWidth, int fieldDepth)
        : width(fieldWidth), depth(fieldDepth), heights(std::size_t(fieldWidth) * std::size_t(fieldDepth), 0),
          weights(std::size_t(fieldWidth) * std::size_t(fieldDepth), 0)
    {
    }

    std::size_t index(int x, int z) const { return std::size_t(z) * std::size_t(width) + std::size_t(x); }
    bool inside(int x, int z) const { return x >= 0 && z >= 0 && x < width && z < depth; }
    bool present(int x, int z) const { return inside(x, z) && weights[index(x, z)] != 0; }

    // Sum of every point's height, in field units.
    int64_t total() const
    {
        int64_t sum = 0;
        for (std::size_t p = 0; p < heights.size(); ++p)
            sum += weights[p] != 0 ? heights[p] : 0;
        return sum;
    }
};

// A world height in field units, rounded to the nearest step and kept within 0 .. kFieldCeiling.
inline int32_t toFieldHeight(double worldHeight)
{
    if (!(worldHeight > 0.0))
        return 0;
    const double steps = worldHeight * kFieldUnit + 0.5;
    return steps >= double(kFieldCeiling) ? kFieldCeiling : int32_t(steps);
}

// Exact in a float: heights stay below 2^23 field units.
inline float toWorldHeight(int32_t fieldHeight) { return float(fieldHeight) / float(kFieldUnit); }
