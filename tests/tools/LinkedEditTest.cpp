// Linked editing without GL: a stroke on a square whose record other squares name changes the
// record itself, every square naming it follows (heights, boxes, normals, cells), no record is
// added, one undo restores every byte, and the squares where the change opened a seam are
// named. Without it the square is split off as before.
#include "ToolsFixture.h"
#include "support/TempDir.h"
#include "tools/EditHistory.h"
#include "tools/EditRecorder.h"
#include "tools/LinkedEdit.h"
#include "tools/Ramp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

ToolSettings settingsFor(Tool tool) { return brushSettings(tool, 40.0f, 4.0f, 3); }

// One applied frame, linked or not; flatten goes toward 60.
EditResult runFrame(Landscape& landscape, const ToolSettings& settings, const PickResult& pick, bool linked,
                    EditRecorder* recorder)
{
    BrushFrame frame;
    frame.apply = true;
    frame.linked = linked;
    frame.flattenTarget = 60.0f;
    return runToolFrame(landscape, settings, pick, frame, recorder);
}

std::vector<uint8_t> savedImage(Landscape& landscape)
{
    std::vector<uint8_t> bytes;
    copyLandscapeFileBytes(landscape, bytes);
    return bytes;
}

// The heights and attribute words a block shows.
std::vector<uint32_t> groundOf(Landscape& landscape, int block)
{
    std::vector<uint32_t> ground;
    const CellRecord* cells = recordOfBlock(landscape.file, landscape.geometry, block).cells;
    for (int k = 0; k < kCellsPerBlock; ++k)
        ground.push_back(uint32_t(landscape.geometry.vertexPositions[block][k].y * 16.0f) << 16 | cells[k].attributes);
    return ground;
}

std::set<int> changedBlocks(const EditResult& result)
{
    std::set<int> blocks(result.linked, result.linked + result.linkedCount);
    for (const int c : result.changed)
        if (c >= 0)
            blocks.insert(c);
    return blocks;
}

// Record 1 at (0, 0), (5, 0), (5, 5) and (10, 10); record 2 at (1, 0) beside the first; record 3
// at (6, 0) beside the second. Record 1 has a hump inside, its edges at 100 like the others.
LandscapeBuilder sharedLandscape()
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 100}, {1, 0, 100}, {6, 0, 100}});
    for (const auto& [a, c] : {std::pair{5, 0}, std::pair{5, 5}, std::pair{10, 10}})
        builder.setMapEntry(a, c, 1);
    for (int j = 2; j <= 14; ++j)
        for (int i = 2; i <= 14; ++i)
            builder.block(0).cells[cellIndex(i, j)].height = uint16_t(100 + (i * j) % 5 * 4);
    return builder;
}

