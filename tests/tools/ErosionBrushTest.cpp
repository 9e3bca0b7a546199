// The erosion brush on small landscapes without GL: a held stroke wears a spike down into its
// foot, one undo restores the file, the change fades out with the brush profile toward the
// footprint's edge, and across block edges and corners every copy of a vertex changes alike
// whichever block the brush is picked in.
#include "ToolsFixture.h"
#include "tools/EditHistory.h"
#include "tools/ErosionBrush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

ToolSettings erodeSettings(float radius)
{
    ToolSettings settings;
    settings.radius = radius;
    std::fill(std::begin(settings.profile.samples), std::end(settings.profile.samples), 1.0f);
    return settings;
}

std::vector<uint8_t> imageBytes(const LandscapeFile& file)
{
    return std::vector<uint8_t>(file.buffer.get(), file.buffer.get() + file.bufferSize);
}

TEST(ErosionBrush, AStrokeWearsASpikeIntoItsFootAndOneUndoRestoresIt)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 100}});
    builder.block(0).cells[cellIndex(8, 8)].height = 160;
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    const std::vector<uint8_t> before = imageBytes(landscape->file);
    const auto heightsBefore = gridHeights(*landscape);
    const ToolSettings settings = erodeSettings(120.0f);
    const PickResult pick = pickAt(*landscape, 0, cellIndex(8, 8));

    // Hovering gathers the footprint and changes nothing.
    EditResult result;
    applyErosionBrush(*landscape, settings, pick, BrushFrame{}, nullptr, result);
    EXPECT_GT(result.footprint.count, 20);
    EXPECT_FALSE(result.changedAny());
    EXPECT_EQ(imageBytes(landscape->file), before);

    EditHistory history;
    history.beginStroke(landscape->file, landscape->geometry, "Erode ground");
    BrushFrame frame;
    frame.apply = true;
    for (int i = 0; i < 20; ++i) {
        applyErosionBrush(*landscape, settings, pick, frame, &history, result);
        ASSERT_EQ(result.kind, EditKind::Heights);
    }
    EXPECT_EQ(result.changed[0], 0);
    history.endStroke();

    const auto heightsAfter = gridHeights(*landscape);
    const float spike = heightsAfter.at({8, 8}).front();
    EXPECT_LT(spike, 140.0f);
    float foot = 0.0f;
    for (const GridPoint& point : {GridPoint{7, 8}, GridPoint{9, 8}, GridPoint{8, 7}, GridPoint{8, 9}})
        foot += heightsAfter.at(point).front() - 100.0f;
    EXPECT_GT(foot, 4.0f);
    for (const GridPoint& point : {GridPoint{0, 8}, GridPoint{16, 16}})
        EXPECT_EQ(heightsAfter.at(point).front(), 100.0f);  // beyond the brush

    RestoredBlocks restored;
    ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
    EXPECT_EQ(imageBytes(landscape->file), before);
    EXPECT_EQ(gridHeights(*landscape), heightsBefore);
}

// Rough ground under a soft brush: a frame moves each reached vertex by at most the strength
// times its ring's profile sample, so the change fades to nothing at the footprint's edge and
// leaves no step there, and nothing beyond the footprint moves; within it the ground does
// weather.
TEST(ErosionBrush, TheChangeFadesOutWithTheProfileTowardTheFootprintsEdge)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    const int squares[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const int x = 16 * squares[r][0] + k % kCellsPerSide, z = 16 * squares[r][1] + k / kCellsPerSide;
            // A steep cone with furrows round it.
            const double d = std::hypot(x - 16.0, z - 16.0);
            builder.block(r).cells[k].height = uint16_t(std::max(0.0, 400.0 - 24.0 * d) + 20.0 * ((x * 5 + z * 3) % 4));
        }
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    ToolSettings settings;
    settings.radius = 150.0f;
    settings.strength = 2.0f;
    const float soft[10] = {1.0f, 1.0f, 0.9f, 0.8f, 0.7f, 0.5f, 0.3f, 0.2f, 0.1f, 0.0f};
    std::copy(std::begin(soft), std::end(soft), std::begin(settings.profile.samples));
    const PickResult pick = pickAt(*landscape, blockAt(*landscape, 0, 0), cellIndex(16, 16));
    BrushFrame frame;
    frame.apply = true;
    EditResult result;
    double moved = 0.0;
    for (int i = 0; i < 12; ++i) {
        const auto before = gridHeights(*landscape);
        applyErosionBrush(*landscape, settings, pick, frame, nullptr, result);
        const auto after = gridHeights(*landscape);
        std::map<GridPoint, int> rings;
        for (int k = 0; k < result.footprint.count; ++k) {
            const BlockInfo& info = landscape->geometry.blockInfo[result.footprint.blocks[k]];
            const int cell = result.footprint.cells[k];
            rings[{16 * info.mapColumn + cell % kCellsPerSide, 16 * info.mapRow + cell / kCellsPerSide}] =
                result.footprint.rings[k];
        }
        for (const auto& [point, copies] : after) {
            const float change = std::fabs(copies.front() - before.at(point).front());
            const auto ring = rings.find(point);
            const float most = ring == rings.end() ? 0.0f : settings.strength * soft[ring->second];
            ASSERT_LE(change, most + 1e-3f) << "frame " << i << ", grid point " << point.first << ", "
                                            << point.second;
            moved += change;
        }
    }
    EXPECT_GT(moved, 100.0);
}

