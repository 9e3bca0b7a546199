// Erosion of a whole landscape on small fixtures: the same bytes from every run, closed seams
// across block edges and corners, nothing changed but heights and their low-height bits,
// material kept up to what left at the edges, and squares that share a record refused or split.
#include "landscape/Heightmap.h"
#include "landscape/Landscape.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/MapErosion.h"
#include "landscape/WorkerPool.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The blocks at `squares` (record n + 1 for square n) take their heights from one rough field
// over the map, so their shared edges agree: a slope with a steep ridge and a spike at grid
// point (16, 16), the corner the squares (0, 0) .. (1, 1) share.
LandscapeBuilder roughGround(std::initializer_list<std::pair<int, int>> squares)
{
    LandscapeBuilder builder(int(squares.size()), 1, 1);
    int record = 0;
    for (const auto& [a, c] : squares) {
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const int x = 16 * a + k % kCellsPerSide, z = 16 * c + k / kCellsPerSide;
            double height = 200.0 + 9.0 * x + 4.0 * z + double((x * 37 + z * 91) % 23);
            height += x == 20 ? 60.0 : 0.0;
            height += x == 16 && z == 16 ? 200.0 : 0.0;
            builder.block(record).cells[k].height = uint16_t(height);
            builder.block(record).cells[k].attributes = uint16_t((x + z) % 3 == 0 ? kDiagonalBit | 2 : 1);
        }
        builder.setMapEntry(a, c, ++record);
    }
    return builder;
}

std::unique_ptr<Landscape> loaded(const LandscapeBuilder& builder)
{
    auto landscape = std::make_unique<Landscape>();
    std::string error;
    if (!loadImage(landscape->file, builder.bytes(), error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    deriveLandscape(*landscape);
    return landscape;
}

std::vector<uint8_t> imageBytes(const LandscapeFile& file)
{
    return std::vector<uint8_t>(file.buffer.get(), file.buffer.get() + file.bufferSize);
}

MapErosionSettings smallRun()
{
    MapErosionSettings settings;
    settings.iterations = 5;
    settings.droplets = 4000;
    settings.seed = 3;
    return settings;
}

TEST(ErodeLandscape, GivesTheSameBytesKeepsSeamsClosedAndChangesOnlyHeightsAndTheirLowBits)
{
    const LandscapeBuilder builder = roughGround({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}});
    const auto first = loaded(builder);
    const auto second = loaded(builder);
    ASSERT_TRUE(first && second);
    const std::vector<uint8_t> before = imageBytes(first->file);
    const Heightmap heightsBefore = exportHeights(first->file);

    std::vector<double> fractions;
    MapErosionSummary summary, again;
    std::string error;
    ASSERT_TRUE(erodeLandscape(*first, smallRun(), "rough.lnd", summary, error, [&](double f) { fractions.push_back(f); }))
        << error;
    ASSERT_TRUE(erodeLandscape(*second, smallRun(), "rough.lnd", again, error)) << error;
    EXPECT_EQ(imageBytes(first->file), imageBytes(second->file));
    EXPECT_EQ(fractions, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0}));

    // Only heights and the low-height bits of the cells whose height changed.
    const std::vector<uint8_t> after = imageBytes(first->file);
    ASSERT_EQ(after.size(), before.size());
    const std::size_t recordsAt = std::size_t(reinterpret_cast<const uint8_t*>(first->file.blockRecords) - first->file.buffer.get());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::size_t inRecord = (i - recordsAt) % kBlockRecordSize;
        const bool cell = i >= recordsAt && i < recordsAt + 5 * kBlockRecordSize && inRecord < kCellsPerBlock * sizeof(CellRecord);
        if (!cell) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < kCellsPerBlock; ++k) {
            CellRecord was, now;
            std::memcpy(&was, &before[recordsAt + r * kBlockRecordSize + k * sizeof(CellRecord)], sizeof was);
            now = first->file.blockRecords[r].cells[k];
            ASSERT_EQ(std::memcmp(was.leading, now.leading, sizeof was.leading), 0);
            // On an edge with no block beyond, the word stays the one every load writes there.
            const bool kept = now.height == was.height || was.attributes == kBorderAttributes;
            ASSERT_EQ(now.attributes, kept ? was.attributes : lowHeightBits(was.attributes, now.height))
                << "record " << r + 1 << ", cell " << k;
        }

    // Every copy of a grid point in the records and in the blocks holds one height.
    std::map<std::pair<int, int>, float> heights;
    for (int b = 0; b < first->geometry.blockCount; ++b) {
        const BlockInfo& info = first->geometry.blockInfo[b];
        const BlockRecord& record = first->file.blockRecords[info.recordNumber - 1];
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const float y = first->geometry.vertexPositions[b][k].y;
            ASSERT_EQ(y, float(record.cells[k].height));
            const auto [it, added] = heights.emplace(std::pair{16 * info.mapColumn + k % 17, 16 * info.mapRow + k / 17}, y);
            ASSERT_EQ(it->second, y) << "grid point " << it->first.first << ", " << it->first.second;
        }
    }

    // The material kept, up to what left at the edges; the summary says what changed.
    const Heightmap heightsAfter = exportHeights(first->file);
    int64_t sumBefore = 0, sumAfter = 0, moved = 0;
    int largest = 0;
    for (std::size_t p = 0; p < kHeightmapPixels; ++p) {
        sumBefore += heightsBefore.heights[p];
        sumAfter += heightsAfter.heights[p];
        const int change = int(heightsAfter.heights[p]) - int(heightsBefore.heights[p]);
        largest = std::max(largest, std::abs(change));
        moved += change < 0 ? -change : 0;
    }
    EXPECT_NEAR(double(sumAfter), double(sumBefore) - summary.materialLost, 0.5);
    EXPECT_GT(summary.materialLost, 0.0);
    EXPECT_EQ(summary.droplets, 4000);
    EXPECT_EQ(summary.largestChange, largest);
    EXPECT_GT(largest, 20);  // the spike at the corner
    EXPECT_EQ(summary.materialMoved, moved);
    EXPECT_EQ(summary.recordsAdded, 0);
    EXPECT_LT(heightsAfter.heights[16 * kHeightmapSide + 16], heightsBefore.heights[16 * kHeightmapSide + 16]);
}

