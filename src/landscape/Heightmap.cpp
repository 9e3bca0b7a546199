// Export and import of the map's heights as one image.
#include "landscape/Heightmap.h"

#include "landscape/LandscapeFile.h"
#include "landscape/RecordGroups.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {


// Pixels are stored row by row, kHeightmapSide to a row, so pixel (column, row) sits at row *
// kHeightmapSide + column.
std::size_t pixelIndex(int column, int row) { return std::size_t(row) * kHeightmapSide + std::size_t(column); }

// Cell (i, j) of the block at map column a and row c lands on pixel (kSquaresPerSide a + i,
// kSquaresPerSide c + j). When kCellsPerSide exceeds kSquaresPerSide, neighbouring blocks reach
// the same pixels along their shared seam.
std::size_t blockPixel(int a, int c, int i, int j)
{
    return pixelIndex(kSquaresPerSide * a + i, kSquaresPerSide * c + j);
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
            // Map entries count records from 1, with 0 meaning no block, so entry n names
            // blockRecords[n - 1].
            const BlockRecord& record = file.blockRecords[entry - 1];
            for (int j = 0; j < kCellsPerSide; ++j)
                for (int i = 0; i < kCellsPerSide; ++i) {
                    const std::size_t p = blockPixel(a, c, i, j);
                    // Cells within a record run row by row: cell (i, j) is cells[i + kCellsPerSide
                    // j].
                    map.heights[p] = record.cells[i + kCellsPerSide * j].height;
                    map.covered[p] = 1;
                }
        }
    return map;
}

// Marks the same pixels exportHeights covers, but reads only a raw block map, so it needs no
// records. It only ever sets pixels to 1, so the order of visiting does not matter.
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

// Multiplies every pixel, covered or not, by kHeightScale and clamps the result to 0xFFFF. It
// stops at the first pixel above kHighestHeight and reports it as column p % kHeightmapSide, row p
// / kHeightmapSide.
bool scaleHeightsUp(Heightmap& map, std::string& error)
{
    for (std::size_t p = 0; p < kHeightmapPixels; ++p) {
        const uint32_t height = map.heights[p];
        if (height > kHighestHeight) {
            error = "pixel (column " + std::to_string(p % kHeightmapSide) + ", row " +
                    std::to_string(p / kHeightmapSide) + ") holds the height " + std::to_string(height) +
                    ", above " + std::to_string(kHighestHeight) + ", which cannot be scaled; export without --scale";
            return false;
        }
        map.heights[p] = uint16_t(std::min<uint32_t>(height * kHeightScale, 0xFFFF));
    }
    return true;
}

namespace {

// A value of `bitDepth` bits as a 16-bit value of the same share of its range (8-bit 255 is
// 65535), then divided by the scale to the nearest height: 65535 gives 2048.
uint16_t scaledHeight(uint32_t value, int bitDepth)
{
    // A further example, with kHeightScale 32: the 8-bit value 128 gives wide = (128 * 65535 +
    // 127) / 255 = 32896, then (32896 + 16) / 32 = 1028. The result never exceeds kHighestHeight.
    const uint32_t full = (uint32_t(1) << bitDepth) - 1;
    const uint32_t wide = bitDepth == 16 ? value : (value * 0xFFFFu + full / 2) / full;
    return uint16_t(std::min<uint32_t>((wide + kHeightScale / 2) / kHeightScale, kHighestHeight));
}

}  // namespace

