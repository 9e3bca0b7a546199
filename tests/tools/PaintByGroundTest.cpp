// Painting chosen by the ground: the texture brush within paint limits, the rules brush, and
// material rules over the whole landscape in the editor, on a fixture whose slopes are known.
#include "ToolsFixture.h"
#include "landscape/PaintRules.h"
#include "landscape/RecordSplit.h"
#include "support/LandscapeFixtures.h"
#include "tools/EditHistory.h"
#include "tools/MaterialRulesTool.h"
#include "tools/TexturePaint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace {

// Level at 100 up to sample column 10, rising 17 units a sample (45 degrees) to 270 at column
// 20, level again beyond; over squares (0, 0) and (1, 0), whose record (5, 5) names too.
int groundHeight(int x) { return 100 + 17 * std::clamp(x - 10, 0, 10); }

double groundSlope(int x)
{
    const double halfRise = std::atan(0.5) * 180.0 / std::numbers::pi;
    if (x == 10 || x == 20)
        return halfRise;
    return x > 10 && x < 20 ? 45.0 : 0.0;
}

std::unique_ptr<Landscape> hillside()
{
    LandscapeBuilder builder =
        fieldLandscape({{0, 0}, {1, 0}}, [](int x, int) { return uint16_t(groundHeight(x)); }, 7);
    builder.setMapEntry(5, 5, 2);
    return loadLandscape(builder);
}

int materialOf(Landscape& landscape, int block, int cell)
{
    return recordOfBlock(landscape.file, landscape.geometry, block).cells[cell].attributes & kMaterialMask;
}

int sampleX(const Landscape& landscape, int block, int cell)
{
    return 16 * landscape.geometry.blockInfo[block].mapColumn + cell % kCellsPerSide;
}

// Cells outside the limits never change; cells within them under the brush are painted.
TEST(PaintByGround, PaintLimitsKeepThePaintToTheirGround)
{
    struct Case {
        const char* what;
        std::optional<double> lowest, highest, least, greatest;
    };
    const Case cases[] = {
        {"no limit", {}, {}, {}, {}},
        {"steep faces", {}, {}, 40.0, {}},
        {"gentle ground", {}, {}, {}, 30.0},
        {"the slope's foot and brow", {}, {}, 20.0, 30.0},
        {"high ground", 150.0, {}, {}, {}},
        {"low and steep", {}, 150.0, 40.0, {}},
        {"one height, bounds included", 270.0, 270.0, {}, {}},
        {"nothing", 3000.0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto landscape = hillside();
        ASSERT_TRUE(landscape);
        ToolSettings settings;
        settings.tool = Tool::Paint;
        settings.radius = 250.0f;
        settings.material = 3;
        BrushFrame frame{true, 0.0f};
        frame.mask.ground = {c.lowest, c.highest, c.least, c.greatest};
        const int left = blockAt(*landscape, 0, 0);
        const int right = blockAt(*landscape, 1, 0);
        auto result = std::make_unique<EditResult>();
        applyTextureBrush(*landscape, settings, pickAtVertex(*landscape, left, cellIndex(16, 8)), frame, nullptr,
                          *result);

        std::vector<std::vector<bool>> reached(2, std::vector<bool>(kCellsPerBlock, false));
        for (int n = 0; n < result->footprint.count; ++n)
            reached[result->footprint.blocks[n] == left ? 0 : 1][std::size_t(result->footprint.cells[n])] = true;
        bool leftPainted = false, rightPainted = false;
        for (const int block : {left, right})
            for (int k = 0; k < kCellsPerBlock; ++k) {
                const int x = sampleX(*landscape, block, k);
                const GroundCondition& limits = frame.mask.ground;
                const bool within = limits.heightWithin(groundHeight(x)) && limits.slopeWithin(groundSlope(x));
                const bool painted = reached[block == left ? 0 : 1][std::size_t(k)] && within;
                ASSERT_EQ(materialOf(*landscape, block, k), painted ? 3 : 0) << "x " << x << ", cell " << k;
                (block == left ? leftPainted : rightPainted) |= painted;
            }
        // The right square shares its record with (5, 5): it gets one of its own only when
        // paint reaches it.
        EXPECT_EQ(result->recordsSplit, rightPainted ? 1 : 0);
        EXPECT_EQ(result->changed[0] == left, leftPainted);
    }
}

TEST(PaintByGround, TheRulesBrushPaintsByTheFirstRuleMet)
{
    const auto landscape = hillside();
    ASSERT_TRUE(landscape);
    MaterialRules rules;
    std::string error;
    ASSERT_TRUE(parseMaterialRules("4 slope 40 90\n5 height 260 300\n", "rules.txt", 7, rules, error)) << error;
    const int left = blockAt(*landscape, 0, 0);
    const int right = blockAt(*landscape, 1, 0);
    auto result = std::make_unique<EditResult>();
    applyRulesBrush(*landscape, rules, 120.0f, pickAtVertex(*landscape, left, cellIndex(16, 8)), BrushFrame{true, 0.0f},
                    nullptr, *result);
    std::vector<std::vector<bool>> reached(2, std::vector<bool>(kCellsPerBlock, false));
    for (int n = 0; n < result->footprint.count; ++n)
        reached[result->footprint.blocks[n] == left ? 0 : 1][std::size_t(result->footprint.cells[n])] = true;
    for (const int block : {left, right})
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const int x = sampleX(*landscape, block, k);
            const int ruled = groundSlope(x) >= 40.0 ? 4 : groundHeight(x) >= 260 ? 5 : 0;
            ASSERT_EQ(materialOf(*landscape, block, k), reached[block == left ? 0 : 1][std::size_t(k)] ? ruled : 0)
                << "x " << x;
        }
    EXPECT_EQ(result->kind, EditKind::Cells);
}

