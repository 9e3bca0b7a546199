// Thermal erosion: ground steeper than its talus angle slides down until it is not. Works on
// a HeightField in whole field units, so material is conserved exactly and the result is the
// same on every machine.
#pragma once

#include "landscape/HeightField.h"

#include <cstdint>

constexpr double kDefaultTalusDegrees = 35.0;

// The drop per grid step (kCellSpacing world units) that a talus angle allows, in field units:
// across to a row or column neighbour, and along a diagonal (sqrt 2 further). The tangent is
// summed from its series in double arithmetic, not taken from the maths library, so the limits
// do not depend on the library. `degrees` lies strictly between 0 and 90.
struct TalusLimits {
    int64_t straight = 0;
    int64_t diagonal = 0;
};
TalusLimits talusLimits(double degrees);

// Runs `passes` passes and returns the material moved, in field units. In a pass every present
// point whose drop to one or more of its eight present neighbours exceeds the talus limit gives
// away half of the largest excess, shared among those neighbours by their excess and scaled by
// the lower of the two points' weights (so a weight-0 point never changes). Points are visited
// in nine interleaved sets (by x and z modulo 3); within a set no two givers share a
// neighbour, so the order inside a set does not matter, and every transfer takes from one
// point exactly what it gives to another. Rows three apart never touch the same point, so
// the three sets of a row residue run row by row at once on the worker threads.
int64_t thermalErosion(HeightField& field, const TalusLimits& limits, int passes);
