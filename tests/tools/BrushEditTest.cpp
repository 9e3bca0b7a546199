// The brush edit path: every brush tool under every way of editing shared records and every
// mirror mode leaves the saved bytes it should and one undo gives them all back; and on the
// bundled full map a broad stroke gives a shared square a record of its own only where the
// square's saved bytes change, so compaction afterwards frees nothing.
#include "ToolsFixture.h"
#include "landscape/CellHeights.h"
#include "landscape/Compaction.h"
#include "landscape/Normals.h"
#include "landscape/RecordSplit.h"
#include "tools/BrushRings.h"
#include "tools/EditHistory.h"
#include "tools/Ramp.h"
#include "tools/ToolFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a save writes for each square: its stored heights and attribute words.
std::vector<std::vector<uint32_t>> savedGround(const Landscape& landscape)
{
    std::vector<std::vector<uint32_t>> ground;
    for (int b = 0; b < landscape.geometry.blockCount; ++b) {
        // Record numbers are 1-based, hence the minus one. Heights come from the live geometry and
        // attributes from the record the square names.
        const CellRecord* cells = landscape.file.blockRecords[landscape.geometry.blockInfo[b].recordNumber - 1].cells;
        auto& square = ground.emplace_back();
        for (int k = 0; k < kCellsPerBlock; ++k)
            square.push_back(uint32_t(storedHeight(landscape.geometry.vertexPositions[b][k].y)) << 16 |
                             cells[k].attributes);
    }
    return ground;
}

std::vector<uint8_t> savedBytes(Landscape& landscape)
{
    std::vector<uint8_t> bytes;
    copyLandscapeFileBytes(landscape, bytes);
    return bytes;
}

// Eight squares, (0 ... 3, 0 ... 1), at different levels; (2, 1) names the record of (0, 0),
// which has a hump for smoothing and erosion to work on. `records` block records in all, the
// ones after the eighth named by no square.
LandscapeBuilder sharingLandscape(int records)
{
    LandscapeBuilder builder(records, 6, 1);
    for (int r = 0; r < 8; ++r) {
        // Square (r % 4, r / 4) names record r + 1, and each square sits 10 above the one before.
        // For example, r = 5 gives square (1, 1), record 6 and height 150.
        builder.setMapEntry(r % 4, r / 4, r + 1);
        builder.setBlockHeights(r, uint16_t(100 + 10 * r));
    }
    for (int j = 2; j <= 14; ++j)
        for (int i = 6; i <= 16; ++i)
            builder.block(0).cells[cellIndex(i, j)].height = uint16_t(100 + (i * j) % 7 * 6);
    // This replaces record 7, which (2, 1) named, so from then on record 7 is named by no square.
    // For that reason the tests compare compaction's freed count with its value before the stroke
    // rather than with zero.
    builder.setMapEntry(2, 1, 1);
    return builder;
}

