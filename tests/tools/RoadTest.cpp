// The road along a curve as a data operation: the curve through its points, the grade it keeps
// on a slope, continuous shoulders and closed seams, the river's depth, the even grade, the
// soft-edged paint, plans that reach nothing, and the road laid at its mirror images in one
// undo step.
#include "ToolsFixture.h"
#include "landscape/Normals.h"
#include "landscape/SampleHolders.h"
#include "tools/Ramp.h"
#include "tools/EditHistory.h"
#include "tools/Road.h"
#include "tools/ToolFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// 3 x 3 blocks (map samples 0 ... 48 each way) whose every sample (x, z) lies at ground(x, z).
std::unique_ptr<Landscape> groundOf(const std::function<float(int x, int z)>& ground)
{
    auto landscape = loadLandscape(toolsLandscape({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0},
                                                   {0, 2, 0}, {1, 2, 0}, {2, 2, 0}}));
    if (!landscape)
        return nullptr;
    BlockGeometry& geometry = landscape->geometry;
    for (int block = 0; block < geometry.blockCount; ++block)
        for (int vertex = 0; vertex < kCellsPerBlock; ++vertex) {
            const int x = kSquaresPerSide * geometry.blockInfo[block].mapColumn + vertex % kCellsPerSide;
            const int z = kSquaresPerSide * geometry.blockInfo[block].mapRow + vertex / kCellsPerSide;
            recordOfBlock(landscape->file, geometry, block).cells[vertex].height = uint16_t(ground(x, z));
        }
    rebuildGeometry(*landscape);
    computeNormals(landscape->geometry);
    return landscape;
}

// The height of map sample (x, z), failing the test where the blocks holding it disagree.
float heightAt(const Landscape& landscape, int x, int z)
{
    const SquareBlocks squares(landscape.geometry);
    float height = std::numeric_limits<float>::quiet_NaN();
    squares.forEachHolder(x, z, [&](int block, int vertex) {
        const float y = landscape.geometry.vertexPositions[block][vertex].y;
        if (std::isnan(height))
            height = y;
        EXPECT_EQ(y, height) << "the seam at sample " << x << ", " << z << " is open";
    });
    return height;
}

// Where (x, z) lies against the path: its distance in map samples from the centre line, how
// far (world units) the nearest point lies from either end, and the lowest and highest bed
// of the centre line within `within` samples.
struct OnPath {
    float distance = std::numeric_limits<float>::infinity();
    float fromEnds = 0.0f;
    float lowBed = std::numeric_limits<float>::infinity();
    float highBed = -std::numeric_limits<float>::infinity();
};
OnPath nearestOnPath(const RoadPath& path, float x, float z, float within = 0.0f)
{
    OnPath on;
    for (std::size_t k = 0; k < path.centre.size(); ++k) {
        const float d = std::hypot(path.centre[k].x - x, path.centre[k].z - z);
        if (d < on.distance) {
            on.distance = d;
            on.fromEnds = std::min(path.along[k], path.along.back() - path.along[k]);
        }
        if (d <= within) {
            on.lowBed = std::min(on.lowBed, path.bed[k]);
            on.highBed = std::max(on.highBed, path.bed[k]);
        }
    }
    return on;
}

void layRoad(Landscape& landscape, const RoadPlan& plan)
{
    auto heights = std::make_unique<EditResult>();
    auto cells = std::make_unique<EditResult>();
    ASSERT_TRUE(applyRoad(landscape, plan, nullptr, *heights, *cells));
}

}  // namespace

// The curve passes through every point, its steps stay within a quarter of a sample, and a
// point given twice in a row adds no kink.
TEST(Road, TheCurvePassesThroughItsPointsInSmallSteps)
{
    const std::vector<RoadPoint> points = {{4, 4}, {20, 30}, {20, 30}, {40, 10}, {44, 40}};
    const std::vector<RoadPoint> curve = roadCurve(points);
    for (const RoadPoint& p : points) {
        float nearest = 1e9f;
        for (const RoadPoint& c : curve)
            nearest = std::min(nearest, std::hypot(c.x - p.x, c.z - p.z));
        EXPECT_LT(nearest, 1e-3f) << p.x << ", " << p.z;
    }
    for (std::size_t k = 1; k < curve.size(); ++k)
        EXPECT_LE(std::hypot(curve[k].x - curve[k - 1].x, curve[k].z - curve[k - 1].z), 0.25f + 1e-4f);
    EXPECT_EQ(roadCurve({}).size(), 0u);
    EXPECT_EQ(roadCurve({{5, 5}}).size(), 1u);
}

