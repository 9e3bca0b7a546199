// The edit history on small landscapes without GL: strokes of each kind undone and redone bit
// for bit, the revision that says whether the landscape is modified, and the memory bound.
#include "landscape/Landscape.h"
#include "support/LandscapeFixtures.h"
#include "tools/EditHistory.h"
#include "tools/HeightTool.h"
#include "tools/MaterialRulesTool.h"
#include "tools/Ramp.h"
#include "tools/TexturePaint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// The landscape lives on the heap: its geometry is sized for 1024 blocks.
std::unique_ptr<Landscape> loadScene(const LandscapeBuilder& builder)
{
    auto scene = std::make_unique<Landscape>();
    loadOrFail(scene->file, builder);
    deriveLandscape(*scene);
    return scene;
}

constexpr int cellIndex(int i, int j) { return i + kCellsPerSide * j; }

int blockAt(const BlockGeometry& g, int column, int row)
{
    for (int b = 0; b < g.blockCount; ++b)
        if (g.blockInfo[b].mapColumn == column && g.blockInfo[b].mapRow == row)
            return b;
    return -1;
}

// What a save writes: the heights written back, the block count stored as N + 1.
std::vector<uint8_t> savedImage(Landscape& s)
{
    writeBackHeights(s.geometry, s.file);
    std::vector<uint8_t> bytes(s.file.buffer.get(), s.file.buffer.get() + s.file.bufferSize);
    const int32_t stored = s.file.blockRecordCount() + 1;
    std::memcpy(bytes.data(), &stored, sizeof stored);
    return bytes;
}

// Every built block's positions, normals, box and info, as bytes.
std::vector<uint8_t> geometryBytes(const BlockGeometry& g)
{
    std::vector<uint8_t> bytes;
    const auto add = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    for (int b = 0; b < g.blockCount; ++b) {
        add(g.vertexPositions[b], sizeof g.vertexPositions[b]);
        add(g.faceNormals[b], sizeof g.faceNormals[b]);
        add(g.vertexNormals[b], sizeof g.vertexNormals[b]);
        add(g.blockBoxCorners[b], sizeof g.blockBoxCorners[b]);
        add(&g.blockInfo[b], sizeof g.blockInfo[b]);
    }
    return bytes;
}

struct State {
    std::vector<uint8_t> image;
    std::vector<uint8_t> geometry;
};

State stateOf(Landscape& s) { return {savedImage(s), geometryBytes(s.geometry)}; }

// A pick whose brush centre is vertex (i, j) of `block`.
PickResult pickAt(const BlockGeometry& g, int block, int i, int j)
{
    PickResult pick;
    pick.hitCount = 1;
    pick.hitBlocks[0] = block;
    const int vertex = cellIndex(i, j);
    for (int t = 0; t < g.trianglesPerBlock; ++t) {
        const BlockTriangle& tri = g.blockTriangles[block][t];
        if (tri.first == vertex || tri.second == vertex || tri.third == vertex) {
            pick.hitTriangles[0] = t;
            pick.pickU = tri.second == vertex ? 1.0f : 0.0f;
            pick.pickV = tri.third == vertex ? 1.0f : 0.0f;
            break;
        }
    }
    return pick;
}

const float kProfile[10] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};

// One held frame of the height brush centred on vertex (i, j) of `block`.
void heightFrame(Landscape& s, EditHistory& history, int block, int i, int j, float radius, float strength)
{
    ToolSettings settings;
    settings.radius = radius;
    settings.strength = strength;
    std::copy(kProfile, kProfile + 10, settings.profile.samples);
    BrushFrame frame;
    frame.apply = true;
    auto result = std::make_unique<EditResult>();
    applyHeightTool(s, settings, pickAt(s.geometry, block, i, j), frame, &history, *result);
}

// One held frame of the texture brush.
void paintFrame(Landscape& s, EditHistory& history, int block, int i, int j, float radius, uint8_t material)
{
    ToolSettings settings;
    settings.tool = Tool::Paint;
    settings.radius = radius;
    settings.material = material;
    BrushFrame frame;
    frame.apply = true;
    auto result = std::make_unique<EditResult>();
    applyTextureBrush(s, settings, pickAt(s.geometry, block, i, j), frame, &history, *result);
}