TEST(LinkedEditing, AStrokeChangesTheSharedRecordOnEverySquare)
{
    struct Case {
        Tool tool;
        int seams;  // squares where the change opened a seam; -1: not checked
        bool besideChanges;  // smoothing leaves the flat square beside as it is
    } const cases[] = {
        {Tool::RaiseLower, 1, true}, {Tool::Smooth, -1, false}, {Tool::Flatten, 1, true}, {Tool::Paint, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(toolName(c.tool));
        const auto landscape = loadLandscape(sharedLandscape());
        ASSERT_TRUE(landscape);
        const int edited = blockAt(*landscape, 0, 0), beside = blockAt(*landscape, 1, 0);
        const int twins[] = {blockAt(*landscape, 5, 0), blockAt(*landscape, 5, 5), blockAt(*landscape, 10, 10)};
        const std::vector<uint8_t> before = savedImage(*landscape);
        const std::vector<uint32_t> groundBefore = groundOf(*landscape, edited);
        const BlockRecord recordBefore = landscape->file.blockRecords[0];
        std::vector<Vec3> normalsBefore(landscape->geometry.vertexNormals[twins[1]],
                                        landscape->geometry.vertexNormals[twins[1]] + kCellsPerBlock);

        // Three frames of one stroke with the brush on the edge toward (1, 0).
        const ToolSettings settings = settingsFor(c.tool);
        const PickResult pick = pickAtVertex(*landscape, edited, cellIndex(16, 8));
        EditHistory history;
        history.beginStroke(landscape->file, landscape->geometry, "stroke");
        StrokeSeams seams;
        EditResult result;  // of the first frame, which changes ground under every tool
        for (int frame = 0; frame < 3; ++frame) {
            const EditResult next = runFrame(*landscape, settings, pick, true, &history);
            seams.add(next);
            if (frame == 0)
                result = next;
        }
        ASSERT_FALSE(history.endStroke().empty());

        EXPECT_FALSE(result.refused);
        EXPECT_EQ(result.recordsSplit, 0);
        EXPECT_EQ(landscape->file.blockRecordCount(), 3) << "no record is added";
        std::set<int> group = {edited, twins[0], twins[1], twins[2]};
        if (c.besideChanges)
            group.insert(beside);
        EXPECT_EQ(changedBlocks(result), group) << "the result names every block that changed";
        EXPECT_EQ(std::set<int>(result.linked, result.linked + result.linkedCount),
                  std::set<int>(std::begin(twins), std::end(twins)));
        EXPECT_NE(groundOf(*landscape, edited), groundBefore);
        for (const int twin : twins) {
            EXPECT_EQ(groundOf(*landscape, twin), groundOf(*landscape, edited)) << "block " << twin;
            const Vec3* positions = landscape->geometry.vertexPositions[twin];
            const float top = std::max_element(positions, positions + kCellsPerBlock,
                                               [](const Vec3& l, const Vec3& r) { return l.y < r.y; })->y;
            EXPECT_EQ(landscape->geometry.blockBoxCorners[twin][4].y, std::max(top, -100.0f)) << "box refitted";
        }
        const bool normalsMoved = std::memcmp(normalsBefore.data(), landscape->geometry.vertexNormals[twins[1]],
                                              sizeof landscape->geometry.vertexNormals[0]) != 0;
        EXPECT_EQ(normalsMoved, c.tool != Tool::Paint) << "the twins' normals follow their heights";
        if (c.seams >= 0) {
            EXPECT_EQ(seams.count(), c.seams);
            if (c.seams == 1) {
                EXPECT_EQ(result.seamCount, 1);
                EXPECT_EQ(result.seamBlocks[0], twins[0]) << "(5, 0) against the unchanged (6, 0)";
            }
        }

        // Saved and loaded again, every square of the group carries the change.
        TempDir dir;
        std::string error;
        ASSERT_TRUE(writeLandscape(*landscape, dir.file("linked.lnd"), error)) << error;
        const auto reloaded = std::make_unique<Landscape>();
        ASSERT_TRUE(reloaded->file.load(dir.file("linked.lnd"), error)) << error;
        deriveLandscape(*reloaded);
        EXPECT_EQ(reloaded->file.blockRecordCount(), 3);
        for (const auto& [a, r] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{5, 5}, std::pair{10, 10}})
            EXPECT_EQ(reloaded->file.header->blockMap[kMapSide * r + a], 1) << "square " << a << "," << r;
        const CellRecord* record = reloaded->file.blockRecords[0].cells;
        int differing = 0;
        for (int k = 0; k < kCellsPerBlock; ++k)
            differing += record[k].height != recordBefore.cells[k].height ||
                          (record[k].attributes & kMaterialMask) != (recordBefore.cells[k].attributes & kMaterialMask);
        EXPECT_GT(differing, 0);

        // One undo restores every byte.
        RestoredBlocks restored;
        ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
        EXPECT_FALSE(history.canUndo());
        EXPECT_EQ(std::set<int>(restored.blocks.begin(), restored.blocks.end()).count(twins[2]), 1u);
        EXPECT_TRUE(savedImage(*landscape) == before);
    }
}

// Without linked editing the square is split off as before: the twins keep their ground.
TEST(LinkedEditing, SplitModeStillSplits)
{
    const auto landscape = loadLandscape(sharedLandscape());
    ASSERT_TRUE(landscape);
    const int edited = blockAt(*landscape, 0, 0), twin = blockAt(*landscape, 5, 5);
    const std::vector<uint32_t> twinBefore = groundOf(*landscape, twin);
    const EditResult result =
        runFrame(*landscape, settingsFor(Tool::RaiseLower), pickAtVertex(*landscape, edited, cellIndex(16, 8)), false, nullptr);
    EXPECT_EQ(result.recordsSplit, 1);
    EXPECT_EQ(result.linkedCount, 0);
    EXPECT_EQ(landscape->file.blockRecordCount(), 4);
    EXPECT_EQ(groundOf(*landscape, twin), twinBefore);
}

