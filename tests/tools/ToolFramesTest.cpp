// Tool frames as data operations, without GL: given a landscape, the settings and a pick, a
// frame returns exactly the blocks and cells it changed, tells the edit recorder about every
// block before changing it, and never lets an edit reach a square that shares its record.
#include "ToolsFixture.h"
#include "landscape/RecordSplit.h"
#include "support/TempDir.h"
#include "tools/EditRecorder.h"
#include "tools/HeightTool.h"
#include "tools/TexturePaint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;  // block, vertex

// Notes what the tools announce, and that a block's data had not changed yet when it was told.
class RecorderLog : public EditRecorder {
public:
    explicit RecorderLog(const Landscape& landscape) : landscape_(landscape) {}

    void beforeBlockChange(int block) override
    {
        blocks.push_back(block);
        const auto& original = heightsBefore.at(std::size_t(block));
        for (int k = 0; k < kCellsPerBlock; ++k)
            unchangedWhenTold = unchangedWhenTold && landscape_.geometry.vertexPositions[block][k].y == original[std::size_t(k)];
    }
    void beforeRecordSplit(int block) override { splits.push_back(block); }

    void snapshot()
    {
        heightsBefore.assign(std::size_t(landscape_.geometry.blockCount), {});
        for (int b = 0; b < landscape_.geometry.blockCount; ++b)
            for (int k = 0; k < kCellsPerBlock; ++k)
                heightsBefore[std::size_t(b)].push_back(landscape_.geometry.vertexPositions[b][k].y);
    }

    std::vector<int> blocks;
    std::vector<int> splits;
    std::vector<std::vector<float>> heightsBefore;
    bool unchangedWhenTold = true;

private:
    const Landscape& landscape_;
};

// One frame of the settings' tool (painting or the height brush) at `pick`.
EditResult runTool(Landscape& landscape, const ToolSettings& settings, const PickResult& pick, bool apply,
                   EditRecorder* recorder)
{
    BrushFrame frame;
    frame.apply = apply;
    return runToolFrame(landscape, settings, pick, frame, recorder);
}

std::vector<uint16_t> attributeWords(const Landscape& landscape, int block)
{
    std::vector<uint16_t> words;
    for (const CellRecord& cell : recordOfBlock(const_cast<LandscapeFile&>(landscape.file), landscape.geometry, block).cells)
        words.push_back(cell.attributes);
    return words;
}

std::set<int> changedBlocks(const EditResult& result)
{
    std::set<int> blocks;
    for (const int c : result.changed)
        if (c >= 0)
            blocks.insert(c);
    return blocks;
}

TEST(ToolFrames, AFrameReturnsWhatItChangedAndTellsTheRecorderFirst)
{
    struct Case {
        const char* name;
        Tool tool;
        bool apply;
    } const cases[] = {
        {"height brush", Tool::RaiseLower, true},
        {"height brush, button up", Tool::RaiseLower, false},
        {"paint", Tool::Paint, true},
        {"paint, button up", Tool::Paint, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three squares in a row; the brush sits on the edge between the first two.
        const auto landscape = loadLandscape(toolsLandscape({{0, 0, 100}, {1, 0, 100}, {2, 0, 100}}));
        ASSERT_TRUE(landscape);
        const int first = blockAt(*landscape, 0, 0);
        const int second = blockAt(*landscape, 1, 0);
        const ToolSettings settings = brushSettings(c.tool, 40.0f, 5.0f, 7);
        const PickResult pick = pickAtVertex(*landscape, first, cellIndex(16, 8));

        RecorderLog recorder(*landscape);
        recorder.snapshot();
        std::vector<std::vector<uint16_t>> wordsBefore;
        for (int b = 0; b < landscape->geometry.blockCount; ++b)
            wordsBefore.push_back(attributeWords(*landscape, b));

        const EditResult result = runTool(*landscape, settings, pick, c.apply, &recorder);

        // The cells whose height or attribute word now differ.
        std::set<Cell> changed;
        for (int b = 0; b < landscape->geometry.blockCount; ++b) {
            const std::vector<uint16_t> words = attributeWords(*landscape, b);
            for (int k = 0; k < kCellsPerBlock; ++k)
                if (landscape->geometry.vertexPositions[b][k].y != recorder.heightsBefore[std::size_t(b)][std::size_t(k)] ||
                    words[std::size_t(k)] != wordsBefore[std::size_t(b)][std::size_t(k)])
                    changed.insert({b, k});
        }
        std::set<Cell> reached;
        for (int i = 0; i < result.footprint.count; ++i)
            reached.insert({result.footprint.blocks[i], result.footprint.cells[i]});

        EXPECT_EQ(result.block, first);
        EXPECT_FALSE(reached.empty());
        EXPECT_EQ(result.applied, c.apply);
        if (!c.apply) {
            EXPECT_TRUE(changed.empty());
            EXPECT_TRUE(changedBlocks(result).empty());
            EXPECT_TRUE(recorder.blocks.empty());
            continue;
        }
        EXPECT_EQ(changed, reached) << "the footprint should be exactly the changed cells";
        EXPECT_EQ(changedBlocks(result), (std::set<int>{first, second}));
        // A height frame also refits the boxes and normals of the whole focus set, so every
        // focus block is announced; painting announces the blocks it paints.
        std::vector<int> told = recorder.blocks;
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, (std::vector<int>{std::min(first, second), std::max(first, second)}));
        EXPECT_TRUE(recorder.unchangedWhenTold);
        EXPECT_TRUE(recorder.splits.empty());
    }
}