// A ramp from vertex (i, j) of `from` to vertex (k, l) of `to`, from the height at its foot
// to `rise` above the height at its head.
void rampStroke(Landscape& s, EditHistory& history, int from, int i, int j, int to, int k, int l, float radius,
                float rise)
{
    RampStroke ramp;
    ramp.foot = s.geometry.vertexPositions[from][cellIndex(i, j)];
    ramp.head = s.geometry.vertexPositions[to][cellIndex(k, l)];
    ramp.footHeight = ramp.foot.y;
    ramp.headHeight = ramp.head.y + rise;
    ramp.radius = radius;
    ramp.profile = kProfile;
    auto result = std::make_unique<EditResult>();
    applyRamp(s, ramp, &history, *result);
}

// Material rules over the whole landscape, splitting shared records where they must.
void rulesStroke(Landscape& s, EditHistory& history, const char* text)
{
    MaterialRules rules;
    std::string error;
    ASSERT_TRUE(parseMaterialRules(text, "rules.txt", 3, rules, error)) << error;
    auto result = std::make_unique<EditResult>();
    ASSERT_EQ(applyRulesToLandscape(s, rules, SharedSquares::Split, &history, *result).reason, GroupRefusal::Reason::None);
}

LandscapeBuilder twoBlocks(uint16_t height) { return fixtureLandscape({{0, 0, height}, {1, 0, height}}); }

// Three squares on one record: two side by side, one far away. Every section around the
// block records holds distinct bytes, so that a record added or dropped in the wrong place shows.
LandscapeBuilder sharedRecord()
{
    LandscapeBuilder builder(1, 1, 1, 1);
    builder.setBlockHeights(0, 300);
    builder.largeRecord(0)[7] = 0x5A;
    builder.material(0).bands[3].weight = 77;
    builder.texture(0).texels[9] = 0x1234;
    builder.trailingMapA()[11] = 0xA5;
    builder.trailingMapB()[65535] = 0x3C;
    builder.extra = {1, 2, 3};
    builder.setMapEntry(0, 0, 1);
    builder.setMapEntry(1, 0, 1);
    builder.setMapEntry(6, 6, 1);
    return builder;
}

struct StrokeKind {
    const char* name;
    std::function<LandscapeBuilder()> landscape;
    std::function<void(Landscape&, EditHistory&)> frames;
};

const StrokeKind kStrokeKinds[] = {
    {"raise across a block edge", [] { return twoBlocks(100); },
     [](Landscape& s, EditHistory& h) {
         for (int f = 0; f < 6; ++f)
             heightFrame(s, h, 0, 15, 8 - f % 3, 53.0f, 7.5f);
     }},
    {"lower into the clamp at 0", [] { return twoBlocks(3); },
     [](Landscape& s, EditHistory& h) {
         for (int f = 0; f < 5; ++f)
             heightFrame(s, h, 1, 2, 9, 70.0f, -1.25f);
     }},
    {"paint across two blocks", [] { return twoBlocks(50); },
     [](Landscape& s, EditHistory& h) {
         paintFrame(s, h, 0, 15, 4, 60.0f, 3);
         paintFrame(s, h, 1, 1, 12, 60.0f, 3);
     }},
    {"raise a square whose record two others share", sharedRecord,
     [](Landscape& s, EditHistory& h) {
         for (int f = 0; f < 4; ++f)
             heightFrame(s, h, blockAt(s.geometry, 0, 0), 14, 8, 80.0f, 20.0f);
     }},
    {"ramp across a corner of four blocks",
     [] { return fixtureLandscape({{0, 0, 100}, {1, 0, 130}, {0, 1, 160}, {1, 1, 400}}); },
     [](Landscape& s, EditHistory& h) { rampStroke(s, h, 0, 4, 4, 3, 12, 12, 90.0f, 0.0f); }},
    {"ramp over squares that share a record", sharedRecord,
     [](Landscape& s, EditHistory& h) {
         rampStroke(s, h, blockAt(s.geometry, 0, 0), 2, 8, blockAt(s.geometry, 1, 0), 14, 8, 40.0f, 150.0f);
     }},
    {"material rules splitting a shared record",
     [] {
         // Square (0, 0)'s seam with the high square (1, 0) is steep; its twin at (5, 5) is flat.
         LandscapeBuilder builder = fixtureLandscape({{0, 0, 100}, {1, 0, 500}}, 3);
         builder.setMapEntry(5, 5, 1);
         return builder;
     },
     [](Landscape& s, EditHistory& h) { rulesStroke(s, h, "2 slope 30 90\n"); }},
};