TEST(BrushEdit, EveryToolUnderEveryPolicyLeavesTheRightBytesAndOneUndoGivesThemBack)
{
    const Tool tools[] = {Tool::RaiseLower, Tool::Smooth, Tool::Flatten, Tool::Erode,  Tool::Paint,
                          Tool::Rules,      Tool::Noise,  Tool::Terrace, Tool::Sharpen};
    const struct {
        const char* name;
        MirrorMode mirror;
        bool linked;
        bool full;   // the file already holds 255 records
        // How many mirrored copies each frame must report: one for a single mirror axis or the
        // half turn, three for both axes, none without mirroring.
        int images;
    } policies[] = {
        {"split", MirrorMode::Off, false, false, 0},
        {"vertical", MirrorMode::Vertical, false, false, 1},
        {"horizontal", MirrorMode::Horizontal, false, false, 1},
        {"both", MirrorMode::Both, false, false, 3},
        {"half turn", MirrorMode::Point, false, false, 1},
        {"linked", MirrorMode::Off, true, false, 0},
        {"refused", MirrorMode::Off, false, true, 0},
    };
    MaterialRules rules;
    std::string error;
    // The Rules tool needs a parsed rule set; it is parsed once and shared by every run.
    ASSERT_TRUE(parseMaterialRules("3 height 0 2048\n", "rules.txt", 6, rules, error)) << error;
    for (const Tool tool : tools) {
        for (const auto& policy : policies) {
            SCOPED_TRACE(std::string(toolName(tool)) + ", " + policy.name);
            // With kMaxBlockRecords records no record can be added, so the stroke on the shared
            // square (0, 0) must be refused.
            const auto landscape = loadLandscape(sharingLandscape(policy.full ? kMaxBlockRecords : 8));
            ASSERT_TRUE(landscape);
            // Both squares name record 1: edited is under the brush and twin shares its record.
            const int edited = blockAt(*landscape, 0, 0), twin = blockAt(*landscape, 2, 1);
            const std::vector<uint8_t> before = savedBytes(*landscape);
            const int recordsBefore = landscape->file.blockRecordCount();
            const int unusedBefore = planLandscapeCompaction(*landscape).freed();
            const auto groundBefore = savedGround(*landscape);

            ToolSettings settings = brushSettings(tool, 60.0f, 3.0f, 3);
            BrushFrame frame;
            frame.apply = true;
            frame.linked = policy.linked;
            frame.flattenTarget = 60.0f;
            EditHistory history;
            // The stroke is opened before the three frames, so a single undo at the end takes all
            // of them back.
            history.beginStroke(landscape->file, landscape->geometry, "stroke");
            auto result = std::make_unique<EditResult>();
            auto images = std::make_unique<EditResult[]>(kMaxMirrorCopies);
            for (int n = 0; n < 3; ++n) {
                // The mirror list is rebuilt with a count of 0 for each frame, over the heap array
                // of kMaxMirrorCopies results.
                MirrorResults mirrored{{images.get(), std::size_t(kMaxMirrorCopies)}, 0};
                applyToolFrame(*landscape, settings, rules, policy.mirror,
                               pickAtVertex(*landscape, edited, cellIndex(12, 8)), frame, &history, *result, mirrored);
                ASSERT_EQ(mirrored.count, policy.images);
            }
            history.endStroke();
            const auto groundAfter = savedGround(*landscape);

            // A refused stroke is checked only for untouched bytes; the checks below apply to
            // strokes that went through.
            if (policy.full) {
                EXPECT_TRUE(result->refused);
                EXPECT_TRUE(savedBytes(*landscape) == before) << "a refused stroke changes nothing";
                continue;
            }
            EXPECT_FALSE(result->refused);
            EXPECT_NE(groundAfter[std::size_t(edited)], groundBefore[std::size_t(edited)]);
            // Linked editing writes through the shared record, so no record is added and the
            // twin's ground ends up equal to the edited square's. Otherwise the edited square gets
            // one new record and the twin keeps its old ground.
            if (policy.linked) {
                EXPECT_EQ(landscape->file.blockRecordCount(), recordsBefore);
                EXPECT_EQ(groundAfter[std::size_t(twin)], groundAfter[std::size_t(edited)]) << "the twin follows";
            } else {
                EXPECT_EQ(landscape->file.blockRecordCount(), recordsBefore + 1) << "the edited square split off";
                EXPECT_EQ(groundAfter[std::size_t(twin)], groundBefore[std::size_t(twin)]) << "the twin stays";
            }
            // An unchanged freed count shows that the added record is named by the edited square
            // and that no record was left unnamed.
            EXPECT_EQ(planLandscapeCompaction(*landscape).freed(), unusedBefore) << "no record was taken for nothing";

            RestoredBlocks restored;
            ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
            // The whole saved bytes are compared, the record count included, so undo must also
            // drop the record the split added.
            EXPECT_TRUE(savedBytes(*landscape) == before) << "one undo gives back every byte";
        }
    }
}