// In the editor the whole landscape takes the same materials the file would.
TEST(PaintByGround, RulesOverTheLandscapeMatchTheFile)
{
    auto landscape = std::make_unique<Landscape>();
    std::string error;
    ASSERT_TRUE(landscape->file.load(std::string(TELLURIX_BINARY_DIR) + "/sample.lnd", error)) << error;
    deriveLandscape(*landscape);
    MaterialRules rules;
    ASSERT_TRUE(parseMaterialRules("3 slope 35 90\n0 height 0 40\n2 height 300 600 slope 0 15\n", "rules.txt", 7,
                                   rules, error))
        << error;
    std::vector<uint8_t> image;
    ASSERT_TRUE(paintRulesImage(landscape->file, rules, false, "sample.lnd", image, error)) << error;
    LandscapeFile expected;
    ASSERT_TRUE(loadImage(expected, image, error)) << error;

    auto result = std::make_unique<EditResult>();
    EXPECT_EQ(applyRulesToLandscape(*landscape, rules, SharedSquares::Refuse, nullptr, *result).reason, GroupRefusal::Reason::None);
    EXPECT_TRUE(result->applied);
    EXPECT_GT(result->cellsChanged, 0);
    for (int b = 0; b < landscape->geometry.blockCount; ++b) {
        const BlockInfo& info = landscape->geometry.blockInfo[b];
        const BlockRecord& want = expected.blockRecords[expected.header->blockMap[kMapSide * info.mapRow + info.mapColumn] - 1];
        const BlockRecord& have = recordOfBlock(landscape->file, landscape->geometry, b);
        for (int k = 0; k < kCellsPerBlock; ++k)
            ASSERT_EQ(have.cells[k].attributes, want.cells[k].attributes) << "block " << b << ", cell " << k;
    }
}

