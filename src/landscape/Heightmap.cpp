// Export and import of the map's heights as one image.
#include "landscape/Heightmap.h"

#include "landscape/LandscapeFile.h"
#include "landscape/RecordGroups.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr int kSquaresPerBlockSide = kCellsPerSide - 1;  // 16

std::size_t pixelIndex(int column, int row) { return std::size_t(row) * kHeightmapSide + std::size_t(column); }

std::size_t blockPixel(int a, int c, int i, int j)
{
    return pixelIndex(kSquaresPerBlockSide * a + i, kSquaresPerBlockSide * c + j);
}

// The block record named by map square (a, c), or 0.
int mapEntry(const LandscapeFile& file, int a, int c) { return file.header->blockMap[kMapSide * c + a]; }

}  // namespace

Heightmap exportHeights(const LandscapeFile& file)
{
    assert(file.isLoaded());
    Heightmap map;
    map.heights.assign(kHeightmapPixels, 0);
    map.covered.assign(kHeightmapPixels, 0);
    // Written from the highest column and row down, so that on a shared seam the block at
    // the lower column, then the lower row, is written last and wins.
    for (int a = kMapSide - 1; a >= 0; --a)
        for (int c = kMapSide - 1; c >= 0; --c) {
            const int entry = mapEntry(file, a, c);
            if (entry == 0)
                continue;
            const BlockRecord& record = file.blockRecords[entry - 1];
            for (int j = 0; j < kCellsPerSide; ++j)
                for (int i = 0; i < kCellsPerSide; ++i) {
                    const std::size_t p = blockPixel(a, c, i, j);
                    map.heights[p] = record.cells[i + kCellsPerSide * j].height;
                    map.covered[p] = 1;
                }
        }
    return map;
}

std::vector<uint8_t> coveredPixels(const uint8_t* blockMap)
{
    std::vector<uint8_t> covered(kHeightmapPixels, 0);
    for (int c = 0; c < kMapSide; ++c)
        for (int a = 0; a < kMapSide; ++a)
            if (blockMap[kMapSide * c + a] != 0)
                for (int j = 0; j < kCellsPerSide; ++j)
                    for (int i = 0; i < kCellsPerSide; ++i)
                        covered[blockPixel(a, c, i, j)] = 1;
    return covered;
}

bool heightsFromImage(const HeightImage& image, const std::vector<uint8_t>& covered, const std::string& imageName,
                      bool scale, std::vector<uint16_t>& heights, std::string& error)
{
    if (image.width != kHeightmapSide || image.height != kHeightmapSide) {
        error = imageName + ": the image is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels, but a heightmap of the whole map is " + std::to_string(kHeightmapSide) + " x " +
                std::to_string(kHeightmapSide);
        return false;
    }
    if (image.bitDepth != 16 && !scale) {
        error = imageName + ": the image has " + std::to_string(image.bitDepth) +
                "-bit samples; heights need 16 bits (or give --scale to stretch its range onto 0 ... 2048)";
        return false;
    }
    const uint32_t full = (uint32_t(1) << image.bitDepth) - 1;
    heights.resize(kHeightmapPixels);
    for (std::size_t p = 0; p < kHeightmapPixels; ++p) {
        const uint32_t v = image.values[p];
        heights[p] = scale ? uint16_t((v * kHighestHeight + full / 2) / full) : uint16_t(v);
    }
    if (scale)
        return true;
    // Only pixels under a block become heights; the rest of the image is ignored.
    for (int row = 0; row < kHeightmapSide; ++row)
        for (int column = 0; column < kHeightmapSide; ++column) {
            const std::size_t p = pixelIndex(column, row);
            if (covered[p] && heights[p] > kHighestHeight) {
                error = imageName + ": pixel (column " + std::to_string(column) + ", row " + std::to_string(row) +
                        ") holds " + std::to_string(heights[p]) + ", above the highest height " +
                        std::to_string(kHighestHeight) +
                        " (give --scale to map the image's full range onto 0 ... 2048)";
                return false;
            }
        }
    return true;
}

bool importHeights(const LandscapeFile& file, const std::vector<uint16_t>& heights, const std::string& imageName,
                   const HeightImportOptions& options, std::vector<uint8_t>& out, std::string& error)
{
    assert(file.isLoaded() && heights.size() == kHeightmapPixels);
    RecordGroups groups = groupSquares(file, [&](int a, int c, std::vector<uint16_t>& values) {
        for (int j = 0; j < kCellsPerSide; ++j)
            for (int i = 0; i < kCellsPerSide; ++i)
                values[std::size_t(i + kCellsPerSide * j)] = heights[blockPixel(a, c, i, j)];
    });
    const GroupRefusal refusal = numberGroups(groups, file.blockRecordCount(), options.split);
    if (refusal.reason != GroupRefusal::Reason::None) {
        error = refusal.commandMessage(imageName, options.heightsFrom + " gives them different heights");
        return false;
    }
    out = imageWithGroups(file, groups, [](const SquareGroup& group, const BlockRecord& source, BlockRecord& record) {
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const uint16_t height = group.values[std::size_t(k)];
            if (height == source.cells[k].height)
                continue;
            record.cells[k].height = height;
            record.cells[k].attributes = lowHeightBits(record.cells[k].attributes, height);
        }
    });
    return true;
}