// Two squares of one record side by side under one brush: what each does to the record reaches
// both, the recorder hears of each block once and before it changes, and the far edge opens a
// seam against the unchanged square beyond.
TEST(LinkedEditing, TwinsUnderOneBrushShowTheChangesOfBoth)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 100}, {2, 0, 100}});
    builder.setMapEntry(1, 0, 1);
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    const int left = blockAt(*landscape, 0, 0), right = blockAt(*landscape, 1, 0), beyond = blockAt(*landscape, 2, 0);

    class Recorder : public EditRecorder {
    public:
        explicit Recorder(const Landscape& l) : landscape_(l) {}
        void beforeBlockChange(int block) override
        {
            ++told[block];
            for (int k = 0; k < kCellsPerBlock; ++k)
                unchangedWhenTold = unchangedWhenTold && landscape_.geometry.vertexPositions[block][k].y == 100.0f;
        }
        void beforeRecordSplit(int) override { ++splits; }
        std::map<int, int> told;
        int splits = 0;
        bool unchangedWhenTold = true;

    private:
        const Landscape& landscape_;
    } recorder(*landscape);

    const EditResult result =
        runFrame(*landscape, settingsFor(Tool::RaiseLower), pickAtVertex(*landscape, left, cellIndex(16, 8)), true, &recorder);
    EXPECT_EQ(recorder.told, (std::map<int, int>{{left, 1}, {right, 1}}));
    EXPECT_TRUE(recorder.unchangedWhenTold);
    EXPECT_EQ(recorder.splits, 0);
    for (int k = 0; k < kCellsPerBlock; ++k)
        ASSERT_EQ(landscape->geometry.vertexPositions[left][k].y, landscape->geometry.vertexPositions[right][k].y) << k;
    const Vec3* positions = landscape->geometry.vertexPositions[left];
    EXPECT_GT(positions[cellIndex(16, 8)].y, 100.0f) << "raised where the left square reached";
    EXPECT_GT(positions[cellIndex(0, 8)].y, 100.0f) << "raised where the right square reached";
    EXPECT_EQ(positions[cellIndex(8, 8)].y, 100.0f);
    ASSERT_EQ(result.seamCount, 1);
    EXPECT_EQ(result.seamBlocks[0], right) << "its column 16 rose, the column 0 of (2, 0) did not";
    EXPECT_EQ(landscape->geometry.vertexPositions[beyond][cellIndex(0, 8)].y, 100.0f);
}

const float kFlatProfile[10] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

// A ramp along map sample row `row` from sample column `foot` (height 100) to `head` (300).
RampStroke rampAlongRow(int foot, int head, int row, bool linked)
{
    RampStroke ramp;
    ramp.foot = {-17.0f * float(foot), 0.0f, -17.0f * float(row)};
    ramp.head = {-17.0f * float(head), 0.0f, -17.0f * float(row)};
    ramp.footHeight = 100.0f;
    ramp.headHeight = 300.0f;
    ramp.radius = 40.0f;
    ramp.profile = kFlatProfile;
    ramp.linked = linked;
    return ramp;
}

// A ramp over square (0, 0) and its edge with (1, 0): linked, every square naming record 1
// takes it (heights and boxes), no record is added, the twin (5, 0) opens a seam against the
// unchanged (6, 0), and one undo restores every byte; split, the square gets its own record.
TEST(LinkedEditing, ARampChangesTheSharedRecordOnEverySquare)
{
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "linked" : "split");
        const auto landscape = loadLandscape(sharedLandscape());
        ASSERT_TRUE(landscape);
        const int edited = blockAt(*landscape, 0, 0), beside = blockAt(*landscape, 1, 0);
        const int twins[] = {blockAt(*landscape, 5, 0), blockAt(*landscape, 5, 5), blockAt(*landscape, 10, 10)};
        const std::vector<uint8_t> before = savedImage(*landscape);
        const std::vector<uint32_t> twinBefore = groundOf(*landscape, twins[1]);

        EditHistory history;
        history.beginStroke(landscape->file, landscape->geometry, "ramp");
        auto result = std::make_unique<EditResult>();
        applyRamp(*landscape, rampAlongRow(4, 20, 8, linked), &history, *result);
        ASSERT_FALSE(history.endStroke().empty());

        EXPECT_FALSE(result->refused);
        EXPECT_EQ(result->recordsSplit, linked ? 0 : 1);
        EXPECT_EQ(landscape->file.blockRecordCount(), linked ? 3 : 4);
        EXPECT_NE(groundOf(*landscape, edited), twinBefore);
        std::vector<int> area = {edited, beside};
        if (linked)
            area.insert(area.end(), std::begin(twins), std::end(twins));
        std::sort(area.begin(), area.end());
        EXPECT_EQ(result->areaChanged, area);
        EXPECT_EQ(std::set<int>(result->linked, result->linked + result->linkedCount),
                  linked ? std::set<int>(std::begin(twins), std::end(twins)) : std::set<int>{});
        for (const int twin : twins) {
            EXPECT_EQ(groundOf(*landscape, twin) == groundOf(*landscape, edited), linked) << "block " << twin;
            const Vec3* positions = landscape->geometry.vertexPositions[twin];
            const float top = std::max_element(positions, positions + kCellsPerBlock,
                                               [](const Vec3& l, const Vec3& r) { return l.y < r.y; })->y;
            EXPECT_EQ(landscape->geometry.blockBoxCorners[twin][4].y, std::max(top, -100.0f)) << "box refitted";
        }
        if (linked) {
            ASSERT_EQ(result->seamCount, 1);
            EXPECT_EQ(result->seamBlocks[0], twins[0]) << "(5, 0) against the unchanged (6, 0)";
        } else {
            EXPECT_EQ(groundOf(*landscape, twins[1]), twinBefore);
        }

        RestoredBlocks restored;
        ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
        EXPECT_TRUE(savedImage(*landscape) == before);
    }
}

