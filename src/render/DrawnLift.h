// How far to lift a mark drawn over the terrain that knows only where it lies on the plan (a
// selection or paste outline, a ramp's or road's band), so that a block drawn at a coarse level,
// whose surface may lie above the full one by its error, does not hide it.
#pragma once

#include "landscape/Records.h"

#include <array>
#include <cstdint>

struct BlockGeometry;
class TerrainDetail;

class DrawnLift {
public:
    // The blocks of `geometry` and the levels `detail` drew them at in this frame; with
    // `detail` null every lift is 0.
    DrawnLift(const BlockGeometry& geometry, const TerrainDetail* detail);

    // The largest drawn error of the blocks whose square holds plan point (x, z), its edges
    // included: on an edge between two blocks either one's surface may be the one in sight.
    float at(float x, float z) const;

private:
    const TerrainDetail* detail_;
    std::array<int16_t, kMapSide * kMapSide> blockOfSquare_;
};