// One record named by four squares. An edit on the edge of two of them gives both a record
// of their own before changing them; saved and loaded again, the edit is on those two squares
// and the other two still hold the untouched ground.
TEST(ToolFrames, AnEditGivesSquaresSharingARecordOneOfTheirOwn)
{
    for (const Tool tool : {Tool::RaiseLower, Tool::Paint}) {
        SCOPED_TRACE(toolName(tool));
        LandscapeBuilder builder = toolsLandscape({{0, 0, 100}});
        for (const auto& [a, c] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{5, 5}})
            builder.setMapEntry(a, c, 1);
        const auto landscape = loadLandscape(builder);
        ASSERT_TRUE(landscape);
        const int edited = blockAt(*landscape, 1, 0);
        const int neighbour = blockAt(*landscape, 0, 0);
        ASSERT_EQ(blocksSharingRecord(landscape->geometry, edited), 3);

        const ToolSettings settings = brushSettings(tool, 40.0f, 10.0f, 9);
        const PickResult pick = pickAtVertex(*landscape, edited, cellIndex(0, 8));
        RecorderLog recorder(*landscape);
        recorder.snapshot();
        const EditResult result = runTool(*landscape, settings, pick, true, &recorder);

        EXPECT_EQ(result.recordsSplit, 2);
        EXPECT_EQ(recorder.splits, (std::vector<int>{edited, neighbour}));
        EXPECT_EQ(landscape->file.blockRecordCount(), 3);
        EXPECT_EQ(blocksSharingRecord(landscape->geometry, edited), 0);

        // A second frame there needs no more records.
        EXPECT_EQ(runTool(*landscape, settings, pick, true, nullptr).recordsSplit, 0);

        TempDir dir;
        std::string error;
        ASSERT_TRUE(writeLandscape(*landscape, dir.file("split.lnd"), error)) << error;
        auto reloadedOnHeap = std::make_unique<Landscape>();  // sized for 1024 blocks
        Landscape& reloaded = *reloadedOnHeap;
        ASSERT_TRUE(reloaded.file.load(dir.file("split.lnd"), error)) << error;
        deriveLandscape(reloaded);
        ASSERT_EQ(reloaded.geometry.blockCount, 4);

        // What a square holds: how many of its cells the edit changed.
        const auto editedCells = [&](int a, int c) {
            const int b = blockAt(reloaded, a, c);
            const CellRecord* cells = recordOfBlock(reloaded.file, reloaded.geometry, b).cells;
            int count = 0;
            for (int k = 0; k < kCellsPerBlock; ++k)
                count += cells[k].height != 100 || (cells[k].attributes & kMaterialMask) == 9 ? 1 : 0;
            return count;
        };
        EXPECT_GT(editedCells(1, 0), 0);
        EXPECT_GT(editedCells(0, 0), 0);
        EXPECT_EQ(editedCells(2, 0), 0);
        EXPECT_EQ(editedCells(5, 5), 0);
        EXPECT_EQ(reloaded.file.header->blockMap[kMapSide * 0 + 2], 1);
        EXPECT_EQ(reloaded.file.header->blockMap[kMapSide * 5 + 5], 1);
    }
}

// A map that already names 255 records has no room for another: a frame that would need one
// changes nothing at all and says which square it could not change.
TEST(ToolFrames, WithTwoHundredFiftyFiveRecordsASharedSquareIsLeftAlone)
{
    LandscapeBuilder builder(kMaxBlockRecords, 1, 1);
    for (int r = 0; r < kMaxBlockRecords; ++r) {
        builder.setMapEntry(r % kMapSide, r / kMapSide, r + 1);
        builder.setBlockHeights(r, 100);
    }
    builder.setMapEntry(31, 7, 1);  // square 255 shares the first square's record
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    const std::vector<uint8_t> imageBefore(landscape->file.buffer.get(),
                                           landscape->file.buffer.get() + landscape->file.bufferSize);

    ToolSettings settings = brushSettings(Tool::RaiseLower, 40.0f, 2.0f, 2);
    for (const Tool tool : {Tool::RaiseLower, Tool::Paint}) {
        SCOPED_TRACE(toolName(tool));
        settings.tool = tool;
        const int shared = blockAt(*landscape, 0, 0);
        RecorderLog recorder(*landscape);
        recorder.snapshot();
        const EditResult result = runTool(*landscape, settings, pickAtVertex(*landscape, shared, cellIndex(8, 8)), true, &recorder);

        EXPECT_TRUE(result.refused);
        EXPECT_FALSE(result.applied);
        EXPECT_EQ(result.refusedBlock, shared);
        EXPECT_EQ(result.refusedSharing, 1);
        EXPECT_TRUE(changedBlocks(result).empty());
        EXPECT_GT(result.footprint.count, 0) << "the footprint still shows";
        EXPECT_TRUE(recorder.blocks.empty() && recorder.splits.empty());
        EXPECT_TRUE(std::equal(imageBefore.begin(), imageBefore.end(), landscape->file.buffer.get()));
        for (int k = 0; k < kCellsPerBlock; ++k)
            ASSERT_EQ(landscape->geometry.vertexPositions[shared][k].y, 100.0f);
    }

    // A square with a record of its own is edited as before.
    settings.tool = Tool::RaiseLower;
    const EditResult result =
        runTool(*landscape, settings, pickAtVertex(*landscape, blockAt(*landscape, 5, 2), cellIndex(8, 8)), true, nullptr);
    EXPECT_FALSE(result.refused);
    EXPECT_TRUE(result.changedAny());
}

}  // namespace
