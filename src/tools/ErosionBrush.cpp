#include "tools/ErosionBrush.h"

#include "landscape/HeightField.h"
#include "landscape/HydraulicErosion.h"
#include "landscape/Landscape.h"
#include "landscape/SplitMix64.h"
#include "tools/BrushEdit.h"
#include "tools/HeightTool.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// The droplets of a brush frame cross the few grid steps the brush reaches before they can
// gather speed, so they carry and take more per step than droplets that run over the map.
HydraulicSettings brushDroplets()
{
    HydraulicSettings settings;
    settings.lifetime = 16;
    settings.capacity = 8.0;
    settings.erosion = 0.5;
    settings.radius = 1.5;
    settings.atEdge = SedimentAtEdge::settles;
    return settings;
}

// The reached vertices on the landscape's grid: grid point (16 a + i, 16 c + j) for cell
// (i, j) of the block at map square (a, c), within the smallest rectangle that holds them,
// laid out mirrored along the axes `erosion` flips.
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
            minX_ = std::min(minX_, point.x);
            maxX_ = std::max(maxX_, point.x);
            minZ_ = std::min(minZ_, point.z);
            maxZ_ = std::max(maxZ_, point.z);
        }
        field = HeightField(maxX_ - minX_ + 1, maxZ_ - minZ_ + 1);
        const float scale = std::min(1.0f, std::fabs(strength) / 2.0f);
        for (int k = 0; k < footprint.count; ++k) {
            const std::size_t p = fieldIndex(geometry, footprint.blocks[k], footprint.cells[k]);
            const float share = std::clamp(profile[footprint.rings[k]] * scale, 0.0f, 1.0f);
            field.heights[p] = toFieldHeight(footprint.positions[k].y);
            field.weights[p] = std::max<uint16_t>(field.weights[p], uint16_t(share * kFullWeight + 0.5f));
        }
        start = field.heights;
    }

    std::size_t fieldIndex(const BlockGeometry& geometry, int block, int cell) const
    {
        const GridPoint point = gridPoint(geometry, block, cell);
        const int x = flipX_ ? maxX_ - point.x : point.x - minX_;
        const int z = flipZ_ ? maxZ_ - point.z : point.z - minZ_;
        assert(field.inside(x, z));
        return field.index(x, z);
    }

    // A seed that follows the copied ground.
    uint64_t seed() const
    {
        uint64_t hash = mixBits(uint64_t(uint32_t(field.width)) << 32 | uint32_t(field.depth));
        for (std::size_t p = 0; p < field.heights.size(); ++p)
            hash = mixBits(hash ^ (uint64_t(uint32_t(field.heights[p])) << 16 | field.weights[p]));
        return hash;
    }

    HeightField field;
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
    // The ground the brush reaches, weathered on its own; the path then takes the heights that
    // changed.
    BlockGeometry& geometry = landscape.geometry;
    const HeightStroke stroke = heightStroke(settings, brushCentre(geometry, pick), false);
    int unchanged[kFocusSlots];
    auto reached = std::make_unique<BrushFootprint>();
    changeRingHeights(geometry, landscape.file, pick.hitBlocks[0], stroke, unchanged, *reached,
                      [](int, int, int, float y) { return y; });
    auto window = std::make_shared<BrushWindow>(geometry, *reached, stroke.profile, stroke.strength, erosion);
    HydraulicTally tally;
    hydraulicErosion(window->field, brushDroplets(), window->seed(), 0, erosion.droplets, tally);
    thermalErosion(window->field, talusLimits(erosion.talusDegrees), erosion.thermalPasses);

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
