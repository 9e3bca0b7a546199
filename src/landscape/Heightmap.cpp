// Export and import of the map's heights as one image.
#include "landscape/Heightmap.h"

#include "landscape/LandscapeFile.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <map>

namespace {

constexpr int kSquaresPerBlockSide = kCellsPerSide - 1;  // 16

std::size_t pixelIndex(int column, int row) { return std::size_t(row) * kHeightmapSide + std::size_t(column); }

std::size_t blockPixel(int a, int c, int i, int j)
{
    return pixelIndex(kSquaresPerBlockSide * a + i, kSquaresPerBlockSide * c + j);
}

std::string squareName(int a, int c) { return "(column " + std::to_string(a) + ", row " + std::to_string(c) + ")"; }

// The block record named by map square (a, c), or 0.
int mapEntry(const LandscapeFile& file, int a, int c) { return file.header->blockMap[kMapSide * c + a]; }

// The 289 heights that square (a, c) takes from the image.
std::vector<uint16_t> squareHeights(const std::vector<uint16_t>& heights, int a, int c)
{
    std::vector<uint16_t> cells(kCellsPerBlock);
    for (int j = 0; j < kCellsPerSide; ++j)
        for (int i = 0; i < kCellsPerSide; ++i)
            cells[std::size_t(i + kCellsPerSide * j)] = heights[blockPixel(a, c, i, j)];
    return cells;
}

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
    const int recordCount = file.blockRecordCount();

    // The heights each record gets, grouped: every distinct set of heights that the squares
    // naming one record ask for, with those squares. Squares are visited column by column,
    // like the editor builds its blocks, so the first group of a record is that of its first
    // square in build order.
    struct Group {
        std::vector<uint16_t> cells;
        std::vector<std::pair<int, int>> squares;
        int record = 0;  // 1-based record that will hold these heights
    };
    std::map<int, std::vector<Group>> groups;  // by original record
    for (int a = 0; a < kMapSide; ++a)
        for (int c = 0; c < kMapSide; ++c) {
            const int entry = mapEntry(file, a, c);
            if (entry == 0)
                continue;
            std::vector<uint16_t> cells = squareHeights(heights, a, c);
            std::vector<Group>& ofRecord = groups[entry];
            auto same = std::find_if(ofRecord.begin(), ofRecord.end(), [&](const Group& g) { return g.cells == cells; });
            if (same != ofRecord.end())
                same->squares.push_back({a, c});
            else
                ofRecord.push_back(Group{std::move(cells), {{a, c}}, 0});
        }

    int nextRecord = recordCount + 1;
    for (auto& [record, ofRecord] : groups) {
        if (ofRecord.size() > 1 && !options.split) {
            const auto [a1, c1] = ofRecord[0].squares[0];
            const auto [a2, c2] = ofRecord[1].squares[0];
            error = imageName + ": squares " + squareName(a1, c1) + " and " + squareName(a2, c2) +
                    " share block record " + std::to_string(record) + " but " + options.heightsFrom +
                    " gives them different heights (give --split to give them records of their own)";
            return false;
        }
        ofRecord[0].record = record;
        for (std::size_t g = 1; g < ofRecord.size(); ++g)
            ofRecord[g].record = nextRecord++;
    }
    const int newCount = nextRecord - 1;
    if (newCount > 255) {
        error = imageName + ": giving every differing square a record of its own needs " + std::to_string(newCount) +
                " block records, but a block map can name at most 255";
        return false;
    }

    // The new image: the file's sections in order, the block section grown by the new
    // records, which start as copies of the record they split from.
    const std::size_t blocksAt = reinterpret_cast<const uint8_t*>(file.blockRecords) - file.buffer.get();
    const std::size_t blocksEnd = blocksAt + kBlockRecordSize * std::size_t(recordCount);
    const std::size_t added = kBlockRecordSize * std::size_t(newCount - recordCount);
    std::vector<uint8_t> image(file.bufferSize + added);
    std::memcpy(image.data(), file.buffer.get(), blocksEnd);
    std::memcpy(image.data() + blocksEnd + added, file.buffer.get() + blocksEnd, file.bufferSize - blocksEnd);
    auto* header = reinterpret_cast<LandscapeHeader*>(image.data());
    header->blockCountPlusOne = newCount + 1;
    auto* records = reinterpret_cast<BlockRecord*>(image.data() + blocksAt);

    for (const auto& [original, ofRecord] : groups)
        for (const Group& group : ofRecord) {
            BlockRecord& record = records[group.record - 1];
            const BlockRecord& source = file.blockRecords[original - 1];
            if (group.record != original) {
                record = source;
                record.recordNumber = group.record;
                for (const auto& [a, c] : group.squares)
                    header->blockMap[kMapSide * c + a] = uint8_t(group.record);
            }
            for (int k = 0; k < kCellsPerBlock; ++k) {
                CellRecord& cell = record.cells[k];
                const uint16_t height = group.cells[std::size_t(k)];
                if (height == source.cells[k].height)
                    continue;
                cell.height = height;
                cell.attributes = lowHeightBits(cell.attributes, height);
            }
        }
    out = std::move(image);
    return true;
}