// A road up a slope steeper than its grade: the bed never climbs faster than the grade, the
// ground on the bed lies within the heights of the bed beside it, every step between neighbouring samples stays
// within the steeper of the banks and the ground (no cliff at the shoulders), and seams stay
// closed.
TEST(Road, OnASlopeTheRoadKeepsItsGradeWithContinuousShouldersAndClosedSeams)
{
    // 8 height units per sample across x: about 25 degrees.
    const auto slope = [](int x, int) { return 40.0f + 8.0f * float(x); };
    const auto landscape = groundOf(slope);
    ASSERT_TRUE(landscape);
    RoadPlan plan;
    plan.points = {{6, 8}, {20, 24}, {34, 20}, {42, 40}};
    plan.width = 4.0f;
    plan.gradeDegrees = 10.0f;
    const RoadPath path = roadPath(landscape->geometry, plan);
    ASSERT_GT(path.centre.size(), 100u);
    const float rise = std::tan(plan.gradeDegrees * kDegree);
    for (std::size_t k = 1; k < path.bed.size(); ++k)
        ASSERT_LE(std::fabs(path.bed[k] - path.bed[k - 1]), rise * (path.along[k] - path.along[k - 1]) + 1e-3f) << k;
    // The grade cut into the slope: the climb is less than the ground's between the ends.
    EXPECT_LT(path.bed.back() - path.bed.front(), slope(42, 40) - slope(6, 8) - 50.0f);

    layRoad(*landscape, plan);
    const float bank = std::tan(plan.bankDegrees * kDegree) * float(kCellSpacing);
    int onBed = 0;
    for (int z = 0; z <= 48; ++z)
        for (int x = 0; x <= 48; ++x) {
            const float here = heightAt(*landscape, x, z);
            const OnPath on = nearestOnPath(path, float(x), float(z), 0.5f * plan.width);
            if (on.distance < 0.5f * plan.width - 0.5f) {
                ++onBed;
                EXPECT_GE(here, on.lowBed - 0.01f) << x << ", " << z;
                EXPECT_LE(here, on.highBed + 0.01f) << x << ", " << z;
            }
            if (x < 48) {
                EXPECT_LE(std::fabs(heightAt(*landscape, x + 1, z) - here), std::max(bank, 8.0f) + 1.0f)
                    << x << ", " << z;
            }
            if (z < 48) {
                EXPECT_LE(std::fabs(heightAt(*landscape, x, z + 1) - here), std::max(bank, 8.0f) + 1.0f)
                    << x << ", " << z;
            }
        }
    EXPECT_GT(onBed, 50);
}

