#include "tools/Sculpt.h"

#include "landscape/LandscapeFile.h"
#include "landscape/SampleHolders.h"

#include <cassert>
#include <cmath>
#include <memory>

namespace {

// The vertices of the focus set and one vertex beyond, on the landscape's own grid: vertex
// (i, j) of the block at map square (a, c) is grid point (16 a + i, 16 c + j), shared by the
// blocks whose edges meet there.
constexpr int kSpan = 3 * kSquaresPerSide + 3;  // 3 blocks of 16 squares, their last vertex, a margin each side

class HeightWindow {
public:
    // The heights round block `block` as they are now; a grid point no block holds is missing.
    HeightWindow(const BlockGeometry& geometry, int block)
    {
        const SquareBlocks squares(geometry);
        originX_ = kSquaresPerSide * (geometry.blockInfo[block].mapColumn - 1) - 1;
        originZ_ = kSquaresPerSide * (geometry.blockInfo[block].mapRow - 1) - 1;
        for (int z = 0; z < kSpan; ++z) {
            for (int x = 0; x < kSpan; ++x) {
                int vertex = 0;
                const int holder = squares.firstHolder(originX_ + x, originZ_ + z, vertex);
                present_[z][x] = holder >= 0;
                if (holder >= 0)
                    heights_[z][x] = geometry.vertexPositions[holder][vertex].y;
            }
        }
    }

    // Mean of the present heights of the 3 x 3 grid points round vertex `vertex` of the block
    // at map square (a, c).
    float neighbourhoodMean(int a, int c, int vertex) const
    {
        const int x = kSquaresPerSide * a + vertex % kCellsPerSide - originX_;
        const int z = kSquaresPerSide * c + vertex / kCellsPerSide - originZ_;
        assert(x >= 1 && x < kSpan - 1 && z >= 1 && z < kSpan - 1);
        // Summed in pairs that a mirror image or a half turn only swaps, so that ground that
        // mirrors itself smooths to the same floats on both sides.
        int count = 0;
        const auto at = [&](int dx, int dz) {
            if (!present_[z + dz][x + dx])
                return 0.0f;
            ++count;
            return heights_[z + dz][x + dx];
        };
        const float across = at(-1, 0) + at(1, 0);
        const float along = at(0, -1) + at(0, 1);
        const float corners = (at(-1, -1) + at(1, 1)) + (at(1, -1) + at(-1, 1));
        const float sum = at(0, 0) + (across + along) + corners;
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

RingHeight smoothingHeight(const BlockGeometry& geometry, int block, float strength, const float* profile)
{
    assert(profile != nullptr);
    // Taken before any vertex moves.
    auto window = std::make_shared<const HeightWindow>(geometry, block);
    return [window, &geometry, strength, profile](int c, int vertex, int ring, float y) {
        const BlockInfo& info = geometry.blockInfo[c];
        const float mean = window->neighbourhoodMean(info.mapColumn, info.mapRow, vertex);
        return y + (mean - y) * sculptFraction(strength, profile[ring]);
    };
}

RingHeight sharpeningHeight(const BlockGeometry& geometry, int block, float strength, const float* profile)
{
    assert(profile != nullptr);
    auto window = std::make_shared<const HeightWindow>(geometry, block);
    // Sharpening goes the other way from the mean, as far as smoothing would go toward it.
    const float away = strength < 0.0f ? 1.0f : -1.0f;
    return [window, &geometry, strength, profile, away](int c, int vertex, int ring, float y) {
        const BlockInfo& info = geometry.blockInfo[c];
        const float mean = window->neighbourhoodMean(info.mapColumn, info.mapRow, vertex);
        return y + away * (mean - y) * sculptFraction(strength, profile[ring]);
    };
}

RingHeight flatteningHeight(float target, float strength, const float* profile)
{
    assert(profile != nullptr);
    return [target, strength, profile](int, int, int ring, float y) {
        return y + (target - y) * sculptFraction(strength, profile[ring]);
    };
}

void smoothHeights(BlockGeometry& geometry, LandscapeFile& file, int block, const HeightStroke& stroke,
                   int rebuild[kFocusSlots], BrushFootprint& footprint)
{
    changeRingHeights(geometry, file, block, stroke, rebuild, footprint,
                      smoothingHeight(geometry, block, stroke.strength, stroke.profile));
}

void flattenHeights(BlockGeometry& geometry, LandscapeFile& file, int block, const HeightStroke& stroke,
                    float target, int rebuild[kFocusSlots], BrushFootprint& footprint)
{
    changeRingHeights(geometry, file, block, stroke, rebuild, footprint,
                      flatteningHeight(target, stroke.strength, stroke.profile));
}