// A file may hold more block records than a map can name: an edit that adds none goes on, and
// one that would add one is refused without touching anything.
TEST(BrushEdit, AFileWithMoreRecordsThanAMapNamesStillTakesEditsThatAddNone)
{
    const struct {
        const char* what;
        Tool tool;
        int column, row;  // the square under the brush
        bool linked;
        bool refused;
    } cases[] = {
        {"paint on a square of its own", Tool::Paint, 3, 0, false, false},
        {"raise on a square of its own", Tool::RaiseLower, 3, 0, false, false},
        {"raise on a shared square", Tool::RaiseLower, 0, 0, false, true},
        {"linked raise on a shared square", Tool::RaiseLower, 0, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 300 records is more than a map can name, so records 9 to 300 are named by no square.
        const auto landscape = loadLandscape(sharingLandscape(300));
        ASSERT_TRUE(landscape);
        const std::vector<uint8_t> before = savedBytes(*landscape);
        BrushFrame frame;
        frame.apply = true;
        frame.linked = c.linked;
        const int block = blockAt(*landscape, c.column, c.row);
        // No history is passed, so nothing is recorded for undo.
        const EditResult result = runToolFrame(*landscape, brushSettings(c.tool, 30.0f, 3.0f, 3),
                                               pickAtVertex(*landscape, block, cellIndex(8, 8)), frame, nullptr);
        EXPECT_EQ(result.refused, c.refused);
        // The count stays 300 in every case: an edit on a square of its own and a linked edit
        // write in place, and a refused edit adds nothing.
        EXPECT_EQ(landscape->file.blockRecordCount(), 300);
        // The bytes stay the same exactly when the edit is refused.
        EXPECT_EQ(savedBytes(*landscape) == before, c.refused);
    }
}

TEST(BrushEdit, ABroadStrokeOnAFullMapSplitsOnlySquaresWhoseBytesChange)
{
    auto landscape = std::make_unique<Landscape>();
    std::string error;
    ASSERT_TRUE(landscape->file.load(std::string(TELLURIX_BINARY_DIR) + "/large.lnd", error)) << error;
    // Derived data is built before anything else reads the landscape, since savedGround takes its
    // heights from the geometry.
    deriveLandscape(*landscape);
    ASSERT_EQ(planLandscapeCompaction(*landscape).freed(), 0) << "the bundled map is compact";
    std::vector<uint8_t> fileBefore;
    copyLandscapeFileBytes(*landscape, fileBefore);
    const int recordsBefore = landscape->file.blockRecordCount();
    const auto groundBefore = savedGround(*landscape);
    // Record numbers and sharing counts are taken before the stroke, because splitting changes
    // both.
    std::vector<int32_t> recordsOfSquares;
    std::vector<int> sharing;
    for (int b = 0; b < landscape->geometry.blockCount; ++b) {
        recordsOfSquares.push_back(landscape->geometry.blockInfo[b].recordNumber);
        sharing.push_back(blocksSharingRecord(landscape->geometry, b));
    }

    // A soft raise at the largest radius: the outer rings move by less than a unit.
    ToolSettings settings = brushSettings(Tool::RaiseLower, 250.0f, 0.5f, 0);
    // Ring 0 gets full strength and each ring further out gets 0.1 less, down to 0.1 at ring 9.
    for (int ring = 0; ring < 10; ++ring)
        settings.profile.samples[ring] = 1.0f - 0.1f * float(ring);
    EditHistory history;
    history.beginStroke(landscape->file, landscape->geometry, "raise");
    BrushFrame frame;
    frame.apply = true;
    // Along row 16 from map column 13 to 18, a frame every four samples. Every square the brush
    // reaches that shares a record is what splitting on reach would take.
    std::vector<bool> reached(std::size_t(landscape->geometry.blockCount), false);
    int reachedShared = 0;
    for (int n = 0; n < 24; ++n) {
        // n / 4 picks the square and n % 4 the cell column. For example, n = 9 gives square (15,
        // 16) and cell (6, 8).
        const int block = blockAt(*landscape, 13 + n / 4, 16);
        const PickResult pick = pickAtVertex(*landscape, block, cellIndex(4 * (n % 4) + 2, 8));
        const EditResult result = runToolFrame(*landscape, settings, pick, frame, &history);
        ASSERT_FALSE(result.refused);
        for (int k = 0; k < result.footprint.count; ++k) {
            const int b = result.footprint.blocks[k];
            // Each block counts once, however many frames reach it. A square counts as shared when
            // blocksSharingRecord gave more than zero before the stroke.
            if (!reached[std::size_t(b)]) {
                reached[std::size_t(b)] = true;
                reachedShared += sharing[std::size_t(b)] > 0;
            }
        }
    }
    history.endStroke();

    const auto groundAfter = savedGround(*landscape);
    int changedShared = 0;
    for (int b = 0; b < landscape->geometry.blockCount; ++b) {
        const int32_t record = landscape->geometry.blockInfo[b].recordNumber;
        // A square whose saved ground did not change must still name the record it named before,
        // which shows it was not split.
        if (groundAfter[std::size_t(b)] == groundBefore[std::size_t(b)]) {
            EXPECT_EQ(record, recordsOfSquares[std::size_t(b)]) << "square " << b << " changed nothing";
            continue;
        }
        changedShared += sharing[std::size_t(b)] > 0;
    }
    const int recordsTaken = landscape->file.blockRecordCount() - recordsBefore;
    EXPECT_GT(recordsTaken, 0);
    // There is at most one new record per changed shared square, and fewer than the shared squares
    // the brush merely reached.
    EXPECT_LE(recordsTaken, changedShared);
    EXPECT_LT(recordsTaken, reachedShared) << "the soft edge reaches shared squares without changing their bytes";
    EXPECT_EQ(planLandscapeCompaction(*landscape).freed(), 0) << "no record was taken for nothing";

    RestoredBlocks restored;
    ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
    std::vector<uint8_t> fileAfter;
    copyLandscapeFileBytes(*landscape, fileAfter);
    EXPECT_TRUE(fileAfter == fileBefore) << "one undo gives back every byte";
}

}  // namespace