// A river sinks the road's profile the asked depth below the ground, on a slope along a
// straight course and on level ground along a bend, beyond its round ends; beyond the banks
// the ground stays.
TEST(Road, ARiverBedLiesItsDepthBelowTheGround)
{
    struct Case {
        const char* name;
        std::function<float(int, int)> ground;
        std::vector<RoadPoint> points;
        float depth;
    };
    const Case cases[] = {
        {"straight down a slope", [](int x, int) { return 100.0f + 3.0f * float(x); }, {{4, 24}, {44, 24}}, 20.0f},
        {"bend on level ground", [](int, int) { return 300.0f; }, {{6, 6}, {24, 30}, {42, 8}}, 35.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto landscape = groundOf(c.ground);
        ASSERT_TRUE(landscape);
        RoadPlan plan;
        plan.points = c.points;
        plan.width = 4.0f;
        plan.riverDepth = c.depth;
        const RoadPath path = roadPath(landscape->geometry, plan);
        layRoad(*landscape, plan);
        int centre = 0;
        for (int z = 0; z <= 48; ++z)
            for (int x = 0; x <= 48; ++x) {
                const OnPath on = nearestOnPath(path, float(x), float(z));
                const float distance = on.distance;
                const float here = heightAt(*landscape, x, z);
                // The round ends of a river on a slope take the bed round them.
                if (distance < 0.3f && on.fromEnds > 0.5f * plan.width * float(kCellSpacing)) {
                    ++centre;
                    EXPECT_NEAR(c.ground(x, z) - here, c.depth, 1.5f) << x << ", " << z;
                }
                if (distance > 0.5f * plan.width + c.depth / float(kCellSpacing) / std::tan(35.0f * kDegree) + 1.0f) {
                    EXPECT_EQ(here, c.ground(x, z)) << x << ", " << z;
                }
            }
        EXPECT_GT(centre, 10);
    }
}

// With an even grade between the points the bed starts at each point's ground and rises in
// proportion to the distance along the curve to the next point's; from end to end it runs
// from the first point's ground to the last one's.
TEST(Road, AnEvenGradeRunsStraightFromPointToPoint)
{
    const auto landscape = groundOf([](int x, int z) { return 50.0f + 2.0f * float(x) + 5.0f * float(z); });
    ASSERT_TRUE(landscape);
    RoadPlan plan;
    plan.points = {{4, 4}, {30, 10}, {40, 40}};
    plan.bed = RoadBed::EvenPoints;
    const RoadPath path = roadPath(landscape->geometry, plan);
    EXPECT_NEAR(path.bed.front(), 50.0f + 8.0f + 20.0f, 0.01f);
    EXPECT_NEAR(path.bed.back(), 50.0f + 80.0f + 200.0f, 0.01f);
    std::size_t middle = 0;
    for (std::size_t k = 0; k < path.centre.size(); ++k)
        if (std::hypot(path.centre[k].x - 30.0f, path.centre[k].z - 10.0f) < 1e-3f)
            middle = k;
    ASSERT_GT(middle, 0u);
    EXPECT_NEAR(path.bed[middle], 50.0f + 60.0f + 50.0f, 0.01f);
    for (std::size_t k = 1; k < middle; ++k) {
        const float t = path.along[k] / path.along[middle];
        EXPECT_NEAR(path.bed[k], 78.0f + t * (160.0f - 78.0f), 0.01f);
    }

    // From end to end the middle point's ground is passed over: one grade from the first
    // point's ground to the last one's.
    plan.bed = RoadBed::EvenEnds;
    const RoadPath ends = roadPath(landscape->geometry, plan);
    ASSERT_EQ(ends.centre.size(), path.centre.size());
    for (std::size_t k = 0; k < ends.centre.size(); ++k) {
        const float t = ends.along[k] / ends.along.back();
        EXPECT_NEAR(ends.bed[k], 78.0f + t * (330.0f - 78.0f), 0.01f) << k;
    }
}

// The paint covers the bed, thins out over a band as wide again as half the road, and leaves
// the ground beyond and every other attribute bit alone; the same road paints the same cells.
TEST(Road, PaintCoversTheBedAndFadesOverASoftEdge)
{
    const auto level = [](int, int) { return 200.0f; };
    RoadPlan plan;
    plan.points = {{4, 24}, {24, 20}, {44, 26}};
    plan.width = 8.0f;
    plan.material = 5;
    std::vector<uint16_t> first;
    for (int run = 0; run < 2; ++run) {
        const auto landscape = groundOf(level);
        ASSERT_TRUE(landscape);
        const RoadPath path = roadPath(landscape->geometry, plan);
        layRoad(*landscape, plan);
        int edge = 0, edgePainted = 0;
        std::vector<uint16_t> words;
        const SquareBlocks squares(landscape->geometry);
        for (int z = 0; z <= 48; ++z)
            for (int x = 0; x <= 48; ++x)
                squares.forEachHolder(x, z, [&](int block, int vertex) {
                    const uint16_t word = recordOfBlock(landscape->file, landscape->geometry, block).cells[vertex].attributes;
                    words.push_back(word);
                    const float distance = nearestOnPath(path, float(x), float(z)).distance;
                    const bool painted = (word & 0xF) == 5;
                    if (distance < 3.9f)
                        EXPECT_TRUE(painted) << x << ", " << z;
                    else if (distance > 8.1f)
                        EXPECT_FALSE(painted) << x << ", " << z;
                    else if (distance > 4.1f && distance < 7.9f) {
                        ++edge;
                        edgePainted += painted;
                    }
                });
        EXPECT_GT(edgePainted, edge / 5);
        EXPECT_LT(edgePainted, edge * 4 / 5);
        if (run == 0)
            first = words;
        else
            EXPECT_EQ(words, first);
    }
}

// Plans that reach no ground or hold no usable point change nothing and do not fail.
TEST(Road, PlansThatReachNothingChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<RoadPoint>> cases = {
        {},
        {{nan, 10}, {10, nan}},
        {{300, 300}, {400, 420}},  // far from the blocks, on level ground at their height
    };
    for (const auto& points : cases) {
        const auto landscape = groundOf([](int, int) { return 0.0f; });
        ASSERT_TRUE(landscape);
        RoadPlan plan;
        plan.points = points;
        plan.material = 2;
        auto heights = std::make_unique<EditResult>();
        auto cells = std::make_unique<EditResult>();
        EXPECT_TRUE(applyRoad(*landscape, plan, nullptr, *heights, *cells));
        EXPECT_FALSE(heights->applied);
        EXPECT_FALSE(cells->applied);
    }
}

namespace {

// Ground over samples 0 ... 48 each way that is the same seen from every side of its centre
// (24, 24): a bowl, steeper along z, with a ridge on each side for the smoothed bed to follow.
float mirroredBowl(int x, int z)
{
    const int dx = std::abs(x - 24), dz = std::abs(z - 24);
    return float(60 + (dx * dx + 2 * dz * dz) / 8 + (dx == 14 ? 20 : 0));
}

std::vector<uint8_t> savedBytes(Landscape& landscape)
{
    std::vector<uint8_t> bytes;
    copyLandscapeFileBytes(landscape, bytes);
    return bytes;
}

// Lays `plan` with `mirror` as one step of `history`; the number of images laid.
int layMirroredRoad(Landscape& landscape, const RoadPlan& plan, MirrorMode mirror, EditHistory& history)
{
    auto heights = std::make_unique<EditResult>();
    auto cells = std::make_unique<EditResult>();
    auto imageHeights = std::make_unique<EditResult[]>(kMaxMirrorCopies);
    auto imageCells = std::make_unique<EditResult[]>(kMaxMirrorCopies);
    MirrorResults heightResults{{imageHeights.get(), std::size_t(kMaxMirrorCopies)}, 0};
    MirrorResults cellResults{{imageCells.get(), std::size_t(kMaxMirrorCopies)}, 0};
    history.beginStroke(landscape.file, landscape.geometry, "road");
    EXPECT_EQ(applyMirroredRoad(landscape, plan, mirror, &history, *heights, *cells, heightResults, cellResults),
              nullptr);
    history.endStroke();
    EXPECT_EQ(heightResults.count, cellResults.count);
    return heightResults.count;
}

}  // namespace

// With mirrored editing the road is laid at each image of its points as well: on ground that
// mirrors onto itself every sample ends at the height of its images, the images' beds are
// painted, and one undo gives back every byte.
TEST(Road, WithMirroredEditingTheRoadIsLaidAtEveryImageInOneUndoStep)
{
    const struct {
        MirrorMode mode;
        std::vector<MirrorTransform> transforms;
    } cases[] = {
        {MirrorMode::Vertical, {{true, false}}},
        {MirrorMode::Horizontal, {{false, true}}},
        {MirrorMode::Both, {{true, false}, {false, true}, {true, true}}},
        {MirrorMode::Point, {{true, true}}},
    };
    const MirrorExtent extent{0, 48, 0, 48, false};
    for (const auto& c : cases) {
        SCOPED_TRACE(mirrorModeName(c.mode));
        const auto landscape = groundOf(mirroredBowl);
        ASSERT_TRUE(landscape);
        const std::vector<uint8_t> before = savedBytes(*landscape);
        RoadPlan plan;
        plan.points = {{5, 5}, {13, 9}, {9, 16}};
        plan.width = 4.0f;
        plan.gradeDegrees = 10.0f;
        plan.material = 3;
        EditHistory history;
        ASSERT_EQ(layMirroredRoad(*landscape, plan, c.mode, history), int(c.transforms.size()));

        int changed = 0;
        for (int z = 0; z <= 48; ++z)
            for (int x = 0; x <= 48; ++x) {
                const float height = heightAt(*landscape, x, z);
                changed += height != mirroredBowl(x, z);
                for (const MirrorTransform& transform : c.transforms) {
                    const GridSample image = mirrorSample(transform, extent, {x, z});
                    // The image's curve is worked out at mirrored coordinates, which rounding
                    // can leave a few units in the last place apart.
                    ASSERT_NEAR(heightAt(*landscape, image.x, image.z), height, 1e-3f)
                        << "sample " << x << ", " << z << " against " << image.x << ", " << image.z;
                }
            }
        EXPECT_GT(changed, 100) << "the road changed too little to judge";
        // The bed under each image of each point is painted.
        const SquareBlocks squares(landscape->geometry);
        for (const MirrorTransform& transform : c.transforms)
            for (const RoadPoint& point : plan.points) {
                const GridSample image = mirrorSample(transform, extent, {int(point.x), int(point.z)});
                squares.forEachHolder(image.x, image.z, [&](int block, int vertex) {
                    EXPECT_EQ(recordOfBlock(landscape->file, landscape->geometry, block).cells[vertex].attributes & 0xF,
                              3)
                        << "sample " << image.x << ", " << image.z;
                });
            }

        RestoredBlocks restored;
        ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
        EXPECT_TRUE(savedBytes(*landscape) == before) << "one undo takes back the road and its images";
    }
}

// A road that is its own image (along a mirror line, or across one and the same on both sides)
// is laid once there: it leaves the bytes the remaining images leave.
TEST(Road, ARoadThatIsItsOwnMirrorImageIsLaidOnce)
{
    const struct {
        const char* name;
        std::vector<RoadPoint> points;
        MirrorMode mode;
        MirrorMode alike;  // the mode that lays the same roads
        int images;
    } cases[] = {
        {"along the vertical line", {{24, 6}, {24.2f, 20}, {24, 40}}, MirrorMode::Vertical, MirrorMode::Off, 0},
        {"across the vertical line, alike on both sides", {{10, 12}, {24, 20}, {38, 12}}, MirrorMode::Vertical,
         MirrorMode::Off, 0},
        {"along the vertical line, both lines", {{24, 6}, {24, 16}}, MirrorMode::Both, MirrorMode::Horizontal, 1},
        {"through the centre, half turn", {{10, 16}, {24, 24}, {38, 32}}, MirrorMode::Point, MirrorMode::Off, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> laid[2];
        for (int run = 0; run < 2; ++run) {
            const auto landscape = groundOf(mirroredBowl);
            ASSERT_TRUE(landscape);
            RoadPlan plan;
            plan.points = c.points;
            plan.material = 5;
            EditHistory history;
            const int images = layMirroredRoad(*landscape, plan, run == 0 ? c.mode : c.alike, history);
            if (run == 0) {
                EXPECT_EQ(images, c.images);
            }
            laid[run] = savedBytes(*landscape);
        }
        EXPECT_TRUE(laid[0] == laid[1]);
    }
}

// An image that needs a record the full file has no room for refuses the step: the road laid
// before it is taken back with the rest of the step, leaving every byte as it was.
TEST(Road, AnImageRefusedARecordRefusesTheWholeStep)
{
    // 255 records on squares (0, 0) ... (30, 7), each its own; (31, 7), the image of (0, 7)
    // across the vertical line, shares the record of (0, 0).
    LandscapeBuilder builder(kMaxBlockRecords, 1, 1);
    for (int r = 0; r < kMaxBlockRecords; ++r) {
        builder.setMapEntry(r % kMapSide, r / kMapSide, r + 1);
        builder.setBlockHeights(r, 100);
    }
    builder.setMapEntry(31, 7, 1);
    const struct {
        const char* name;
        float riverDepth;
        int material;
        bool heightsRefused;
    } cases[] = {
        {"a river: its heights", 10.0f, -1, true},
        {"a painted road: its paint", 0.0f, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto landscape = loadLandscape(builder);
        ASSERT_TRUE(landscape);
        const std::vector<uint8_t> before = savedBytes(*landscape);
        RoadPlan plan;
        plan.points = {{4, 118}, {12, 122}};
        plan.riverDepth = c.riverDepth;
        plan.material = c.material;
        auto heights = std::make_unique<EditResult>();
        auto cells = std::make_unique<EditResult>();
        auto imageHeights = std::make_unique<EditResult[]>(kMaxMirrorCopies);
        auto imageCells = std::make_unique<EditResult[]>(kMaxMirrorCopies);
        MirrorResults heightResults{{imageHeights.get(), std::size_t(kMaxMirrorCopies)}, 0};
        MirrorResults cellResults{{imageCells.get(), std::size_t(kMaxMirrorCopies)}, 0};
        EditHistory history;
        history.beginStroke(landscape->file, landscape->geometry, "road");
        const EditResult* refused = applyMirroredRoad(*landscape, plan, MirrorMode::Vertical, &history, *heights,
                                                      *cells, heightResults, cellResults);
        history.endStroke();
        EXPECT_TRUE(heights->applied || cells->applied) << "the road itself was laid";
        ASSERT_EQ(heightResults.count, 1);
        EXPECT_EQ(refused, c.heightsRefused ? &imageHeights[0] : &imageCells[0]);
        ASSERT_NE(refused, nullptr);
        EXPECT_TRUE(refused->refused);
        RestoredBlocks restored;
        ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
        EXPECT_TRUE(savedBytes(*landscape) == before);
    }
}
