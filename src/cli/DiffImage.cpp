/*
 * Draws the PNG that diff --image writes. The area is the bounding box of the map squares either
 * landscape uses, laid out as a grid of samples in which neighbouring squares share their edge
 * sample. Each sample is first coloured from after's exported heights: shaded grey by height and
 * slope, drawn as sea, or marked as no block. The marks then overwrite it: added and removed
 * squares from the two block maps, raised and lowered samples from squareSampleDiffs, while a
 * change of material only sets a separate outlined flag. Finally each sample becomes a square of
 * kPixelsPerSample pixels, outlined ones with a yellow border, and the RGB image is encoded and
 * handed to writeOutput.
 */
#include "cli/DiffImage.h"

#include "cli/CommandSupport.h"

#include "landscape/Heightmap.h"
#include "landscape/LandscapeDiff.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Png.h"
#include "landscape/ShareGroups.h"

#include <algorithm>
#include <cmath>

namespace {

// With 4, the sample keeps a 2 by 2 centre inside a one-pixel ring.
constexpr int kPixelsPerSample = 4;  // a one-pixel outline and two pixels of the sample inside

struct Rgb {
    uint8_t r, g, b;
};

// Used where the heightmap marks a sample as covered by no square.
constexpr Rgb kNoBlock = {8, 8, 14};
constexpr Rgb kSea = {36, 58, 84};
constexpr Rgb kRaised = {230, 40, 30};
constexpr Rgb kLowered = {40, 90, 240};
constexpr Rgb kMaterialOutline = {255, 220, 0};
constexpr Rgb kAdded = {60, 220, 80};
constexpr Rgb kRemoved = {110, 30, 30};

}  // namespace