TEST(EditHistoryTest, UndoAndRedoRestoreEveryStrokeKindBitForBit)
{
    for (const StrokeKind& kind : kStrokeKinds) {
        SCOPED_TRACE(kind.name);
        auto s = loadScene(kind.landscape());
        EditHistory history;
        const State before = stateOf(*s);

        history.beginStroke(s->file, s->geometry, "stroke");
        kind.frames(*s, history);
        EXPECT_FALSE(history.endStroke().empty());
        const State after = stateOf(*s);
        ASSERT_NE(after.image, before.image);

        RestoredBlocks restored;
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(history.undo(s->file, s->geometry, restored));
            EXPECT_TRUE(stateOf(*s).image == before.image);
            EXPECT_TRUE(stateOf(*s).geometry == before.geometry);
            EXPECT_FALSE(history.undo(s->file, s->geometry, restored));

            ASSERT_TRUE(history.redo(s->file, s->geometry, restored));
            EXPECT_TRUE(stateOf(*s).image == after.image);
            EXPECT_TRUE(stateOf(*s).geometry == after.geometry);
            EXPECT_FALSE(history.redo(s->file, s->geometry, restored));
        }
    }
}

// The shared edge of two blocks exists in both; both copies come back alike.
TEST(EditHistoryTest, BlockEdgeStaysClosedThroughUndoAndRedo)
{
    auto s = loadScene(twoBlocks(100));
    EditHistory history;
    const auto seamClosed = [&] {
        for (int j = 0; j < kCellsPerSide; ++j)
            if (s->geometry.vertexPositions[0][cellIndex(16, j)].y != s->geometry.vertexPositions[1][cellIndex(0, j)].y)
                return false;
        return true;
    };
    history.beginStroke(s->file, s->geometry, "Raise ground");
    heightFrame(*s, history, 0, 16, 8, 53.0f, 9.0f);
    heightFrame(*s, history, 1, 1, 8, 53.0f, 9.0f);
    history.endStroke();
    const float raised = s->geometry.vertexPositions[1][cellIndex(0, 8)].y;
    RestoredBlocks restored;
    ASSERT_TRUE(history.undo(s->file, s->geometry, restored));
    EXPECT_TRUE(seamClosed());
    EXPECT_EQ(s->geometry.vertexPositions[1][cellIndex(0, 8)].y, 100.0f);
    ASSERT_TRUE(history.redo(s->file, s->geometry, restored));
    EXPECT_TRUE(seamClosed());
    EXPECT_EQ(s->geometry.vertexPositions[1][cellIndex(0, 8)].y, raised);
}

// Undo puts the square back on the shared record and drops its copy; redo splits it again.
// The redone save loads as a landscape whose far twin kept the original ground.
TEST(EditHistoryTest, SplitRecordIsUndoneAndRedone)
{
    auto s = loadScene(sharedRecord());
    EditHistory history;
    const int edited = blockAt(s->geometry, 0, 0);
    history.beginStroke(s->file, s->geometry, "Raise ground");
    heightFrame(*s, history, edited, 15, 8, 53.0f, 20.0f);
    history.endStroke();
    ASSERT_EQ(s->file.blockRecordCount(), 3);  // the square and its neighbour each got one
    ASSERT_EQ(s->file.header->blockMap[0], 2);

    RestoredBlocks restored;
    ASSERT_TRUE(history.undo(s->file, s->geometry, restored));
    EXPECT_TRUE(restored.recordsChanged);
    EXPECT_EQ(s->file.blockRecordCount(), 1);
    for (const int square : {0, 1, kMapSide * 6 + 6})
        EXPECT_EQ(s->file.header->blockMap[square], 1) << square;
    for (int b = 0; b < s->geometry.blockCount; ++b)
        EXPECT_EQ(s->geometry.blockInfo[b].recordNumber, 1);

    ASSERT_TRUE(history.redo(s->file, s->geometry, restored));
    EXPECT_EQ(s->file.blockRecordCount(), 3);
    EXPECT_EQ(s->geometry.blockInfo[edited].recordNumber, 2);
    LandscapeFile reloaded;
    std::string error;
    ASSERT_TRUE(loadImage(reloaded, savedImage(*s), error)) << error;
    EXPECT_EQ(reloaded.header->blockMap[0], 2);
    EXPECT_EQ(reloaded.header->blockMap[kMapSide * 6 + 6], 1);
    EXPECT_EQ(reloaded.blockRecords[0].cells[cellIndex(15, 8)].height, 300);
    EXPECT_EQ(reloaded.blockRecords[1].cells[cellIndex(15, 8)].height, 320);
    EXPECT_EQ(reloaded.blockRecords[1].recordNumber, 2);
}