// Squares sharing a record that the rules would paint differently: refused without a split,
// one record each for the differing squares with one, refused without room, the shared record
// painted for all of them when linked, also without room; a refusal changes nothing.
TEST(PaintByGround, RulesOverTheLandscapeFollowTheSplitRules)
{
    LandscapeBuilder twins = fixtureLandscape({{0, 0, 100}, {1, 0, 500}}, 5);
    twins.setMapEntry(5, 5, 1);
    twins.setMapEntry(6, 6, 1);
    const LandscapeBuilder full = fullRecordsLandscape(5, 100, 1, 500);
    struct Case {
        const char* what;
        const LandscapeBuilder& builder;
        SharedSquares shared;
        GroupRefusal::Reason reason;
        int records;
    };
    const Case cases[] = {
        {"without a split", twins, SharedSquares::Refuse, GroupRefusal::Reason::Differ, 2},
        {"with a split", twins, SharedSquares::Split, GroupRefusal::Reason::None, 3},
        {"no room", full, SharedSquares::Split, GroupRefusal::Reason::TooManyRecords, kMaxBlockRecords},
        {"linked", twins, SharedSquares::Link, GroupRefusal::Reason::None, 2},
        {"linked without room", full, SharedSquares::Link, GroupRefusal::Reason::None, kMaxBlockRecords},
    };
    MaterialRules rules;
    std::string error;
    ASSERT_TRUE(parseMaterialRules("4 slope 30 90\n", "rules.txt", 5, rules, error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto landscape = loadLandscape(c.builder);
        ASSERT_TRUE(landscape);
        const std::vector<uint8_t> image(landscape->file.buffer.get(),
                                         landscape->file.buffer.get() + landscape->file.bufferSize);
        auto result = std::make_unique<EditResult>();
        const GroupRefusal refusal = applyRulesToLandscape(*landscape, rules, c.shared, nullptr, *result);
        EXPECT_EQ(refusal.reason, c.reason);
        EXPECT_EQ(landscape->file.blockRecordCount(), c.records);
        if (c.reason != GroupRefusal::Reason::None) {
            EXPECT_FALSE(result->applied);
            EXPECT_TRUE(std::equal(image.begin(), image.end(), landscape->file.buffer.get()));
            continue;
        }
        if (c.shared == SharedSquares::Link) {
            // The steep square's materials reach every square naming its record.
            EXPECT_EQ(result->recordsSplit, 0);
            const int edited = blockAt(*landscape, 0, 0);
            const int twin = &c.builder == &full ? blockAt(*landscape, 31, 7) : blockAt(*landscape, 5, 5);
            EXPECT_EQ(materialOf(*landscape, edited, cellIndex(16, 8)), 4);
            EXPECT_EQ(materialOf(*landscape, twin, cellIndex(16, 8)), 4);
            EXPECT_NE(std::find(result->areaChanged.begin(), result->areaChanged.end(), twin), result->areaChanged.end());
            EXPECT_NE(std::find(result->linked, result->linked + result->linkedCount, twin),
                      result->linked + result->linkedCount);
            continue;
        }
        // The steep square left the record to the two flat ones, which still share it.
        EXPECT_EQ(result->recordsSplit, 1);
        EXPECT_EQ(blocksSharingRecord(landscape->geometry, blockAt(*landscape, 5, 5)), 1);
        EXPECT_EQ(materialOf(*landscape, blockAt(*landscape, 0, 0), cellIndex(16, 8)), 4);
        EXPECT_EQ(materialOf(*landscape, blockAt(*landscape, 5, 5), cellIndex(16, 8)), 0);
    }
    EXPECT_EQ(GroupRefusal{}.describe(), "");
}

// Rules over a region change only its squares. A square of the region whose twins lie outside
// it leaves them the record (they keep their words) or, linked, takes them along; a region
// the rules leave as it is changes nothing. What planCellWrites foresees is what is split.
TEST(PaintByGround, RulesOverARegionChangeOnlyItsSquares)
{
    // Record 1 at (0, 0) beside a cliff, and at the flat (5, 5) and (6, 6).
    LandscapeBuilder twins = fixtureLandscape({{0, 0, 100}, {1, 0, 500}}, 5);
    twins.setMapEntry(5, 5, 1);
    twins.setMapEntry(6, 6, 1);
    MaterialRules rules;
    std::string error;
    ASSERT_TRUE(parseMaterialRules("4 slope 30 90\n", "rules.txt", 5, rules, error)) << error;
    struct Case {
        const char* what;
        SquareRegion region;
        SharedSquares shared;
        bool applied;
        int split;
        int twinMaterial;  // at (5, 5), cell (16, 8)
    };
    for (const Case& c : {
             Case{"the steep square alone", {0, 0, 1, 1}, SharedSquares::Split, true, 1, 0},
             Case{"the steep square alone, linked", {0, 0, 1, 1}, SharedSquares::Link, true, 0, 4},
             Case{"the flat twins alone", {5, 5, 2, 2}, SharedSquares::Refuse, false, 0, 0},
         }) {
        SCOPED_TRACE(c.what);
        const auto landscape = loadLandscape(twins);
        ASSERT_TRUE(landscape);
        const std::vector<CellWrite> writes = rulesCellWrites(*landscape, rules, c.region);
        for (const CellWrite& write : writes) {
            const BlockInfo& info = landscape->geometry.blockInfo[write.block];
            ASSERT_TRUE(c.region.contains(info.mapColumn, info.mapRow));
        }
        const std::size_t foreseen = planCellWrites(*landscape, writes).toSplit.size();
        auto result = std::make_unique<EditResult>();
        ASSERT_EQ(applyRulesToLandscape(*landscape, rules, c.shared, nullptr, *result, c.region).reason,
                  GroupRefusal::Reason::None);
        EXPECT_EQ(result->applied, c.applied);
        EXPECT_EQ(result->recordsSplit, c.split);
        if (c.shared != SharedSquares::Link) {
            EXPECT_EQ(int(foreseen), c.split);
        }
        EXPECT_EQ(landscape->file.blockRecordCount(), 2 + c.split);
        EXPECT_EQ(materialOf(*landscape, blockAt(*landscape, 0, 0), cellIndex(16, 8)), c.applied ? 4 : 0);
        EXPECT_EQ(materialOf(*landscape, blockAt(*landscape, 5, 5), cellIndex(16, 8)), c.twinMaterial);
        EXPECT_EQ(materialOf(*landscape, blockAt(*landscape, 1, 0), cellIndex(0, 8)), 0) << "outside the region";
    }
}

// Linked rules over two squares of one record that the rules paint differently at the same
// cells: each cell a square changes goes to the record, the square built later winning where
// both change it, and both squares show the result; one undo gives back every byte.
TEST(PaintByGround, LinkedRulesOverTheLandscapeLetTheLaterSquareWin)
{
    // Record 1 at (0, 0) beside a cliff at (1, 0), and at (3, 0) beside a gentle rise at (4, 0).
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 100}, {1, 0, 500}, {4, 0, 110}}, 6);
    builder.setMapEntry(3, 0, 1);
    MaterialRules rules;
    std::string error;
    ASSERT_TRUE(parseMaterialRules("4 slope 30 90\n5 slope 5 30\n", "rules.txt", 6, rules, error)) << error;

    const auto wordsOf = [](Landscape& landscape, int column, int row) {
        std::vector<uint16_t> words;
        for (const CellRecord& cell : recordOfBlock(landscape.file, landscape.geometry, blockAt(landscape, column, row)).cells)
            words.push_back(cell.attributes);
        return words;
    };
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    const std::vector<uint16_t> original = wordsOf(*landscape, 0, 0);
    auto result = std::make_unique<EditResult>();
    std::vector<uint8_t> before, after;
    copyLandscapeFileBytes(*landscape, before);
    EditHistory history;
    history.beginStroke(landscape->file, landscape->geometry, "rules");
    ASSERT_EQ(applyRulesToLandscape(*landscape, rules, SharedSquares::Link, &history, *result).reason,
              GroupRefusal::Reason::None);
    history.endStroke();
    EXPECT_EQ(landscape->file.blockRecordCount(), 3);
    // Only the column on each square's east seam slopes: toward the cliff (400 over 34 units,
    // rock, 4) at (0, 0), toward the rise (10 over 34 units, 16 degrees, grass, 5) at (3, 0).
    // Both squares change those cells, and the later square, (3, 0), wins them.
    for (int k = 0; k < kCellsPerBlock; ++k) {
        const uint16_t word = original[std::size_t(k)];
        const uint16_t expected = k % kCellsPerSide == 16 ? uint16_t((word & ~kMaterialMask) | 5) : word;
        ASSERT_EQ(wordsOf(*landscape, 3, 0)[std::size_t(k)], expected) << "cell " << k;
        ASSERT_EQ(wordsOf(*landscape, 0, 0)[std::size_t(k)], expected) << "cell " << k;
    }

    RestoredBlocks restored;
    ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
    copyLandscapeFileBytes(*landscape, after);
    EXPECT_TRUE(after == before);
}

}  // namespace