// Squares (0, 0) and (3, 0) share record 1 and start alike, but their droplets differ.
TEST(ErodeLandscape, SquaresSharingARecordAreRefusedUnlessSplit)
{
    LandscapeBuilder builder = roughGround({{0, 0}, {1, 0}});
    builder.setMapEntry(3, 0, 1);
    const auto landscape = loaded(builder);
    ASSERT_TRUE(landscape);
    const std::vector<uint8_t> before = imageBytes(landscape->file);

    MapErosionSettings settings = smallRun();
    MapErosionSummary summary;
    std::string error;
    EXPECT_FALSE(erodeLandscape(*landscape, settings, "shared.lnd", summary, error));
    EXPECT_EQ(error, "shared.lnd: squares (column 0, row 0) and (column 3, row 0) share block record 1 but erosion gives "
                     "them different heights (give --split to give them records of their own)");
    EXPECT_EQ(imageBytes(landscape->file), before);
    EXPECT_EQ(landscape->geometry.blockCount, 3);

    settings.split = true;
    ASSERT_TRUE(erodeLandscape(*landscape, settings, "shared.lnd", summary, error)) << error;
    EXPECT_EQ(summary.recordsAdded, 1);
    EXPECT_EQ(landscape->file.blockRecordCount(), 3);
    EXPECT_EQ(landscape->file.header->blockMap[0], 1);
    EXPECT_EQ(landscape->file.header->blockMap[3], 3);
    EXPECT_EQ(landscape->geometry.blockCount, 3);
}