// Squares (0, 0) and (1, 0) name one record and a linked ramp runs over both: at every vertex
// the later square (1, 0) moved, the record takes its height, elsewhere what (0, 0) gave it.
TEST(LinkedEditing, ARampOverTwinsLeavesTheLaterSquaresHeights)
{
    LandscapeBuilder builder = toolsLandscape({{0, 0, 100}});
    builder.setMapEntry(1, 0, 1);
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    const RampStroke ramp = rampAlongRow(2, 30, 8, true);
    auto result = std::make_unique<EditResult>();
    applyRamp(*landscape, ramp, nullptr, *result);
    EXPECT_EQ(landscape->file.blockRecordCount(), 1);

    // The height the ramp gives sample (x, z) from 100, or -1 beyond its reach.
    const auto rampAt = [&](int x, int z) {
        const float wx = -17.0f * float(x), wz = -17.0f * float(z);
        return rampPlace(ramp, wx, wz).distance < rampReach(ramp) ? rampHeight(ramp, wx, wz, 100.0f) : -1.0f;
    };
    const int left = blockAt(*landscape, 0, 0), right = blockAt(*landscape, 1, 0);
    for (int j = 0; j < kCellsPerSide; ++j)
        for (int i = 0; i < kCellsPerSide; ++i) {
            const float later = rampAt(16 + i, j), first = rampAt(i, j);
            const float expected = later >= 0.0f ? later : first >= 0.0f ? first : 100.0f;
            ASSERT_EQ(landscape->geometry.vertexPositions[left][cellIndex(i, j)].y, expected) << i << ", " << j;
            ASSERT_EQ(landscape->geometry.vertexPositions[right][cellIndex(i, j)].y, expected) << i << ", " << j;
        }
    EXPECT_GT(result->seamCount, 0) << "column 16 of (0, 0) took (1, 0)'s far edge";
}

// What the status line says a stroke at the cursor may add, from the footprint of a hover
// (no button), against the records the applied frame of a split stroke really adds.
TEST(LinkedEditing, TheRecordsAStrokeMayAddAreThoseItsFrameAdds)
{
    LandscapeBuilder twins = toolsLandscape({{0, 0, 100}, {2, 0, 100}});
    twins.setMapEntry(1, 0, 1);
    struct Case {
        const char* what;
        LandscapeBuilder builder;
        std::pair<int, int> square;  // the brush on its edge toward the next column
        int mayAdd;
    } const cases[] = {
        {"a shared square beside one of its own", sharedLandscape(), {0, 0}, 1},
        {"squares of their own", sharedLandscape(), {1, 0}, 0},
        {"both squares of one record: one keeps it", twins, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto landscape = loadLandscape(c.builder);
        ASSERT_TRUE(landscape);
        const PickResult pick =
            pickAtVertex(*landscape, blockAt(*landscape, c.square.first, c.square.second), cellIndex(16, 8));
        const ToolSettings settings = settingsFor(Tool::RaiseLower);
        const EditResult hover = runToolFrame(*landscape, settings, pick, BrushFrame{}, nullptr);
        EXPECT_EQ(recordsAStrokeMayAdd(landscape->geometry, landscape->file.header->blockMap, hover.footprint),
                  c.mayAdd);
        const int before = landscape->file.blockRecordCount();
        runFrame(*landscape, settings, pick, false, nullptr);
        EXPECT_EQ(landscape->file.blockRecordCount() - before, c.mayAdd);
    }
}

}  // namespace
