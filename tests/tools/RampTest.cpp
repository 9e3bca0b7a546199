// The ramp as a data operation: the slope it leaves between two levels, the weight across its
// band, the cut road, seams and corners kept closed, the blocks and cells it reports, and the
// rules for squares that share a record.
#include "ToolsFixture.h"
#include "landscape/RecordSplit.h"
#include "landscape/SampleHolders.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"
#include "tools/EditRecorder.h"
#include "tools/Ramp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <map>
#include <set>
#include <vector>

namespace {

const float kCone[10] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
const float kFlat[10] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

// World position of map sample (x, z).
Vec3 sampleAt(int x, int z, float y = 0.0f) { return {-17.0f * float(x), y, -17.0f * float(z)}; }

RampStroke ramp(int footX, int footZ, float footHeight, int headX, int headZ, float headHeight, float radius,
                const float* profile)
{
    RampStroke r;
    r.foot = sampleAt(footX, footZ);
    r.head = sampleAt(headX, headZ);
    r.footHeight = footHeight;
    r.headHeight = headHeight;
    r.radius = radius;
    r.profile = profile;
    return r;
}

std::unique_ptr<EditResult> makeRamp(Landscape& landscape, const RampStroke& stroke, EditRecorder* recorder = nullptr)
{
    auto result = std::make_unique<EditResult>();
    applyRamp(landscape, stroke, recorder, *result);
    return result;
}

// The height of every map sample, checking that every block holding it agrees.
std::map<std::pair<int, int>, float> closedSamples(const Landscape& landscape)
{
    const SquareBlocks squares(landscape.geometry);
    std::map<std::pair<int, int>, float> samples;
    for (int z = 0; z <= 512; ++z)
        for (int x = 0; x <= 512; ++x)
            squares.forEachHolder(x, z, [&](int block, int vertex) {
                const float y = landscape.geometry.vertexPositions[block][vertex].y;
                const auto [it, first] = samples.emplace(std::pair{x, z}, y);
                EXPECT_TRUE(first || it->second == y) << "sample " << x << ", " << z << " is open";
            });
    return samples;
}

class RecorderLog : public EditRecorder {
public:
    void beforeBlockChange(int block) override { blocks.push_back(block); }
    void beforeRecordSplit(int block) override { splits.push_back(block); }
    std::vector<int> blocks;
    std::vector<int> splits;
};

// A ramp is level across the centre half of its band and falls off with the profile over
// the outer half, so over level ground it rises by its weight.
TEST(Ramp, ARampIsLevelAcrossItsCentreAndFallsOffWithTheProfile)
{
    RampStroke stroke = ramp(0, 0, 0.0f, 10, 0, 0.0f, 100.0f, kCone);
    const float cases[][2] = {  // distance, weight
        {0.0f, 1.0f}, {35.0f, 1.0f},  {49.9f, 1.0f},  {50.0f, 1.0f}, {55.0f, 0.9f},
        {75.0f, 0.5f}, {99.9f, 0.1f}, {100.0f, 0.0f}, {400.0f, 0.0f},
    };
    for (const auto& [distance, weight] : cases)
        EXPECT_FLOAT_EQ(rampWeight(stroke, distance), weight) << distance;

    const auto landscape = loadLandscape(toolsLandscape({{0, 0, 100}, {1, 0, 100}, {0, 1, 100}, {1, 1, 100}}));
    ASSERT_TRUE(landscape);
    RampStroke level = ramp(4, 16, 200.0f, 28, 16, 200.0f, 100.0f, kCone);
    makeRamp(*landscape, level);
    int onTheCentre = 0;
    for (const auto& [sample, y] : closedSamples(*landscape)) {
        // The distance from the segment along row 16 between columns 4 and 28, worked out on
        // the grid.
        const int beyond = std::max({4 - sample.first, 0, sample.first - 28});
        const int across = sample.second - 16;
        const float d = 17.0f * std::sqrt(float(beyond * beyond + across * across));
        ASSERT_NEAR(y, 100.0f + 100.0f * rampWeight(level, d), 1e-3f) << sample.first << ", " << sample.second;
        onTheCentre += y == 200.0f;
    }
    EXPECT_GE(onTheCentre, 25 * 5);  // the band's centre half, 50 units across: 5 samples
}

// A road has a flat bed the brush's width at the road's height and banks at its angle from
// the bed's edges that meet the ground, whether it is cut into higher ground or laid over
// lower; nothing beyond the banks moves.
TEST(Ramp, ARoadHasAFlatBedAndBanksThatMeetTheGround)
{
    struct Case {
        const char* what;
        float ground;
        float road;
        float bankDegrees;
    } const cases[] = {
        {"cut into higher ground", 300.0f, 200.0f, kDefaultRoadBankDegrees},
        {"laid over lower ground", 100.0f, 200.0f, kDefaultRoadBankDegrees},
        {"steeper banks", 300.0f, 200.0f, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto landscape = loadLandscape(
            fieldLandscape({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
                           [&](int, int) { return uint16_t(c.ground); }));
        ASSERT_TRUE(landscape);
        RampStroke road = ramp(4, 24, c.road, 44, 24, c.road, 60.0f, kCone);
        road.cutRoad = true;
        road.bankDegrees = c.bankDegrees;
        const auto result = makeRamp(*landscape, road);
        const float slope = std::tan(c.bankDegrees * std::numbers::pi_v<float> / 180.0f);
        const float bankRun = std::fabs(c.ground - c.road) / slope;
        for (const auto& [sample, y] : closedSamples(*landscape)) {
            // The distance from the segment along row 24 between columns 4 and 44, worked out
            // on the grid.
            const int beyond = std::max({4 - sample.first, 0, sample.first - 44});
            const int across = sample.second - 24;
            const float d = 17.0f * std::sqrt(float(beyond * beyond + across * across));
            if (d < road.radius) {
                ASSERT_EQ(y, c.road) << "on the bed at " << sample.first << ", " << sample.second;
            } else if (d >= road.radius + bankRun) {
                ASSERT_EQ(y, c.ground) << "beyond the bank at " << sample.first << ", " << sample.second;
            } else {
                // On the bank: as far from the road's height as the bank's angle allows.
                ASSERT_NEAR(std::fabs(y - c.road), (d - road.radius) * slope, 1e-2f)
                    << "on the bank at " << sample.first << ", " << sample.second;
            }
        }
        // The band's outline is where the banks meet the ground.
        EXPECT_TRUE(result->band.road);
        EXPECT_GT(result->band.reach, road.radius + bankRun - 17.0f);
        EXPECT_LE(result->band.reach, road.radius + bankRun);
    }
}

// Two flat levels, 100 and 300, meet in a step at sample column 24. A ramp from the lower to
// the upper level leaves a slope whose steps are no larger than the rise over its length
// allows, with every changed height between the levels, and closed seams.
TEST(Ramp, ARampBetweenTwoLevelsLeavesAnEvenSlope)
{
    const auto landscape = loadLandscape(
        fieldLandscape({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, [](int x, int) { return uint16_t(x < 24 ? 100 : 300); }));
    ASSERT_TRUE(landscape);
    const auto before = closedSamples(*landscape);
    const RampStroke stroke = ramp(6, 16, 100.0f, 42, 16, 300.0f, 60.0f, kFlat);
    RecorderLog recorder;
    const auto result = makeRamp(*landscape, stroke, &recorder);

    const auto after = closedSamples(*landscape);
    const float allowed = 200.0f / (36.0f * 17.0f) * 17.0f + 1e-3f;
    std::set<int> changedBlocks;
    int changedSamples = 0;
    for (const auto& [sample, y] : after) {
        const float old = before.at(sample);
        if (y != old) {
            ++changedSamples;
            EXPECT_GE(y, 100.0f);
            EXPECT_LE(y, 300.0f);
        }
        const auto next = after.find({sample.first + 1, sample.second});
        const Vec3 p = sampleAt(sample.first, sample.second);
        if (next != after.end() && rampPlace(stroke, p.x, p.z).distance < 40.0f) {
            EXPECT_LE(std::fabs(next->second - y), allowed) << sample.first << ", " << sample.second;
        }
    }
    EXPECT_GT(changedSamples, 0);

    // The result names the blocks that changed, each told to the recorder first.
    for (int b = 0; b < landscape->geometry.blockCount; ++b)
        for (int k = 0; k < kCellsPerBlock; ++k)
            if (landscape->geometry.vertexPositions[b][k].y != before.at({16 * landscape->geometry.blockInfo[b].mapColumn + k % 17,
                                                                          16 * landscape->geometry.blockInfo[b].mapRow + k / 17}))
                changedBlocks.insert(b);
    EXPECT_EQ(std::set<int>(result->areaChanged.begin(), result->areaChanged.end()), changedBlocks);
    EXPECT_EQ(recorder.blocks, result->areaChanged);
    EXPECT_TRUE(result->applied);
    EXPECT_EQ(result->kind, EditKind::Heights);
    EXPECT_GE(result->cellsChanged, changedSamples);
    EXPECT_EQ(result->block, blockAt(*landscape, 0, 0));  // the foot lies on its seam with row 1
    EXPECT_TRUE(result->band.shown);
    EXPECT_FLOAT_EQ(result->band.head.y, 300.0f);
    // Two half circles of 16 steps, and straight sides of 36 samples with a point at each.
    EXPECT_EQ(result->band.outline.size(), 34u + 2u * 35u);

    // Boxes follow the new heights.
    const int upper = blockAt(*landscape, 2, 0);
    EXPECT_EQ(landscape->geometry.blockBoxCorners[upper][4].y, 300.0f);
    EXPECT_LT(landscape->geometry.blockBoxCorners[upper][0].y, 300.0f);
}

// The band's outline goes once round the ramp: half a circle ahead of the head, half a circle
// behind the foot, and the straight sides between, so it never crosses itself; every point lies
// at the reach from the centre line.
TEST(Ramp, TheBandOutlineGoesRoundTheRampWithoutCrossingItself)
{
    const auto landscape = loadLandscape(
        fieldLandscape({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, [](int, int) { return uint16_t(100); }));
    ASSERT_TRUE(landscape);
    struct Case {
        int footX, footZ, headX, headZ;
    };
    for (const Case c : {Case{6, 16, 42, 16}, Case{42, 8, 10, 26}, Case{20, 4, 24, 28}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.footX << ", " << c.footZ << " to " << c.headX << ", " << c.headZ);
        const RampStroke stroke = ramp(c.footX, c.footZ, 100.0f, c.headX, c.headZ, 200.0f, 40.0f, kFlat);
        const RampBand band = rampBand(landscape->geometry, stroke);
        ASSERT_GE(band.outline.size(), 34u);
        const float length = std::hypot(stroke.head.x - stroke.foot.x, stroke.head.z - stroke.foot.z);
        const float ux = (stroke.head.x - stroke.foot.x) / length, uz = (stroke.head.z - stroke.foot.z) / length;
        for (std::size_t k = 0; k < band.outline.size(); ++k) {
            const Vec3& p = band.outline[k];
            // The first 17 points are the head's half circle.
            if (k < 17) {
                const float ahead = (p.x - stroke.head.x) * ux + (p.z - stroke.head.z) * uz;
                EXPECT_GE(ahead, -1e-2f) << "point " << k << " of the head's half circle turns back";
            }
            // Its distance from the segment from foot to head: a point turned back across the
            // band lies nearer.
            const float along = std::clamp((p.x - stroke.foot.x) * ux + (p.z - stroke.foot.z) * uz, 0.0f, length);
            const float d = std::hypot(p.x - stroke.foot.x - along * ux, p.z - stroke.foot.z - along * uz);
            EXPECT_NEAR(d, 40.0f, 1e-2f) << "point " << k;
        }
        // A loop that crosses itself cancels part of its own area.
        float twiceArea = 0.0f;
        for (std::size_t k = 0; k < band.outline.size(); ++k) {
            const Vec3& a = band.outline[k];
            const Vec3& b = band.outline[(k + 1) % band.outline.size()];
            twiceArea += a.x * b.z - b.x * a.z;
        }
        const float stadium = 2.0f * 40.0f * length + std::numbers::pi_v<float> * 40.0f * 40.0f;
        EXPECT_NEAR(std::fabs(twiceArea) / 2.0f, stadium, 0.02f * stadium);
    }
}

// A ramp across a ridge: its outline follows the ground over it, with no line between two
// points longer than a sample (a straight side drawn as one line would pass under the ridge),
// at every radius, the wide ones too.
TEST(Ramp, TheBandOutlineFollowsTheGroundOverARidge)
{
    const auto ridge = [](float x) { return 100.0f + std::max(0.0f, 200.0f - 20.0f * std::fabs(x - 24.0f)); };
    const auto landscape = loadLandscape(fieldLandscape({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
                                                        [&](int x, int) { return uint16_t(ridge(float(x))); }));
    ASSERT_TRUE(landscape);
    for (const float radius : {40.0f, 200.0f}) {
        SCOPED_TRACE(radius);
        const RampBand band = rampBand(landscape->geometry, ramp(6, 16, 100.0f, 42, 16, 100.0f, radius, kFlat));
        bool overTheTop = false;
        for (std::size_t k = 0; k < band.outline.size(); ++k) {
            const Vec3& a = band.outline[k];
            const Vec3& b = band.outline[(k + 1) % band.outline.size()];
            EXPECT_LE(std::hypot(b.x - a.x, b.z - a.z), 17.0f + 1e-2f) << "from point " << k;
            if (-a.z / 17.0f >= 0.0f && -a.z / 17.0f <= 32.0f && -a.x / 17.0f >= 0.0f && -a.x / 17.0f <= 48.0f) {
                EXPECT_NEAR(a.y, ridge(-a.x / 17.0f), 1e-2f) << "point " << k << " on the ground";
            }
            overTheTop = overTheTop || a.y > 290.0f;
        }
        EXPECT_TRUE(overTheTop);
    }
}

// Blocks that disagree on their shared corner: the ramp gives every sample it reaches one
// height, taken from the block that wins the seam, so the corner and seams close there.
TEST(Ramp, SeamsAndCornersCloseWhereTheRampReaches)
{
    const auto landscape = loadLandscape(toolsLandscape({{0, 0, 100}, {1, 0, 130}, {0, 1, 160}, {1, 1, 400}}));
    ASSERT_TRUE(landscape);
    const RampStroke stroke = ramp(10, 10, 100.0f, 22, 22, 400.0f, 60.0f, kCone);
    makeRamp(*landscape, stroke);
    const SquareBlocks squares(landscape->geometry);
    int reached = 0;
    for (int z = 0; z <= 32; ++z)
        for (int x = 0; x <= 32; ++x) {
            const Vec3 p = sampleAt(x, z);
            if (!(rampPlace(stroke, p.x, p.z).distance < stroke.radius))
                continue;
            ++reached;
            float first = -1.0f;
            squares.forEachHolder(x, z, [&](int block, int vertex) {
                const float y = landscape->geometry.vertexPositions[block][vertex].y;
                if (first < 0.0f)
                    first = y;
                EXPECT_EQ(y, first) << x << ", " << z;
            });
        }
    EXPECT_GT(reached, 0);
    // The corner took the first block's height as its old height: on the centre line with
    // weight 1 it went to the ramp's height there.
    EXPECT_FLOAT_EQ(landscape->geometry.vertexPositions[blockAt(*landscape, 1, 1)][0].y, 250.0f);
}

TEST(Ramp, HeightsStayWithinTheFileRangeWithTheirLowBits)
{
    const auto landscape = loadLandscape(toolsLandscape({{0, 0, 30}, {1, 0, 2000}}));
    ASSERT_TRUE(landscape);
    makeRamp(*landscape, ramp(2, 8, -500.0f, 30, 8, 5000.0f, 40.0f, kFlat));
    const int low = blockAt(*landscape, 0, 0);
    EXPECT_EQ(landscape->geometry.vertexPositions[low][cellIndex(2, 8)].y, 0.0f);
    EXPECT_EQ(recordOfBlock(landscape->file, landscape->geometry, low).cells[cellIndex(2, 8)].attributes & 0x0270, 0x0250);
    EXPECT_EQ(landscape->geometry.vertexPositions[blockAt(*landscape, 1, 0)][cellIndex(14, 8)].y, 2048.0f);
}

// A ramp beside the blocks or from a point that is no number changes nothing and names no
// block.
TEST(Ramp, ARampThatReachesNoBlockChangesNothing)
{
    const auto landscape = loadLandscape(toolsLandscape({{0, 0, 100}}));
    ASSERT_TRUE(landscape);
    RampStroke beside = ramp(100, 100, 100.0f, 140, 100, 300.0f, 250.0f, kFlat);
    RampStroke broken = ramp(4, 4, 100.0f, 12, 12, 300.0f, 40.0f, kFlat);
    broken.foot.x = std::nanf("");
    for (const RampStroke& stroke : {beside, broken}) {
        const auto result = makeRamp(*landscape, stroke);
        EXPECT_FALSE(result->applied);
        EXPECT_EQ(result->block, -1);
        EXPECT_TRUE(result->areaChanged.empty());
    }
    for (int k = 0; k < kCellsPerBlock; ++k)
        ASSERT_EQ(landscape->geometry.vertexPositions[0][k].y, 100.0f);
}

// Squares that share a record: those the ramp changes get records of their own, except that
// when the ramp changes every square of a record, the last keeps it; with no room for more
// records nothing changes.
TEST(Ramp, SquaresSharingARecordFollowTheSplitRules)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> squares;  // all on record 1
        int splits;
        int records;
    };
    const Case cases[] = {
        {"a far square shares too", {{0, 0}, {1, 0}, {6, 6}}, 2, 3},
        {"the ramp changes every square", {{0, 0}, {1, 0}}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LandscapeBuilder builder(1, 1, 1);
        builder.setBlockHeights(0, 300);
        for (const auto& [a, row] : c.squares)
            builder.setMapEntry(a, row, 1);
        const auto landscape = loadLandscape(builder);
        ASSERT_TRUE(landscape);
        RecorderLog recorder;
        const auto result = makeRamp(*landscape, ramp(4, 8, 300.0f, 28, 8, 500.0f, 40.0f, kFlat), &recorder);
        EXPECT_EQ(result->recordsSplit, c.splits);
        EXPECT_EQ(int(recorder.splits.size()), c.splits);
        EXPECT_EQ(landscape->file.blockRecordCount(), c.records);

        TempDir dir;
        std::string error;
        ASSERT_TRUE(writeLandscape(*landscape, dir.file("ramp.lnd"), error)) << error;
        auto reloaded = std::make_unique<Landscape>();
        ASSERT_TRUE(reloaded->file.load(dir.file("ramp.lnd"), error)) << error;
        deriveLandscape(*reloaded);
        for (const auto& [a, row] : c.squares) {
            const int was = blockAt(*landscape, a, row);
            const int is = blockAt(*reloaded, a, row);
            for (int k = 0; k < kCellsPerBlock; ++k)
                ASSERT_EQ(reloaded->geometry.vertexPositions[is][k].y, std::trunc(landscape->geometry.vertexPositions[was][k].y));
        }
    }

    // A map that names 255 records already: the ramp over a shared square changes nothing.
    const LandscapeBuilder full = fullRecordsLandscape(1, 100);
    const auto landscape = loadLandscape(full);
    ASSERT_TRUE(landscape);
    const std::vector<uint8_t> image(landscape->file.buffer.get(), landscape->file.buffer.get() + landscape->file.bufferSize);
    const auto before = closedSamples(*landscape);
    RecorderLog recorder;
    const auto result = makeRamp(*landscape, ramp(4, 8, 100.0f, 40, 8, 300.0f, 40.0f, kFlat), &recorder);
    EXPECT_TRUE(result->refused);
    EXPECT_FALSE(result->applied);
    EXPECT_EQ(result->refusedBlock, blockAt(*landscape, 0, 0));
    EXPECT_TRUE(result->areaChanged.empty());
    EXPECT_TRUE(recorder.blocks.empty() && recorder.splits.empty());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), landscape->file.buffer.get()));
    EXPECT_EQ(closedSamples(*landscape), before);
    EXPECT_TRUE(result->band.shown) << "the band still shows";
}

}  // namespace

namespace {

// A ramp that moves a shared square's ground by less than a unit changes nothing a save writes
// there, so the square keeps its record; one that moves it by a unit takes a record.
TEST(Ramp, ASharedSquareTakesARecordOnlyWhenItsSavedBytesChange)
{
    const struct {
        float height;
        int recordsTaken;
    } cases[] = {{100.6f, 0}, {101.5f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        LandscapeBuilder builder = toolsLandscape({{0, 0, 100}, {1, 0, 100}});
        builder.setMapEntry(1, 0, 1);  // (1, 0) shows record 1 as well; record 2 is named by none
        const auto landscape = loadLandscape(builder);
        ASSERT_TRUE(landscape);
        const int records = landscape->file.blockRecordCount();
        const auto result = makeRamp(*landscape, ramp(4, 8, c.height, 12, 8, c.height, 40.0f, kFlat));
        EXPECT_TRUE(result->applied);
        EXPECT_FALSE(result->refused);
        EXPECT_EQ(landscape->file.blockRecordCount(), records + c.recordsTaken);
        EXPECT_FLOAT_EQ(landscape->geometry.vertexPositions[blockAt(*landscape, 0, 0)][cellIndex(8, 8)].y, c.height);
    }
}

}  // namespace
