#include "tools/Sculpt.h"

#include "landscape/LandscapeFile.h"

#include <cassert>
#include <cmath>
#include <initializer_list>

namespace {

// The vertices of the focus set and one vertex beyond, on the landscape's own grid: vertex
// (i, j) of the block at map square (a, c) is grid point (16 a + i, 16 c + j), shared by the
// blocks whose edges meet there.
constexpr int kSpan = 3 * (kCellsPerSide - 1) + 3;  // 3 blocks of 16 squares, their last vertex, a margin each side

class HeightWindow {
public:
    // The heights round block `block` as they are now; a grid point no block holds is missing.
    HeightWindow(const BlockGeometry& geometry, int block)
    {
        int blockAt[kMapSide][kMapSide];
        for (auto& row : blockAt)
            for (int& b : row)
                b = -1;
        for (int b = 0; b < geometry.blockCount; ++b)
            blockAt[geometry.blockInfo[b].mapRow][geometry.blockInfo[b].mapColumn] = b;

        originX_ = 16 * (geometry.blockInfo[block].mapColumn - 1) - 1;
        originZ_ = 16 * (geometry.blockInfo[block].mapRow - 1) - 1;
        for (int z = 0; z < kSpan; ++z) {
            for (int x = 0; x < kSpan; ++x) {
                present_[z][x] = false;
                const int gx = originX_ + x;
                const int gz = originZ_ + z;
                if (gx < 0 || gz < 0)
                    continue;
                // A grid point on a block edge belongs to the blocks on both sides; any of them
                // holds its height.
                for (const int a : {gx / 16, gx % 16 == 0 ? gx / 16 - 1 : -1}) {
                    for (const int c : {gz / 16, gz % 16 == 0 ? gz / 16 - 1 : -1}) {
                        if (present_[z][x] || a < 0 || c < 0 || a >= kMapSide || c >= kMapSide || blockAt[c][a] < 0)
                            continue;
                        const int vertex = (gx - 16 * a) + kCellsPerSide * (gz - 16 * c);
                        heights_[z][x] = geometry.vertexPositions[blockAt[c][a]][vertex].y;
                        present_[z][x] = true;
                    }
                }
            }
        }
    }

    // Mean of the present heights of the 3 x 3 grid points round vertex `vertex` of the block
    // at map square (a, c).
    float neighbourhoodMean(int a, int c, int vertex) const
    {
        const int x = 16 * a + vertex % kCellsPerSide - originX_;
        const int z = 16 * c + vertex / kCellsPerSide - originZ_;
        assert(x >= 1 && x < kSpan - 1 && z >= 1 && z < kSpan - 1);
        float sum = 0.0f;
        int count = 0;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (present_[z + dz][x + dx]) {
                    sum += heights_[z + dz][x + dx];
                    ++count;
                }
            }
        }
        return sum / float(count);  // the vertex itself is always present
    }

private:
    int originX_ = 0;
    int originZ_ = 0;
    float heights_[kSpan][kSpan];
    bool present_[kSpan][kSpan];
};

}  // namespace

float sculptFraction(float strength, float sample)
{
    const float fraction = std::fabs(strength) * (sample * 10.0f) / 40.0f;
    if (!(fraction > 0.0f))
        return 0.0f;
    return fraction < 1.0f ? fraction : 1.0f;
}

void smoothHeights(BlockGeometry& geometry, LandscapeFile& file, int block, const HeightStroke& stroke,
                   int rebuild[kFocusSlots], BrushFootprint& footprint)
{
    // Taken before any vertex moves.
    const HeightWindow window(geometry, block);
    assert(stroke.profile != nullptr);
    changeRingHeights(geometry, file, block, stroke, rebuild, footprint, [&](int c, int vertex, int ring, float y) {
        const BlockInfo& info = geometry.blockInfo[c];
        const float mean = window.neighbourhoodMean(info.mapColumn, info.mapRow, vertex);
        return y + (mean - y) * sculptFraction(stroke.strength, stroke.profile[ring]);
    });
}

void flattenHeights(BlockGeometry& geometry, LandscapeFile& file, int block, const HeightStroke& stroke,
                    float target, int rebuild[kFocusSlots], BrushFootprint& footprint)
{
    assert(stroke.profile != nullptr);
    changeRingHeights(geometry, file, block, stroke, rebuild, footprint, [&](int, int, int ring, float y) {
        return y + (target - y) * sculptFraction(stroke.strength, stroke.profile[ring]);
    });
}