// Two strokes over the same block: each undo goes back exactly one stroke.
TEST(EditHistoryTest, OverlappingStrokesUndoOneAtATime)
{
    auto s = loadScene(twoBlocks(100));
    EditHistory history;
    const State start = stateOf(*s);
    history.beginStroke(s->file, s->geometry, "Raise ground");
    heightFrame(*s, history, 0, 12, 8, 53.0f, 5.0f);
    history.endStroke();
    const State first = stateOf(*s);
    history.beginStroke(s->file, s->geometry, "Paint material 2");
    paintFrame(*s, history, 0, 14, 8, 53.0f, 2);
    heightFrame(*s, history, 1, 2, 8, 53.0f, -5.0f);
    history.endStroke();

    RestoredBlocks restored;
    EXPECT_EQ(history.undoLabel(), "Paint material 2");
    ASSERT_TRUE(history.undo(s->file, s->geometry, restored));
    EXPECT_TRUE(stateOf(*s).image == first.image);
    EXPECT_TRUE(stateOf(*s).geometry == first.geometry);
    EXPECT_EQ(history.undoLabel(), "Raise ground");
    EXPECT_EQ(history.redoLabel(), "Paint material 2");
    ASSERT_TRUE(history.undo(s->file, s->geometry, restored));
    EXPECT_TRUE(stateOf(*s).image == start.image);
    EXPECT_TRUE(stateOf(*s).geometry == start.geometry);
}

TEST(EditHistoryTest, RevisionSaysWhetherTheLandscapeDiffersFromTheSavedOne)
{
    auto s = loadScene(twoBlocks(100));
    EditHistory history;
    RestoredBlocks restored;
    const auto stroke = [&](float strength) {
        history.beginStroke(s->file, s->geometry, heightStrokeLabel(strength));
        heightFrame(*s, history, 0, 8, 8, 40.0f, strength);
        history.endStroke();
    };
    EXPECT_FALSE(history.modified());

    stroke(4.0f);
    EXPECT_TRUE(history.modified());
    history.undo(s->file, s->geometry, restored);
    EXPECT_FALSE(history.modified()) << "undo back to the loaded state";
    history.redo(s->file, s->geometry, restored);
    EXPECT_TRUE(history.modified()) << "redo past it";

    history.markSaved();
    history.undo(s->file, s->geometry, restored);
    EXPECT_TRUE(history.modified());
    history.redo(s->file, s->geometry, restored);
    EXPECT_FALSE(history.modified());

    // A new stroke after an undo is a state of its own, though as many strokes deep as the
    // saved one, and what could have been redone is gone.
    history.undo(s->file, s->geometry, restored);
    stroke(-4.0f);
    EXPECT_FALSE(history.canRedo());
    EXPECT_TRUE(history.modified());
    EXPECT_EQ(history.undoLabel(), "Lower ground");

    // A load clears the history and counts as saved.
    history.clear();
    EXPECT_FALSE(history.modified());
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo(s->file, s->geometry, restored));
}