// Four blocks round grid point (16, 16), rough and low enough for the low-height bits to
// change: the same frames picked in each block give the same ground, every copy of an edge or
// corner vertex equal and every reached cell with the bits of its new height.
TEST(ErosionBrush, AcrossEdgesAndCornersCopiesChangeAlikeWhicheverBlockIsPicked)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    const int squares[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const int x = 16 * squares[r][0] + k % kCellsPerSide, z = 16 * squares[r][1] + k / kCellsPerSide;
            builder.block(r).cells[k].height = uint16_t(x == 16 && z == 16 ? 45 : (x * 7 + z * 13) % 6);
        }

    std::vector<std::map<GridPoint, std::vector<float>>> results;
    for (int picked = 0; picked < 4; ++picked) {
        const auto landscape = loadLandscape(builder);
        ASSERT_TRUE(landscape);
        std::vector<uint16_t> wordsBefore;  // by record, then cell
        for (int r = 0; r < 4; ++r)
            for (const CellRecord& cell : landscape->file.blockRecords[r].cells)
                wordsBefore.push_back(cell.attributes);
        const int block = blockAt(*landscape, squares[picked][0], squares[picked][1]);
        const int corner = cellIndex(squares[picked][0] == 0 ? 16 : 0, squares[picked][1] == 0 ? 16 : 0);
        const PickResult pick = pickAt(*landscape, block, corner);
        BrushFrame frame;
        frame.apply = true;
        EditResult result;
        for (int i = 0; i < 8; ++i)
            applyErosionBrush(*landscape, erodeSettings(90.0f), pick, frame, nullptr, result);

        results.push_back(gridHeights(*landscape));
        for (const auto& [point, copies] : results.back())
            for (const float y : copies)
                ASSERT_EQ(y, copies.front()) << "grid point " << point.first << ", " << point.second;
        for (int b = 0; b < landscape->geometry.blockCount; ++b) {
            const int record = landscape->geometry.blockInfo[b].recordNumber - 1;
            for (int k = 0; k < kCellsPerBlock; ++k) {
                const uint16_t was = wordsBefore[std::size_t(record * kCellsPerBlock + k)];
                const float y = landscape->geometry.vertexPositions[b][k].y;
                const uint16_t now = landscape->file.blockRecords[record].cells[k].attributes;
                ASSERT_TRUE(now == was || now == lowHeightBits(was, int(y))) << "block " << b << ", cell " << k;
            }
        }
    }
    EXPECT_LT(results[0].at({16, 16}).front(), 40.0f);
    for (int picked = 1; picked < 4; ++picked)
        EXPECT_EQ(results[picked], results[0]) << "picked in block " << picked;
}

// Linked editing: the brush on a square whose record another square names wears that record,
// and the other square shows the same ground; no record is split off.
TEST(ErosionBrush, ALinkedStrokeWearsTheSharedRecordOnEverySquare)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 100}});
    builder.block(0).cells[cellIndex(8, 8)].height = 160;
    builder.setMapEntry(5, 5, 1);
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    const int edited = blockAt(*landscape, 0, 0), twin = blockAt(*landscape, 5, 5);
    const PickResult pick = pickAt(*landscape, edited, cellIndex(8, 8));
    BrushFrame frame;
    frame.apply = true;
    frame.linked = true;
    EditResult result;
    for (int i = 0; i < 5; ++i)
        applyErosionBrush(*landscape, erodeSettings(90.0f), pick, frame, nullptr, result);

    EXPECT_EQ(landscape->file.blockRecordCount(), 1);
    EXPECT_EQ(result.recordsSplit, 0);
    ASSERT_EQ(result.linkedCount, 1);
    EXPECT_EQ(result.linked[0], twin);
    EXPECT_LT(landscape->geometry.vertexPositions[edited][cellIndex(8, 8)].y, 160.0f);
    for (int k = 0; k < kCellsPerBlock; ++k)
        ASSERT_EQ(landscape->geometry.vertexPositions[twin][k].y, landscape->geometry.vertexPositions[edited][k].y)
            << "cell " << k;
}

}  // namespace