bool heightsFromImage(const HeightImage& image, const std::vector<uint8_t>& covered, const std::string& imageName,
                      const HeightValues& values, std::vector<uint16_t>& heights, std::string& error)
{
    using Kind = HeightValues::Kind;
    // The size is checked first, since every branch below reads kHeightmapPixels values.
    if (image.width != kHeightmapSide || image.height != kHeightmapSide) {
        error = imageName + ": the image is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels, but a heightmap of the whole map is " + std::to_string(kHeightmapSide) + " x " +
                std::to_string(kHeightmapSide);
        return false;
    }
    // Only heights taken as they are need 16 bits; Scaled and Range accept any bit depth.
    if (image.bitDepth != 16 && values.kind == Kind::AsTheyAre) {
        error = imageName + ": the image has " + std::to_string(image.bitDepth) +
                "-bit samples; heights need 16 bits (or give --scale to take the image's full range as 0 ... "
                "2048, or --range LO:HI to map its own lowest to highest value onto LO ... HI)";
        return false;
    }
    heights.resize(kHeightmapPixels);
    switch (values.kind) {
    // Every pixel is scaled, covered or not, and this branch never fails.
    case Kind::Scaled:
        for (std::size_t p = 0; p < kHeightmapPixels; ++p)
            heights[p] = scaledHeight(image.values[p], image.bitDepth);
        return true;
    case Kind::Range: {
        // The lowest and highest value under the blocks; what lies elsewhere is ignored.
        uint32_t lowest = 0xFFFF, highest = 0;
        for (std::size_t p = 0; p < kHeightmapPixels; ++p)
            if (covered[p]) {
                lowest = std::min<uint32_t>(lowest, image.values[p]);
                highest = std::max<uint32_t>(highest, image.values[p]);
            }
        // span is at most 0 when the covered pixels all hold one value, or when none are covered
        // (lowest stays 0xFFFF and highest stays 0). In that case every covered pixel takes `low`
        // and every other pixel takes 0.
        const int64_t span = int64_t(highest) - int64_t(lowest);
        const int64_t reach = int64_t(values.high) - int64_t(values.low);
        for (std::size_t p = 0; p < kHeightmapPixels; ++p) {
            if (!covered[p] || span <= 0) {
                heights[p] = uint16_t(covered[p] ? values.low : 0);
                continue;
            }
            // Rounded to the nearest height, halves away from `low`.
            const int64_t offset = (int64_t(image.values[p]) - int64_t(lowest)) * reach;
            // Integer division truncates toward zero, so adding or subtracting half the span
            // rounds to the nearest step. Example: lowest 100, highest 300, low 0, high 2048: the
            // value 201 gives offset 101 * 2048 = 206848, and (206848 + 100) / 200 = 1034. A high
            // below low makes reach and offset negative, which inverts the image.
            const int64_t step = (offset >= 0 ? offset + span / 2 : offset - span / 2) / span;
            heights[p] = uint16_t(values.low + step);
        }
        return true;
    }
    case Kind::AsTheyAre: break;
    }
    // The whole image is copied, but only covered pixels are checked. An uncovered pixel keeps its
    // raw value even above kHighestHeight, and the error names the first covered fault in row
    // order.
    for (std::size_t p = 0; p < kHeightmapPixels; ++p)
        heights[p] = image.values[p];
    // Only pixels under a block become heights; the rest of the image is ignored.
    for (int row = 0; row < kHeightmapSide; ++row)
        for (int column = 0; column < kHeightmapSide; ++column) {
            const std::size_t p = pixelIndex(column, row);
            if (covered[p] && heights[p] > kHighestHeight) {
                error = aboveHighestMessage(imageName, column, row, heights[p]);
                return false;
            }
        }
    return true;
}

std::string aboveHighestMessage(const std::string& imageName, int column, int row, int value)
{
    return imageName + ": pixel (column " + std::to_string(column) + ", row " + std::to_string(row) + ") holds " +
           std::to_string(value) + ", above the highest height " + std::to_string(kHighestHeight) +
           " (give --scale if the image holds heights times 32, or --range LO:HI to map its own lowest to highest "
           "value onto LO ... HI)";
}

// Unlike heightsFromImage, this checks every pixel of an image of any size, coverage ignored. It
// finds the position from the image's own width.
bool imageWithinHeights(const HeightImage& image, const std::string& imageName, std::string& error)
{
    for (std::size_t p = 0; p < image.values.size(); ++p)
        if (image.values[p] > kHighestHeight) {
            error = aboveHighestMessage(imageName, int(p % std::size_t(image.width)), int(p / std::size_t(image.width)),
                                        image.values[p]);
            return false;
        }
    return true;
}

// Bilinear resampling of the image onto the rectangle of `columns` x `rows` squares. The image's
// corner pixels land on the rectangle's corner samples, so both edge seams take the image's edge
// values. Pixels outside the rectangle stay 0, and the rectangle must lie within the map because
// pixelIndex does not check it. Example: a 3-pixel-wide image over 2 squares of 16 gives u = 16 *
// 2 / 32 = 1 at i = 16, exactly source column 1.
HeightImage stretchOverBlocks(const HeightImage& image, int firstColumn, int firstRow, int columns, int rows)
{
    assert(image.width > 0 && image.height > 0 && image.values.size() == std::size_t(image.width) * image.height);
    HeightImage out;
    out.width = out.height = kHeightmapSide;
    out.bitDepth = image.bitDepth;
    out.values.assign(kHeightmapPixels, 0);
    const int across = kSquaresPerSide * columns;  // samples span `across` + 1 pixels
    const int down = kSquaresPerSide * rows;
    const auto source = [&](int x, int y) { return double(image.values[std::size_t(y) * image.width + x]); };
    for (int j = 0; j <= down; ++j) {
        const double v = down == 0 ? 0.0 : double(j) * (image.height - 1) / down;
        const int y0 = std::min(int(v), image.height - 1);
        // At the last row or column, v or u equals the image's last index, so the clamp keeps y1
        // and x1 inside the image while fy and fx are 0.
        const int y1 = std::min(y0 + 1, image.height - 1);
        const double fy = v - y0;
        for (int i = 0; i <= across; ++i) {
            const double u = across == 0 ? 0.0 : double(i) * (image.width - 1) / across;
            const int x0 = std::min(int(u), image.width - 1);
            const int x1 = std::min(x0 + 1, image.width - 1);
            const double fx = u - x0;
            const double top = source(x0, y0) * (1.0 - fx) + source(x1, y0) * fx;
            const double bottom = source(x0, y1) * (1.0 - fx) + source(x1, y1) * fx;
            const double value = top * (1.0 - fy) + bottom * fy;
            out.values[pixelIndex(kSquaresPerSide * firstColumn + i, kSquaresPerSide * firstRow + j)] =
                uint16_t(std::lround(value));
        }
    }
    return out;
}

