/*
 * Erodes a landscape's heights and writes the result back. erodeHeightmap copies the covered part
 * of an exported heightmap into a HeightField in fixed-point units, then alternates droplet and
 * thermal erosion rounds. It rounds the result back to whole heights whose sum matches the field's
 * total. erodeLandscape first writes the live geometry into the file, then exports, erodes, and
 * restores the heights outside a region when one is set. It then imports the heights as a new
 * image, reloads it and derives the landscape again. The summary is filled by erodeHeightmap, and
 * keepOutsideRegion recomputes its change counts when a region limits the change.
 */
#include "landscape/MapErosion.h"

#include "landscape/Heightmap.h"
#include "landscape/HydraulicErosion.h"
#include "landscape/Landscape.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>

namespace {

// The covered part of the map as a field: the smallest rectangle holding every covered pixel.
struct MapWindow {
    // Offset of the window in the map, used to put the eroded heights back.
    int firstColumn = 0;
    int firstRow = 0;
    HeightField field;
};

MapWindow coveredWindow(const Heightmap& map)
{
    // Minima start past the map and maxima at -1, so if no pixel is covered, maxColumn stays -1.
    int minColumn = kHeightmapSide, minRow = kHeightmapSide, maxColumn = -1, maxRow = -1;
    for (int row = 0; row < kHeightmapSide; ++row)
        for (int column = 0; column < kHeightmapSide; ++column)
            if (map.covered[std::size_t(row) * kHeightmapSide + std::size_t(column)]) {
                minColumn = std::min(minColumn, column);
                maxColumn = std::max(maxColumn, column);
                minRow = std::min(minRow, row);
                maxRow = std::max(maxRow, row);
            }
    MapWindow window;
    // With nothing covered, the window keeps its default field.
    if (maxColumn < 0)
        return window;
    window.firstColumn = minColumn;
    window.firstRow = minRow;
    // The bounds are inclusive: columns 10 to 19 give a width of 10.
    window.field = HeightField(maxColumn - minColumn + 1, maxRow - minRow + 1);
    for (int z = 0; z < window.field.depth; ++z)
        for (int x = 0; x < window.field.width; ++x) {
            const std::size_t pixel = std::size_t(minRow + z) * kHeightmapSide + std::size_t(minColumn + x);
            // Uncovered pixels inside the rectangle get no height or weight here. Later code in
            // this file skips every point whose weight is 0.
            if (!map.covered[pixel])
                continue;
            const std::size_t p = window.field.index(x, z);
            // A height above kHighestHeight enters the field at the ceiling, then is scaled to
            // field units.
            window.field.heights[p] = std::min<int32_t>(map.heights[pixel], kHighestHeight) * kFieldUnit;
            window.field.weights[p] = kFullWeight;
        }
    return window;
}

// Whole heights of the present points whose sum is the field's total rounded to the nearest
// unit: each is rounded down, then the units left over go to the points with the largest
// fractions (the earlier point first among equal ones). A point with no fraction keeps its
// height, and none passes the ceiling: a point that gets a unit had a fraction below it.
std::vector<int32_t> wholeHeights(const HeightField& field)
{
    std::vector<int32_t> whole(field.heights.size(), 0);
    std::vector<std::pair<int32_t, uint32_t>> fractions;  // (fraction, point)
    int64_t floorSum = 0;
    for (std::size_t p = 0; p < field.heights.size(); ++p) {
        if (field.weights[p] == 0)
            continue;
        whole[p] = field.heights[p] / kFieldUnit;
        floorSum += whole[p];
        if (const int32_t fraction = field.heights[p] % kFieldUnit; fraction != 0)
            fractions.push_back({fraction, uint32_t(p)});
    }
    // The target rounds half up. If the floors of 3.6, 2.7 and 4.0 units sum to 9 and the total is
    // 10.3 units, the target is 10. The one extra unit goes to the 0.7 fraction, giving 3, 3 and
    // 4.
    const int64_t target = (field.total() + kFieldUnit / 2) / kFieldUnit;
    const std::size_t extra = std::size_t(target - floorSum);
    assert(extra <= fractions.size());
    // A partial sort is enough because only the first `extra` entries are used. Ties go to the
    // lower point index, so the result does not depend on sort order.
    std::partial_sort(fractions.begin(), fractions.begin() + std::ptrdiff_t(extra), fractions.end(),
                      [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    for (std::size_t k = 0; k < extra; ++k)
        ++whole[fractions[k].second];
    return whole;
}

// Puts back the original heights everywhere but strictly inside the region's outline, and
// counts the summary's changes again over what is left.
void keepOutsideRegion(const Heightmap& original, const SquareRegion& region, std::vector<uint16_t>& heights,
                       MapErosionSummary& summary)
{
    // The region is given in blocks, and each block spans kSquaresPerSide pixels. A region one
    // block wide at column 2 therefore covers x from 2 to 3 times kSquaresPerSide. Only pixels
    // strictly inside are recounted, because the outline was restored.
    keepHeightsOutsideRegion(original, region, heights);
    const int firstX = kSquaresPerSide * region.column;
    const int lastX = kSquaresPerSide * (region.column + region.width);
    const int firstZ = kSquaresPerSide * region.row;
    const int lastZ = kSquaresPerSide * (region.row + region.height);
    summary.largestChange = 0;
    summary.materialMoved = 0;
    summary.heightsChanged = 0;
    int64_t netLoss = 0;
    for (int z = 0; z < kHeightmapSide; ++z)
        for (int x = 0; x < kHeightmapSide; ++x) {
            const std::size_t p = std::size_t(z) * kHeightmapSide + std::size_t(x);
            if (!(x > firstX && x < lastX && z > firstZ && z < lastZ) || !original.covered[p])
                continue;
            // Compared with the clamped original, which is the height the erosion started from.
            const int before = std::min<int>(original.heights[p], kHighestHeight);
            const int change = int(heights[p]) - before;
            summary.largestChange = std::max(summary.largestChange, change < 0 ? -change : change);
            summary.materialMoved += change < 0 ? -change : 0;
            summary.heightsChanged += change != 0 ? 1 : 0;
            netLoss -= change;
        }
    // Here materialLost becomes the net drop in whole heights inside the region, and 0 when the
    // region gained height. It replaces the droplet tally's loss.
    summary.materialLost = double(std::max<int64_t>(netLoss, 0));
}

}  // namespace

std::vector<uint16_t> erodeHeightmap(const Heightmap& map, const MapErosionSettings& settings,
                                     MapErosionSummary& summary, const ErosionProgress& progress)
{
    // The map must be full size, and the counts must be non-negative.
    assert(map.heights.size() == kHeightmapPixels && map.covered.size() == kHeightmapPixels);
    assert(settings.iterations >= 0 && settings.droplets >= 0);
    MapWindow window = coveredWindow(map);
    HeightField& field = window.field;
    // A copy of the starting field, used after erosion to measure each point's change.
    const std::vector<int32_t> before = field.heights;

    const TalusLimits limits = talusLimits(settings.talusDegrees);
    HydraulicSettings hydraulic;
    hydraulic.atEdge = SedimentAtEdge::leaves;
    // One field unit below kSeaBelow whole heights.
    hydraulic.seaLevel = kSeaBelow * kFieldUnit - 1;
    HydraulicTally tally;
    for (int round = 0; round < settings.iterations; ++round) {
        // The droplets are split by integer division so the rounds add up exactly. For 10 droplets
        // in 3 rounds, the bounds are 0, 3, 6 and 10, giving rounds of 3, 3 and 4.
        const int64_t first = settings.droplets * round / settings.iterations;
        const int64_t last = settings.droplets * (round + 1) / settings.iterations;
        hydraulicErosion(field, hydraulic, settings.seed, first, last - first, tally);
        thermalErosion(field, limits, kThermalPassesPerRound);
        // Progress is optional and reports the fraction of rounds done.
        if (progress)
            progress(double(round + 1) / double(settings.iterations));
    }

    // The summary is reset. Only the droplet count and the tally's loss come from the erosion
    // itself.
    summary = MapErosionSummary{};
    summary.droplets = tally.droplets;
    summary.materialLost = double(tally.lost) / kFieldUnit;
    const std::vector<int32_t> whole = wholeHeights(field);
    std::vector<uint16_t> heights(kHeightmapPixels, 0);
    for (int z = 0; z < field.depth; ++z)
        for (int x = 0; x < field.width; ++x) {
            const std::size_t p = field.index(x, z);
            if (field.weights[p] == 0)
                continue;
            // The starting field held whole multiples of kFieldUnit, so this division recovers the
            // clamped original height exactly.
            const int32_t original = before[p] / kFieldUnit;
            const int32_t change = whole[p] - original;
            summary.largestChange = std::max(summary.largestChange, change < 0 ? -change : change);
            summary.materialMoved += change < 0 ? -change : 0;
            summary.heightsChanged += change != 0 ? 1 : 0;
            // Pixels outside the window or uncovered stay 0 in the returned map.
            heights[std::size_t(window.firstRow + z) * kHeightmapSide + std::size_t(window.firstColumn + x)] =
                uint16_t(whole[p]);
        }
    return heights;
}

bool erodeLandscape(Landscape& landscape, const MapErosionSettings& settings, const std::string& name,
                    MapErosionSummary& summary, std::string& error, const ErosionProgress& progress)
{
    LandscapeFile& file = landscape.file;
    assert(file.isLoaded());
    // The geometry's heights are written into the file first, so the export sees the heights as
    // they are now.
    writeBackHeights(landscape.geometry, file);
    const Heightmap original = exportHeights(file);
    std::vector<uint16_t> heights = erodeHeightmap(original, settings, summary, progress);
    if (!settings.region.wholeMap())
        keepOutsideRegion(original, settings.region, heights, summary);

    HeightImportOptions options;
    options.split = settings.split;
    options.linked = settings.linked;
    options.region = settings.region;
    options.heightsFrom = "erosion";
    std::vector<uint8_t> image;
    if (!importHeights(file, heights, name, options, image, error))
        return false;
    // The record count is taken before the reload, so the records added by the import can be
    // counted afterwards.
    const int records = file.blockRecordCount();
    // The image passed the loader's checks and changed only in heights, attribute bits and
    // appended copies of valid records.
    if (!file.reloadImage(image)) {
        error = name + ": the eroded landscape could not be taken in; nothing was changed";
        return false;
    }
    landscape.geometry.blockCount = 0;
    deriveLandscape(landscape);
    // The records the import appended for squares that came out different.
    summary.recordsAdded = file.blockRecordCount() - records;
    return true;
}