// Linked, the shared record takes what the square built last (column 3) gets, the heights a
// split gives that square's own record; a region that holds only the first square lets it decide.
TEST(ErodeLandscape, ALinkedRecordTakesTheResultOfItsSquareBuiltLastInTheRegion)
{
    LandscapeBuilder builder = roughGround({{0, 0}, {1, 0}});
    builder.setMapEntry(3, 0, 1);
    const auto split = loaded(builder);
    const auto linked = loaded(builder);
    const auto regional = loaded(builder);
    ASSERT_TRUE(split && linked && regional);
    MapErosionSettings settings = smallRun();
    MapErosionSummary summary;
    std::string error;
    settings.split = true;
    ASSERT_TRUE(erodeLandscape(*split, settings, "shared.lnd", summary, error)) << error;
    settings.split = false;
    settings.linked = true;
    ASSERT_TRUE(erodeLandscape(*linked, settings, "shared.lnd", summary, error)) << error;
    EXPECT_EQ(linked->file.blockRecordCount(), 2);
    EXPECT_EQ(linked->file.header->blockMap[3], 1);
    for (int k = 0; k < kCellsPerBlock; ++k)
        ASSERT_EQ(linked->file.blockRecords[0].cells[k].height, split->file.blockRecords[2].cells[k].height) << k;

    // Only square (0, 0): its record takes its own erosion inside the outline, and square (1, 0)
    // keeps its ground.
    settings.region = SquareRegion{0, 0, 1, 1};
    const std::vector<uint8_t> before = imageBytes(regional->file);
    const BlockRecord firstBefore = regional->file.blockRecords[0];
    const BlockRecord secondBefore = regional->file.blockRecords[1];
    ASSERT_TRUE(erodeLandscape(*regional, settings, "shared.lnd", summary, error)) << error;
    EXPECT_NE(imageBytes(regional->file), before);
    EXPECT_EQ(std::memcmp(&regional->file.blockRecords[1], &secondBefore, sizeof secondBefore), 0);
    for (int j = 0; j < kCellsPerSide; ++j)
        for (int i = 0; i < kCellsPerSide; ++i)
            if (i == 0 || j == 0 || i == kSquaresPerSide || j == kSquaresPerSide) {
                ASSERT_EQ(regional->file.blockRecords[0].cells[i + kCellsPerSide * j].height,
                          firstBefore.cells[i + kCellsPerSide * j].height)
                    << "the outline stays at (" << i << ", " << j << ")";
            }
}

// The droplets and thermal passes run on the worker threads, tile by tile: the bundled island,
// many tiles wide, erodes to the same heights and figures with one thread and with several,
// for several seeds, and keeps its material up to what left.
TEST(ErodeHeightmap, TheNumberOfThreadsChangesNoHeight)
{
    LandscapeFile file;
    std::string error;
    ASSERT_TRUE(file.load(std::string(TELLURIX_BINARY_DIR) + "/sample.lnd", error)) << error;
    const Heightmap map = exportHeights(file);
    int64_t sumBefore = 0;
    for (std::size_t p = 0; p < kHeightmapPixels; ++p)
        sumBefore += map.covered[p] ? std::min<int>(map.heights[p], 2048) : 0;
    for (const uint64_t seed : {1u, 2u, 77u}) {
        SCOPED_TRACE(seed);
        MapErosionSettings settings;
        settings.iterations = 3;
        settings.droplets = 12000;
        settings.seed = seed;
        std::vector<uint16_t> heights[3];
        MapErosionSummary summaries[3];
        const int threads[3] = {1, 2, 5};
        for (int run = 0; run < 3; ++run) {
            setWorkerThreads(threads[run]);
            heights[run] = erodeHeightmap(map, settings, summaries[run]);
        }
        setWorkerThreads(0);
        for (int run = 1; run < 3; ++run) {
            SCOPED_TRACE(threads[run]);
            EXPECT_TRUE(heights[run] == heights[0]);
            EXPECT_EQ(summaries[run].droplets, summaries[0].droplets);
            EXPECT_EQ(summaries[run].materialLost, summaries[0].materialLost);
            EXPECT_EQ(summaries[run].materialMoved, summaries[0].materialMoved);
        }
        EXPECT_EQ(summaries[0].droplets, settings.droplets);
        EXPECT_GT(summaries[0].heightsChanged, 1000);
        int64_t sumAfter = 0;
        for (const uint16_t h : heights[0])
            sumAfter += h;
        EXPECT_NEAR(double(sumAfter), double(sumBefore) - summaries[0].materialLost, 0.5);
    }
}

}  // namespace