// A stroke that changes nothing is no entry: no revision, and the redo stays.
TEST(EditHistoryTest, StrokeThatChangesNothingLeavesNoEntry)
{
    auto s = loadScene(twoBlocks(100));
    EditHistory history;
    RestoredBlocks restored;
    history.beginStroke(s->file, s->geometry, "Lower ground");
    heightFrame(*s, history, 0, 8, 8, 40.0f, -3.0f);
    history.endStroke();
    history.undo(s->file, s->geometry, restored);
    const uint64_t revision = history.revision();

    history.beginStroke(s->file, s->geometry, "Raise ground");
    EXPECT_TRUE(history.endStroke().empty()) << "button pressed and released without an edit";
    history.beginStroke(s->file, s->geometry, "Paint material 0");
    paintFrame(*s, history, 0, 8, 8, 40.0f, 0);  // the material the cells already have
    EXPECT_TRUE(history.endStroke().empty());
    EXPECT_EQ(history.revision(), revision);
    EXPECT_TRUE(history.canRedo());
    EXPECT_FALSE(history.modified());
}

// Undo while the button is still held ends the stroke and undoes all of it.
TEST(EditHistoryTest, UndoDuringAStrokeEndsItFirst)
{
    auto s = loadScene(twoBlocks(100));
    EditHistory history;
    const State start = stateOf(*s);
    history.beginStroke(s->file, s->geometry, "Raise ground");
    heightFrame(*s, history, 0, 8, 8, 40.0f, 4.0f);
    heightFrame(*s, history, 1, 8, 8, 40.0f, 4.0f);
    RestoredBlocks restored;
    ASSERT_TRUE(history.undo(s->file, s->geometry, restored));
    EXPECT_FALSE(history.strokeActive());
    EXPECT_TRUE(stateOf(*s).image == start.image);
    EXPECT_TRUE(stateOf(*s).geometry == start.geometry);
}

// Textures held in memory in place of the drawing side's: a block's "synthesis" is a few bytes
// of its cells' words and its vertices' heights, so that a texture can lag behind its cells.
class FakeTextures : public BlockTexels {
public:
    explicit FakeTextures(const Landscape& s) : s_(s) {}

    std::vector<uint8_t> made(int block, const CellRecord* cells) const
    {
        std::vector<uint8_t> bytes(16);
        for (int k = 0; k < kCellsPerBlock; ++k)
            bytes[k % 16] =
                uint8_t(bytes[k % 16] * 31 + cells[k].attributes + int(s_.geometry.vertexPositions[block][k].y));
        return bytes;
    }
    std::vector<uint8_t> made(int block) const { return made(block, recordCells(block)); }
    void refresh(int block) { texels[block] = made(block); }

    void readTexels(int block, std::vector<uint8_t>& out) override { out = texels[block]; }
    void writeTexels(int block, const std::vector<uint8_t>& in) override { texels[block] = in; }
    bool madeFrom(int block, const BlockRecord& cells, const std::vector<uint8_t>& in) override
    {
        return in == made(block, cells.cells);
    }
    void remake(const std::vector<int>& blocks) override
    {
        for (const int block : blocks)
            refresh(block);
        remade += int(blocks.size());
    }
    void synthesize(int block, const BlockRecord& stitched, std::vector<uint8_t>& out) override
    {
        out = made(block, stitched.cells);
    }

    std::vector<std::vector<uint8_t>> texels = std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(16, 7));
    int remade = 0;

private:
    const CellRecord* recordCells(int block) const
    {
        return s_.file.blockRecords[s_.geometry.blockInfo[block].recordNumber - 1].cells;
    }
    const Landscape& s_;
};

