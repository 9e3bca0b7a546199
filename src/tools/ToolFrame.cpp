/*
 * Runs one frame of the current tool, and makes a ramp or a road together with its mirror images.
 * applyToolFrame chooses a want function for the tool and passes it to applyBrushEdit, which calls
 * it at the pick and at the mirror images. Ramps and roads are made first, then their images in
 * order into the fixed slots of MirrorResults, all with the same recorder. The first refused
 * result ends the sequence and is returned. roadImages leaves out any image whose grid samples
 * match the road or an earlier image, in the same or the reverse order.
 */
#include "tools/ToolFrame.h"

#include "landscape/Landscape.h"
#include "tools/ErosionBrush.h"
#include "tools/HeightTool.h"
#include "tools/MaterialRulesTool.h"
#include "tools/TexturePaint.h"

#include <algorithm>
#include <vector>

void applyToolFrame(Landscape& landscape, const ToolSettings& settings, const MaterialRules& rules,
                    MirrorMode mirror, const PickResult& pick, const BrushFrame& frame, EditRecorder* recorder,
                    EditResult& result, MirrorResults& images)
{
    const BlockGeometry& geometry = landscape.geometry;
    // `image` may be null; then both erosion flips stay off.
    const auto wantAt = [&](const PickResult& at, const MirrorTransform* image) {
        switch (settings.tool) {
        case Tool::Paint: return textureBrushWant(settings);
        case Tool::Rules: return rulesBrushWant(geometry, rules, settings.radius, at);
        case Tool::Erode: {
            // An image lays its ground out mirrored, so that mirrored ground weathers alike.
            ErosionBrushSettings erosion;
            erosion.flipX = image && image->flipX;
            erosion.flipZ = image && image->flipZ;
            return erosionBrushWant(landscape, settings, at, frame, erosion);
        }
        // Every tool without its own case, Select included, leaves the switch and gets
        // heightToolWant below.
        case Tool::RaiseLower:
        case Tool::Smooth:
        case Tool::Flatten:
        case Tool::Noise:
        case Tool::Terrace:
        case Tool::Sharpen:
        case Tool::Ramp:
        case Tool::Road:
        case Tool::Squares: break;
        case Tool::Select: break;
        }
        return heightToolWant(geometry, settings, at, frame, image);
    };
    // applyBrushEdit fills `images` with the results at the mirror images.
    applyBrushEdit(landscape, pick, mirror, wantAt, frame, recorder, result, &images);
}

namespace {

// The ramp's images under `mirror`.
std::vector<RampStroke> rampImages(const BlockGeometry& geometry, const RampStroke& ramp, MirrorMode mirror)
{
    std::vector<RampStroke> copies;
    // Each copy keeps every field of the ramp except its foot and head, which come from the
    // mirrored segment.
    for (const MirroredSegment& image : mirrorSegment(mirror, mirrorExtent(geometry), ramp.foot, ramp.head)) {
        RampStroke copy = ramp;
        copy.foot = image.from;
        copy.head = image.to;
        copies.push_back(copy);
    }
    return copies;
}

}  // namespace

const EditResult* applyMirroredRamp(Landscape& landscape, const RampStroke& ramp, MirrorMode mirror,
                                    EditRecorder* recorder, EditResult& result, MirrorResults& images)
{
    // The count is reset first, so a refusal of the ramp itself leaves no images counted.
    images.count = 0;
    applyRamp(landscape, ramp, recorder, result);
    // A refused ramp returns before any image is tried.
    if (result.refused)
        return &result;
    for (const RampStroke& copy : rampImages(landscape.geometry, ramp, mirror)) {
        // Images beyond the fixed slots are dropped without being made.
        if (images.count >= int(images.results.size()))
            break;
        // The count goes up before applyRamp, so a refused image is still counted and its slot is
        // returned.
        EditResult& image = images.results[std::size_t(images.count++)];
        applyRamp(landscape, copy, recorder, image);
        if (image.refused)
            return &image;
    }
    return nullptr;
}

