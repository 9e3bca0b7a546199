#include "tools/ErosionBrush.h"

#include "landscape/HeightField.h"
#include "landscape/Landscape.h"
#include "landscape/MapErosion.h"
#include "landscape/SampleHolders.h"
#include "landscape/SplitMix64.h"
#include "tools/BrushEdit.h"
#include "tools/ErosionStamp.h"
#include "tools/HeightTool.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// Grid steps of ground round the footprint that each frame weathers with it, so that droplets
// gather speed and cut rills as they do over the map; a frame changes none of it.
constexpr int kMarginSteps = 8;

// The ground a frame weathers on the landscape's grid: grid point (16 a + i, 16 c + j) for
// cell (i, j) of the block at map square (a, c), over the smallest rectangle that holds the
// reached vertices and kMarginSteps round it, laid out mirrored along the axes `erosion`
// flips. Each point has the height of the block that wins its seam; the reached ones take a
// share of the weathering by their ring's profile sample, and move by at most |strength|
// times it a frame, as the height brush moves them.
class BrushWindow {
public:
    BrushWindow(const BlockGeometry& geometry, const BrushFootprint& footprint, const float* profile, float strength,
                const ErosionBrushSettings& erosion)
        : flipX_(erosion.flipX), flipZ_(erosion.flipZ)
    {
        if (footprint.count == 0)
            return;
        minX_ = minZ_ = INT_MAX;
        maxX_ = maxZ_ = INT_MIN;
        for (int k = 0; k < footprint.count; ++k) {
            const GridPoint point = gridPoint(geometry, footprint.blocks[k], footprint.cells[k]);
            minX_ = std::min(minX_, point.x - kMarginSteps);
            maxX_ = std::max(maxX_, point.x + kMarginSteps);
            minZ_ = std::min(minZ_, point.z - kMarginSteps);
            maxZ_ = std::max(maxZ_, point.z + kMarginSteps);
        }
        field = HeightField(maxX_ - minX_ + 1, maxZ_ - minZ_ + 1);
        share.assign(field.heights.size(), 0.0f);
        limit.assign(field.heights.size(), 0);
        const SquareBlocks squares(geometry);
        for (int z = minZ_; z <= maxZ_; ++z)
            for (int x = minX_; x <= maxX_; ++x) {
                int vertex = 0;
                const int block = squares.firstHolder(x, z, vertex);
                if (block < 0)
                    continue;
                const std::size_t p = layout(x, z);
                field.heights[p] = toFieldHeight(geometry.vertexPositions[block][vertex].y);
                field.weights[p] = uint16_t(kFullWeight);
            }
        for (int k = 0; k < footprint.count; ++k) {
            const std::size_t p = fieldIndex(geometry, footprint.blocks[k], footprint.cells[k]);
            const float sample = std::clamp(profile[footprint.rings[k]], 0.0f, 1.0f);
            share[p] = std::max(share[p], sample);
            limit[p] = std::max(limit[p], toFieldHeight(double(std::fabs(strength)) * double(sample)));
        }
        start = field.heights;
    }

    std::size_t fieldIndex(const BlockGeometry& geometry, int block, int cell) const
    {
        const GridPoint point = gridPoint(geometry, block, cell);
        return layout(point.x, point.z);
    }

    // A seed that follows the ground and the brush over it.
    uint64_t seed() const
    {
        uint64_t hash = mixBits(uint64_t(uint32_t(field.width)) << 32 | uint32_t(field.depth));
        for (std::size_t p = 0; p < field.heights.size(); ++p)
            hash = mixBits(hash ^ (uint64_t(uint32_t(field.heights[p])) << 16 | uint16_t(share[p] * kFullWeight)));
        return hash;
    }

    HeightField field;
    std::vector<float> share;
    std::vector<int32_t> limit;
    std::vector<int32_t> start;  // the heights as copied

private:
    struct GridPoint {
        int x;
        int z;
    };
    static GridPoint gridPoint(const BlockGeometry& geometry, int block, int cell)
    {
        const BlockInfo& info = geometry.blockInfo[block];
        return {16 * info.mapColumn + cell % kCellsPerSide, 16 * info.mapRow + cell / kCellsPerSide};
    }
    std::size_t layout(int gridX, int gridZ) const
    {
        const int x = flipX_ ? maxX_ - gridX : gridX - minX_;
        const int z = flipZ_ ? maxZ_ - gridZ : gridZ - minZ_;
        assert(field.inside(x, z));
        return field.index(x, z);
    }

    bool flipX_ = false;
    bool flipZ_ = false;
    int minX_ = 0;
    int minZ_ = 0;
    int maxX_ = 0;
    int maxZ_ = 0;
};

}  // namespace

BrushWant erosionBrushWant(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                           const BrushFrame& frame, const ErosionBrushSettings& erosion)
{
    BrushWant want;
    want.radius = settings.radius;
    if (!frame.apply)
        return want;
    // The ground round the brush, weathered on its own; the path then takes the heights that
    // changed.
    BlockGeometry& geometry = landscape.geometry;
    const HeightStroke stroke = heightStroke(settings, brushCentre(geometry, pick), false);
    int unchanged[kFocusSlots];
    auto reached = std::make_unique<BrushFootprint>();
    changeRingHeights(geometry, landscape.file, pick.hitBlocks[0], stroke, unchanged, *reached,
                      [](int, int, int, float y) { return y; });
    auto window = std::make_shared<BrushWindow>(geometry, *reached, stroke.profile, stroke.strength, erosion);
    ErosionStampSettings stamp;
    stamp.droplets = int(std::ceil(erosion.dropletsPerPoint * double(window->field.heights.size())));
    stamp.thermalPasses = erosion.thermalPasses;
    stamp.talusDegrees = erosion.talusDegrees;
    stamp.seaLevel = kSeaBelow * kFieldUnit - 1;
    window->field.heights = erosionStamp(window->field, window->share, window->limit, stamp, window->seed());

    want.height = [window, &geometry](int c, int vertex, int, float y) {
        const std::size_t p = window->fieldIndex(geometry, c, vertex);
        return window->field.heights[p] == window->start[p] ? y : toWorldHeight(window->field.heights[p]);
    };
    return want;
}

void applyErosionBrush(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                       const BrushFrame& frame, EditRecorder* recorder, EditResult& result,
                       const ErosionBrushSettings& erosion)
{
    applyBrushEdit(landscape, pick, erosionBrushWant(landscape, settings, pick, frame, erosion), frame, recorder,
                   result);
}