bool writeDiffImage(const LandscapeFile& before, const LandscapeFile& after, const std::string& path,
                    std::string& error)
{
    // The squares either version uses.
    int firstColumn = kMapSide, lastColumn = -1, firstRow = kMapSide, lastRow = -1;
    // The bounds start empty, with first at kMapSide and last at -1. They grow over every square
    // whose block-map entry is nonzero in either version.
    for (int column = 0; column < kMapSide; ++column)
        for (int row = 0; row < kMapSide; ++row)
            if (before.header->blockMap[squareIndex(column, row)] || after.header->blockMap[squareIndex(column, row)]) {
                firstColumn = std::min(firstColumn, column);
                lastColumn = std::max(lastColumn, column);
                firstRow = std::min(firstRow, row);
                lastRow = std::max(lastRow, row);
            }
    // When neither version uses any square, the box falls back to square 0,0, so the image is
    // never empty.
    if (lastColumn < 0)
        firstColumn = lastColumn = firstRow = lastRow = 0;
    // Each square spans kSquaresPerSide samples, and the box adds one sample for its far edge. Two
    // columns give 2 * kSquaresPerSide + 1 samples across, since the sample on their shared
    // boundary is counted once.
    const int firstX = kSquaresPerSide * firstColumn, firstZ = kSquaresPerSide * firstRow;
    const int samplesX = kSquaresPerSide * (lastColumn - firstColumn + 1) + 1;
    const int samplesZ = kSquaresPerSide * (lastRow - firstRow + 1) + 1;

    // Per sample of the area: B's shaded ground, then the marks.
    const Heightmap heights = exportHeights(after);
    // Coordinates are clamped, so slope lookups past the heightmap's edge reuse the edge sample.
    auto heightAt = [&](int x, int z) {
        x = std::clamp(x, 0, kHeightmapSide - 1);
        z = std::clamp(z, 0, kHeightmapSide - 1);
        return float(heights.heights[std::size_t(z) * kHeightmapSide + std::size_t(x)]);
    };
    // Starting at 1 keeps the division below finite when all the ground is at height zero.
    float highest = 1.0f;
    for (const uint16_t h : heights.heights)
        highest = std::max(highest, float(h));
    std::vector<Rgb> samples(std::size_t(samplesX) * std::size_t(samplesZ), kNoBlock);
    std::vector<uint8_t> outlined(samples.size(), 0);
    for (int z = 0; z < samplesZ; ++z)
        for (int x = 0; x < samplesX; ++x) {
            const int mapX = firstX + x, mapZ = firstZ + z;
            if (!heights.covered[std::size_t(mapZ) * kHeightmapSide + std::size_t(mapX)])
                continue;
            // Light from the top left: slopes facing it are brighter.
            const float dx = heightAt(mapX + 1, mapZ) - heightAt(mapX - 1, mapZ);
            // Flat ground gives shade 0.75. A dx + dz of 20 gives 0.75 - 0.24 = 0.51, and the
            // clamp keeps shade between 0.3 and 1.0. Level runs from 110 at height 0 to 255 at the
            // highest sample, so the highest flat sample is int(255 * 0.75) = 191.
            const float dz = heightAt(mapX, mapZ + 1) - heightAt(mapX, mapZ - 1);
            const float shade = std::clamp(0.75f - 0.012f * (dx + dz), 0.3f, 1.0f);
            const float level = 110.0f + 145.0f * heightAt(mapX, mapZ) / highest;
            const auto grey = uint8_t(std::clamp(level * shade, 0.0f, 255.0f));
            // Ground below height 2 is the sea, as the editor draws it.
            samples[std::size_t(z) * std::size_t(samplesX) + std::size_t(x)] =
                heightAt(mapX, mapZ) < 2.0f ? kSea : Rgb{grey, grey, grey};
        }
    // Squares are visited column by column. A shared edge sample therefore keeps the mark of the
    // square drawn later.
    for (int column = firstColumn; column <= lastColumn; ++column)
        for (int row = firstRow; row <= lastRow; ++row) {
            // A square only one version has: filled where it was removed, edged where it was added.
            const bool inBefore = before.header->blockMap[squareIndex(column, row)] != 0;
            // A removed square is filled dark red. An added one colours only the samples at index
            // 0 or kSquaresPerSide in either direction, leaving B's shaded ground inside.
            const bool inAfter = after.header->blockMap[squareIndex(column, row)] != 0;
            if (inBefore != inAfter)
                for (int k = 0; k < kCellsPerBlock; ++k) {
                    const int i = k % kCellsPerSide, j = k / kCellsPerSide;
                    const bool edge = i == 0 || j == 0 || i == kSquaresPerSide || j == kSquaresPerSide;
                    if (inAfter && !edge)
                        continue;
                    const int x = kSquaresPerSide * (column - firstColumn) + i;
                    const int z = kSquaresPerSide * (row - firstRow) + j;
                    samples[std::size_t(z) * std::size_t(samplesX) + std::size_t(x)] = inAfter ? kAdded : kRemoved;
                }
            // Height marks come after the added and removed colours, so a changed sample shows red
            // or blue even inside a removed square. A material change only sets outlined, so the
            // fill stays visible inside the yellow border.
            const std::vector<SampleDiff> diffs = squareSampleDiffs(before, after, column, row);
            for (int k = 0; k < kCellsPerBlock; ++k) {
                const int x = kSquaresPerSide * (column - firstColumn) + k % kCellsPerSide;
                const int z = kSquaresPerSide * (row - firstRow) + k / kCellsPerSide;
                const std::size_t at = std::size_t(z) * std::size_t(samplesX) + std::size_t(x);
                if (diffs[k].heightChange != 0)
                    samples[at] = diffs[k].heightChange > 0 ? kRaised : kLowered;
                if (diffs[k].materialChanged)
                    outlined[at] = 1;
            }
        }

    // image.samples holds one uint16_t per channel, filled here with values from 0 to 255 to match
    // bitDepth 8.
    PngImage image;
    image.width = samplesX * kPixelsPerSample;
    image.height = samplesZ * kPixelsPerSample;
    image.channels = 3;
    image.bitDepth = 8;
    image.samples.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
    for (int py = 0; py < image.height; ++py)
        for (int px = 0; px < image.width; ++px) {
            // Integer division maps each pixel to the sample it belongs to.
            const std::size_t at = std::size_t(py / kPixelsPerSample) * std::size_t(samplesX) +
                                   std::size_t(px / kPixelsPerSample);
            const int inX = px % kPixelsPerSample, inY = py % kPixelsPerSample;
            // With kPixelsPerSample at 4, positions 0 and 3 form the border, and the 2 by 2 centre
            // keeps the sample's own colour.
            const bool edge = inX == 0 || inY == 0 || inX == kPixelsPerSample - 1 || inY == kPixelsPerSample - 1;
            const Rgb colour = outlined[at] && edge ? kMaterialOutline : samples[at];
            uint16_t* out = &image.samples[(std::size_t(py) * std::size_t(image.width) + std::size_t(px)) * 3];
            out[0] = colour.r;
            out[1] = colour.g;
            out[2] = colour.b;
        }
    std::vector<uint8_t> bytes;
    // Encoding errors get the path prefixed here. Errors from writeOutput are passed on as it
    // gives them.
    if (!encodePng(image, bytes, error)) {
        error = path + ": " + error;
        return false;
    }
    return writeOutput(path, bytes, error);
}