void showMirroredRamp(const BlockGeometry& geometry, const RampStroke& ramp, MirrorMode mirror, EditResult& result,
                      MirrorResults& images)
{
    result.band = rampBand(geometry, ramp);
    images.count = 0;
    // Images that find no free slot get no band.
    for (const RampStroke& copy : rampImages(geometry, ramp, mirror))
        if (images.count < int(images.results.size()))
            images.results[std::size_t(images.count++)].band = rampBand(geometry, copy);
}

namespace {

Vec3 worldOfRoadPoint(RoadPoint point)
{
    // Scales by the cell spacing and negates x and z; a point (2, 3) becomes (-2s, 0, -3s) for
    // spacing s.
    return {-float(kCellSpacing) * point.x, 0.0f, -float(kCellSpacing) * point.z};
}

// Inverts worldOfRoadPoint (the height is dropped), so mirrored world points map back to road
// points.
RoadPoint roadPointOf(const Vec3& world) { return {-world.x / float(kCellSpacing), -world.z / float(kCellSpacing)}; }

}  // namespace

std::vector<RoadPlan> roadImages(const BlockGeometry& geometry, const RoadPlan& plan, MirrorMode mirror)
{
    std::vector<RoadPlan> images;
    const MirrorExtent extent = mirrorExtent(geometry);
    // An empty mirror extent or a road with no points gives no images.
    if (extent.empty || plan.points.empty())
        return images;
    const auto samplesOf = [](const std::vector<RoadPoint>& points) {
        std::vector<GridSample> samples;
        samples.reserve(points.size());
        for (const RoadPoint& point : points)
            samples.push_back(sampleAt(worldOfRoadPoint(point)));
        return samples;
    };
    // Seeded with the road's own samples, so an image that lands on the road is skipped.
    std::vector<std::vector<GridSample>> taken = {samplesOf(plan.points)};
    for (const MirrorTransform& transform : mirrorTransforms(mirror)) {
        RoadPlan image = plan;
        for (RoadPoint& point : image.points)
            point = roadPointOf(mirrorPoint(transform, extent, worldOfRoadPoint(point)));
        const std::vector<GridSample> samples = samplesOf(image.points);
        const bool laidAlready = std::any_of(taken.begin(), taken.end(), [&samples](const auto& other) {
            // The reverse test catches a road mirrored end to end onto itself: points A, B, C
            // mapping to C, B, A. The four-iterator std::equal also requires equal lengths.
            return samples == other || std::equal(samples.begin(), samples.end(), other.rbegin(), other.rend());
        });
        if (laidAlready)
            continue;
        taken.push_back(samples);
        images.push_back(std::move(image));
    }
    return images;
}

const EditResult* applyMirroredRoad(Landscape& landscape, const RoadPlan& plan, MirrorMode mirror,
                                    EditRecorder* recorder, EditResult& heights, EditResult& cells,
                                    MirrorResults& imageHeights, MirrorResults& imageCells)
{
    // Both counts are reset together, so the two lists stay paired by index.
    imageHeights.count = imageCells.count = 0;
    if (!applyRoad(landscape, plan, recorder, heights, cells))
        return heights.refused ? &heights : &cells;
    for (const RoadPlan& image : roadImages(landscape.geometry, plan, mirror)) {
        // Stops as soon as either list is full, which keeps the heights and cells counts equal.
        if (imageHeights.count >= int(imageHeights.results.size()) ||
            imageCells.count >= int(imageCells.results.size()))
            break;
        EditResult& imageHeight = imageHeights.results[std::size_t(imageHeights.count++)];
        EditResult& imageCell = imageCells.results[std::size_t(imageCells.count++)];
        if (!applyRoad(landscape, image, recorder, imageHeight, imageCell))
            return imageHeight.refused ? &imageHeight : &imageCell;
    }
    return nullptr;
}
