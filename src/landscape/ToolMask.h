// Where a tool may change the ground: a range of heights and slopes, "only on" or "not on" one
// material, and a soft edge past the height and slope bounds in which the tool's effect fades
// out, so that a masked raise leaves a slope instead of a step. Every brush tool keeps to one.
#pragma once

#include "landscape/GroundCondition.h"
#include "landscape/HeightGrid.h"

struct ToolMask {
    GroundCondition ground;
    int onlyMaterial = -1;  // 0 ... 15: only cells of this material change; -1: any
    int notMaterial = -1;   // 0 ... 15: cells of this material stay; -1: none
    // The width of the fade past each set bound: in height units past a height bound and in
    // degrees past a slope bound. 0: the bounds are sharp.
    double softEdge = 0.0;

    bool limitsMaterial() const { return onlyMaterial >= 0 || notMaterial >= 0; }
    bool masksAnything() const { return ground.limitsAnything() || limitsMaterial(); }
    bool operator==(const ToolMask&) const = default;
};

// How much of a tool's effect reaches map sample (x, z), which the grid holds and whose cell
// has material `material`: 1 on ground within the mask, 0 outside it, and within the soft edge
// falling straight from 1 at a bound to 0 at the edge's far side (height and slope fades
// multiply). Materials are never faded. With no soft edge it is 1 exactly where sampleMeets of
// the ground condition holds and the material is allowed.
float maskWeight(const ToolMask& mask, const HeightGrid& grid, int x, int z, int material);