// The widest brush on a 10 x 10 map, centred on cell (8, 8) of square (5, 5): its circle reaches
// squares two to four blocks away, and misses the map's first column and row and the far
// corners of the square round it.
TEST(BrushEdit, TheWidestRaiseChangesEveryBlockItsCircleReachesAndNoneBeyond)
{
    // Records 1 to 100 fill the 10 x 10 map row by row, every cell at 400.
    LandscapeBuilder builder(100, 1, 1);
    for (int r = 0; r < 100; ++r) {
        builder.setMapEntry(r % 10, r / 10, r + 1);
        builder.setBlockHeights(r, 400);
    }
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    const BlockGeometry& geometry = landscape->geometry;
    const int centreBlock = blockAt(*landscape, 5, 5);
    // The picked vertex's position; the distances below are measured from it in the ground plane.
    const Vec3 centre = geometry.vertexPositions[centreBlock][cellIndex(8, 8)];
    // rings.upper[9] is the outer bound of the last ring and serves as the circle's radius below.
    const BrushRings rings = brushRings(kLargestBrushRadius);

    const ToolSettings settings = brushSettings(Tool::RaiseLower, kLargestBrushRadius, 5.0f, 0);
    BrushFrame frame;
    frame.apply = true;
    const EditResult result = runToolFrame(*landscape, settings, pickAtVertex(*landscape, centreBlock, cellIndex(8, 8)),
                                           frame, nullptr);
    ASSERT_TRUE(result.applied);

    int reachedBlocks = 0, focusBlocks = 0;
    for (const int c : result.focus)
        focusBlocks += c >= 0;
    for (int b = 0; b < geometry.blockCount; ++b) {
        const BlockInfo& info = geometry.blockInfo[b];
        SCOPED_TRACE("square " + std::to_string(info.mapColumn) + ", " + std::to_string(info.mapRow));
        bool reached = false;
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const Vec3& p = geometry.vertexPositions[b][k];
            const float dx = p.x - centre.x, dz = p.z - centre.z;
            const bool inside = std::sqrt(dx * dx + dz * dz) < rings.upper[9];
            reached = reached || inside;
            // Exact equality: vertices strictly inside the circle rise by the full 5 and all
            // others stay at 400.
            ASSERT_EQ(p.y, inside ? 405.0f : 400.0f) << "cell " << k;
        }
        reachedBlocks += reached;
        const bool listed = std::find(std::begin(result.changed), std::end(result.changed), b) != std::end(result.changed);
        EXPECT_EQ(listed, reached) << "the render cache follows the changed blocks";
    }
    // More than 49 and fewer than 81 means the circle spans more than 7 x 7 squares but fewer than
    // 9 x 9.
    EXPECT_GT(reachedBlocks, 49) << "the circle reaches four blocks out";
    EXPECT_LT(reachedBlocks, 81);
    EXPECT_EQ(focusBlocks, reachedBlocks) << "the focus set holds only blocks the brush reaches";

    for (const auto& [point, copies] : gridHeights(*landscape))
        for (const float y : copies)
            ASSERT_EQ(y, copies.front()) << "seam open at grid point " << point.first << ", " << point.second;
}