void keepHeightsOutsideRegion(const Heightmap& original, const SquareRegion& region, std::vector<uint16_t>& heights)
{
    assert(heights.size() == kHeightmapPixels && original.heights.size() == kHeightmapPixels);
    const int firstX = kSquaresPerSide * region.column;
    const int lastX = kSquaresPerSide * (region.column + region.width);
    const int firstZ = kSquaresPerSide * region.row;
    const int lastZ = kSquaresPerSide * (region.row + region.height);
    for (int z = 0; z < kHeightmapSide; ++z)
        for (int x = 0; x < kHeightmapSide; ++x) {
            const std::size_t p = std::size_t(z) * kHeightmapSide + std::size_t(x);
            // Only pixels strictly inside the region that have a block under them take the new
            // heights. Pixels on the region's border lines, which lie on the seams with squares
            // outside it, keep their original heights, and so do uncovered pixels.
            if (!(x > firstX && x < lastX && z > firstZ && z < lastZ) || !original.covered[p])
                heights[p] = original.heights[p];
        }
}

bool importHeights(const LandscapeFile& file, const std::vector<uint16_t>& heights, const std::string& imageName,
                   const HeightImportOptions& options, std::vector<uint8_t>& out, std::string& error,
                   HeightImportSummary* summary)
{
    assert(file.isLoaded() && heights.size() == kHeightmapPixels);
    // Each square gets its 16-bit cell heights. Squares outside options.region take their record's
    // current heights, so only squares inside the region take the image's pixels.
    RecordGroups groups = groupSquares(file, [&](int a, int c, std::vector<uint16_t>& values) {
        if (!options.region.contains(a, c)) {
            const CellRecord* cells = file.blockRecords[file.header->blockMap[kMapSide * c + a] - 1].cells;
            for (int k = 0; k < kCellsPerBlock; ++k)
                values[std::size_t(k)] = cells[k].height;
            return;
        }
        for (int j = 0; j < kCellsPerSide; ++j)
            for (int i = 0; i < kCellsPerSide; ++i)
                values[std::size_t(i + kCellsPerSide * j)] = heights[blockPixel(a, c, i, j)];
    });
    if (options.linked)
        linkGroups(groups, options.region);
    // Records are numbered against the file's record count, and numbers above it become added
    // records. A refusal here leaves `out` untouched.
    const GroupRefusal refusal = numberGroups(groups, file.blockRecordCount(), options.split);
    if (refusal.reason != GroupRefusal::Reason::None) {
        // Only a refusal for too many records names the landscape, when one is given; every other
        // refusal names the image.
        const bool landscapes = refusal.reason == GroupRefusal::Reason::TooManyRecords && !options.landscapeName.empty();
        error = refusal.commandMessage(landscapes ? options.landscapeName : imageName,
                                       options.heightsFrom + " gives them different heights");
        return false;
    }
    HeightImportSummary counted;
    out = imageWithGroups(file, groups, [&](const SquareGroup& group, const BlockRecord& source, BlockRecord& record) {
        int changed = 0;
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const uint16_t height = group.values[std::size_t(k)];
            // Cells whose height is unchanged are skipped, so their attributes stay as they were
            // and they do not count as changed.
            if (height == source.cells[k].height)
                continue;
            record.cells[k].height = height;
            // The attributes are rebuilt from the new height with lowHeightBits, in the same step
            // as the height itself.
            record.cells[k].attributes = lowHeightBits(record.cells[k].attributes, height);
            ++changed;
        }
        counted.cellsChanged += changed;
        counted.recordsChanged += changed > 0 ? 1 : 0;
    });
    // A group numbered above the file's record count is a new record, and so counts as added.
    for (const auto& [record, recordGroups] : groups)
        for (const SquareGroup& group : recordGroups)
            counted.recordsAdded += group.record > file.blockRecordCount() ? 1 : 0;
    // The summary is optional; a null pointer skips it.
    if (summary)
        *summary = counted;
    return true;
}