// Textures the stroke replaced come back with the data: made again from the cells where that
// gives what was there, from kept texels where the texture lagged behind its cells. A refresh
// alone is no entry.
TEST(EditHistoryTest, TexturesTheStrokeReplacedComeBackTexelForTexel)
{
    auto s = loadScene(twoBlocks(50));
    EditHistory history;
    FakeTextures textures(*s);
    textures.refresh(0);  // block 0 shows its cells; block 1's texture lags behind
    const std::vector<std::vector<uint8_t>> before(textures.texels.begin(), textures.texels.begin() + 2);

    history.beginStroke(s->file, s->geometry, "Paint material 4");
    for (int frame = 0; frame < 3; ++frame) {
        paintFrame(*s, history, 0, 12, 8, 40.0f, uint8_t(4 + frame));
        history.beforeTextureChange(0, textures);  // the live refresh of the picked block
        textures.refresh(0);
    }
    paintFrame(*s, history, 0, 16, 8, 40.0f, 9);  // no refresh: block 0 lags behind at the end
    // The refresh at the stroke's end, of block 1 only.
    history.beforeTextureChange(1, textures, true);
    textures.refresh(1);
    history.endStroke();
    const std::vector<std::vector<uint8_t>> after(textures.texels.begin(), textures.texels.begin() + 2);
    ASSERT_NE(textures.made(0), after[0]);
    const std::size_t recorded = history.memoryUsed();

    RestoredBlocks restored;
    ASSERT_TRUE(history.undo(s->file, s->geometry, restored, &textures));
    EXPECT_EQ(std::vector(textures.texels.begin(), textures.texels.begin() + 2), before);
    EXPECT_EQ(textures.remade, 1) << "block 0 made again, block 1 from its kept texels";
    EXPECT_EQ(restored.textures, (std::vector<int>{0, 1}));
    // The lagging texture of block 0 after the stroke is kept by the undo.
    EXPECT_GE(history.memoryUsed() - recorded, 16u);
    ASSERT_TRUE(history.redo(s->file, s->geometry, restored, &textures));
    EXPECT_EQ(std::vector(textures.texels.begin(), textures.texels.begin() + 2), after);
    ASSERT_TRUE(history.undo(s->file, s->geometry, restored, &textures));
    EXPECT_EQ(std::vector(textures.texels.begin(), textures.texels.begin() + 2), before);
    ASSERT_TRUE(history.redo(s->file, s->geometry, restored, &textures));

    // A stroke that only refreshed a texture changed nothing to undo.
    history.beginStroke(s->file, s->geometry, "Paint material 4");
    history.beforeTextureChange(1, textures);
    textures.texels[1].assign(16, 9);
    EXPECT_TRUE(history.endStroke().empty());
    EXPECT_EQ(history.undoLabel(), "Paint material 4");
    EXPECT_FALSE(history.canRedo());
}

// A bound for two and a half single-block entries keeps the newest two.
TEST(EditHistoryTest, MemoryBoundDropsTheOldestEntriesFirst)
{
    auto s = loadScene(fixtureLandscape({{0, 0, 100}}));
    EditHistory probe;
    probe.beginStroke(s->file, s->geometry, "Raise ground");
    heightFrame(*s, probe, 0, 8, 8, 30.0f, 1.0f);
    probe.endStroke();
    const std::size_t oneEntry = probe.memoryUsed();
    RestoredBlocks restored;
    probe.undo(s->file, s->geometry, restored);

    EditHistory history(2 * oneEntry + oneEntry / 2);
    std::vector<State> states{stateOf(*s)};
    for (int n = 0; n < 4; ++n) {
        history.beginStroke(s->file, s->geometry, "Raise ground");
        heightFrame(*s, history, 0, 8, 8, 30.0f, 1.0f);
        history.endStroke();
        states.push_back(stateOf(*s));
    }
    EXPECT_EQ(history.entryCount(), 2u);
    EXPECT_LE(history.memoryUsed(), history.memoryLimit());
    EXPECT_EQ(history.takeDroppedCount(), 2u) << "said once";
    EXPECT_EQ(history.takeDroppedCount(), 0u);
    ASSERT_TRUE(history.undo(s->file, s->geometry, restored));
    ASSERT_TRUE(history.undo(s->file, s->geometry, restored));
    EXPECT_FALSE(history.undo(s->file, s->geometry, restored));
    EXPECT_TRUE(stateOf(*s).geometry == states[2].geometry);
    EXPECT_TRUE(history.modified()) << "the loaded state is out of reach";

    // An entry larger than the whole bound is still kept: it is the one just made.
    EditHistory tiny(1);
    tiny.beginStroke(s->file, s->geometry, "Raise ground");
    heightFrame(*s, tiny, 0, 8, 8, 30.0f, 1.0f);
    tiny.endStroke();
    EXPECT_EQ(tiny.entryCount(), 1u);
    EXPECT_TRUE(tiny.undo(s->file, s->geometry, restored));
}

}  // namespace