// After an edit the ground shades as a fresh load of it would: every vertex normal, the two
// copies of a seam vertex included, is what computing the normals of the edited heights from
// scratch gives. Each edit crosses the seams of a 2 x 2 map of rolling ground.
TEST(BrushEdit, EditedGroundShadesAsAFreshLoadOfItWould)
{
    const auto rolling = [] {
        LandscapeBuilder builder = toolsLandscape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < kCellsPerBlock; ++k) {
                // x and z count map samples, 16 per square, so the edge two neighbours share gets
                // the same heights from both.
                const int x = 16 * (r % 2) + k % kCellsPerSide, z = 16 * (r / 2) + k / kCellsPerSide;
                builder.block(r).cells[k].height =
                    uint16_t(300 + 40 * std::sin(0.4 * x) + 30 * std::cos(0.3 * z) + 5 * ((x * 7 + z * 3) % 4));
            }
        return builder;
    };
    const float cone[10] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
    const struct {
        const char* name;
        std::function<void(Landscape&)> edit;
    } cases[] = {
        {"raise across the seams",
         [](Landscape& landscape) {
             BrushFrame frame;
             frame.apply = true;
             const ToolSettings settings = brushSettings(Tool::RaiseLower, 90.0f, 20.0f, 0);
             // The brush is centred near the corner of square (0, 0), where the four squares meet.
             runToolFrame(landscape, settings, pickAtVertex(landscape, blockAt(landscape, 0, 0), cellIndex(15, 15)),
                          frame, nullptr);
         }},
        {"road across the seams",
         [&cone](Landscape& landscape) {
             RampStroke road;
             road.foot = {-17.0f * 6, 0.0f, -17.0f * 10};
             road.head = {-17.0f * 26, 0.0f, -17.0f * 22};
             road.footHeight = 280.0f;
             road.headHeight = 360.0f;
             road.radius = 40.0f;
             road.profile = cone;
             road.cutRoad = true;
             auto result = std::make_unique<EditResult>();
             applyRamp(landscape, road, nullptr, *result);
             ASSERT_TRUE(result->applied);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto landscape = loadLandscape(rolling());
        ASSERT_TRUE(landscape);
        c.edit(*landscape);
        // A copy of the edited geometry, with every normal zeroed and then recomputed, stands for
        // a fresh load of the same heights.
        auto fresh = std::make_unique<BlockGeometry>(landscape->geometry);
        for (int b = 0; b < fresh->blockCount; ++b)
            for (Vec3& n : fresh->vertexNormals[b])
                n = Vec3{0.0f, 0.0f, 0.0f};
        computeNormals(*fresh);
        for (int b = 0; b < fresh->blockCount; ++b)
            for (int k = 0; k < kCellsPerBlock; ++k) {
                const Vec3& edited = landscape->geometry.vertexNormals[b][k];
                const Vec3& loaded = fresh->vertexNormals[b][k];
                // The tolerance of 1e-4 allows for rounding between normals updated during the
                // edit and those recomputed from scratch.
                ASSERT_NEAR(edited.x, loaded.x, 1e-4f) << "block " << b << " vertex " << k;
                ASSERT_NEAR(edited.y, loaded.y, 1e-4f) << "block " << b << " vertex " << k;
                ASSERT_NEAR(edited.z, loaded.z, 1e-4f) << "block " << b << " vertex " << k;
            }
    }
}
