#include "render/DrawnLift.h"

#include "landscape/BlockGeometry.h"
#include "render/TerrainDetail.h"

#include <algorithm>
#include <cmath>

DrawnLift::DrawnLift(const BlockGeometry& geometry, const TerrainDetail* detail) : detail_(detail)
{
    blockOfSquare_.fill(-1);
    if (!detail_)
        return;
    for (int block = 0; block < geometry.blockCount; ++block) {
        const BlockInfo& info = geometry.blockInfo[block];
        if (info.mapColumn >= 0 && info.mapColumn < kMapSide && info.mapRow >= 0 && info.mapRow < kMapSide)
            blockOfSquare_[std::size_t(info.mapRow * kMapSide + info.mapColumn)] = int16_t(block);
    }
}

float DrawnLift::at(float x, float z) const
{
    if (!detail_ || !std::isfinite(x) || !std::isfinite(z))
        return 0.0f;
    // Map column a spans x from -272 a to -272 (a + 1), and row b likewise along z. A point
    // within a hundredth of a square of an edge counts on both sides of it.
    constexpr float kEdge = 0.01f;
    const float across = std::clamp(-x / float(kBlockSpan), -1.0f, float(kMapSide) + 1.0f);
    const float down = std::clamp(-z / float(kBlockSpan), -1.0f, float(kMapSide) + 1.0f);
    const int firstColumn = std::max(0, int(std::floor(across - kEdge)));
    const int lastColumn = std::min(kMapSide - 1, int(std::floor(across + kEdge)));
    const int firstRow = std::max(0, int(std::floor(down - kEdge)));
    const int lastRow = std::min(kMapSide - 1, int(std::floor(down + kEdge)));
    float lift = 0.0f;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int block = blockOfSquare_[std::size_t(row * kMapSide + column)];
            if (block >= 0)
                lift = std::max(lift, detail_->drawnError(block));
        }
    return lift;
}
