// Where mirrored editing copies a stroke: images across the centre lines of the landscape's own
// extent (not of the 32 x 32 map), the same for samples and world points; picks at the images,
// on block edges and corners, and none where no block lies; the guide the overlay draws.
#include "ToolsFixture.h"
#include "support/LandscapeFixtures.h"
#include "tools/BrushRings.h"
#include "tools/Mirror.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Vec3 worldOf(GridSample sample, float y = 0.0f)
{
    return {-float(kCellSpacing * sample.x), y, -float(kCellSpacing * sample.z)};
}

TEST(Mirror, ImagesLieAcrossTheCentreLinesOfTheLandscapesOwnExtent)
{
    // Squares 9 .. 11 across and 8 .. 9 down, well away from the map's middle: samples 144 ..
    // 192 and 128 .. 160, centre lines at 168 and 144.
    const auto landscape = loadLandscape(
        toolsLandscape({{9, 8, 100}, {10, 8, 100}, {11, 8, 100}, {9, 9, 100}, {10, 9, 100}, {11, 9, 100}}));
    ASSERT_TRUE(landscape);
    const MirrorExtent extent = mirrorExtent(landscape->geometry);
    EXPECT_FALSE(extent.empty);
    EXPECT_EQ((std::vector<int>{extent.left, extent.right, extent.top, extent.bottom}),
              (std::vector<int>{144, 192, 128, 160}));

    const struct {
        MirrorTransform transform;
        GridSample sample, image;
    } cases[] = {
        {{true, false}, {150, 130}, {186, 130}},
        {{false, true}, {150, 130}, {150, 158}},
        {{true, true}, {150, 130}, {186, 158}},
        {{true, true}, {144, 160}, {192, 128}},  // corner to corner
        {{true, false}, {168, 131}, {168, 131}},  // on the line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sample.x) + ", " + std::to_string(c.sample.z));
        EXPECT_EQ(mirrorSample(c.transform, extent, c.sample), c.image);
        const Vec3 point = mirrorPoint(c.transform, extent, worldOf(c.sample, 37.5f));
        EXPECT_EQ(point.x, worldOf(c.image).x);
        EXPECT_EQ(point.z, worldOf(c.image).z);
        EXPECT_EQ(point.y, 37.5f);
        EXPECT_EQ(sampleAt(point), c.image);
    }
    // A ramp's end between samples mirrors to the mirrored place between samples.
    const Vec3 between = mirrorPoint({true, true}, extent, {-2600.0f, 5.0f, -2300.0f});
    EXPECT_FLOAT_EQ(between.x, -float(kCellSpacing * (144 + 192)) + 2600.0f);
    EXPECT_FLOAT_EQ(between.z, -float(kCellSpacing * (128 + 160)) + 2300.0f);

    EXPECT_TRUE(mirrorExtent(*makeGeometry()).empty);
}

// A stroke given by two points, such as a ramp: its images in order, and none that would make
// it twice at one place.
TEST(Mirror, ASegmentsImagesLeaveOutThoseThatLieOnTheStrokeOrOnEachOther)
{
    const MirrorExtent extent{0, 48, 0, 32, false};  // centre lines at samples 24 and 16
    const struct {
        const char* what;
        MirrorMode mode;
        GridSample from, to;
        std::vector<std::pair<GridSample, GridSample>> images;
    } cases[] = {
        {"off", MirrorMode::Off, {3, 4}, {10, 6}, {}},
        {"across the vertical line", MirrorMode::Vertical, {3, 4}, {10, 6}, {{{45, 4}, {38, 6}}}},
        {"both lines: three images", MirrorMode::Both, {3, 4}, {10, 6},
         {{{45, 4}, {38, 6}}, {{3, 28}, {10, 26}}, {{45, 28}, {38, 26}}}},
        {"along the vertical line", MirrorMode::Vertical, {24, 2}, {24, 12}, {}},
        {"across the vertical line, mirrored onto itself", MirrorMode::Vertical, {20, 5}, {28, 5}, {}},
        {"through the centre, turned onto itself", MirrorMode::Point, {20, 12}, {28, 20}, {}},
        {"along the vertical line, both lines: the horizontal image alone", MirrorMode::Both, {24, 2}, {24, 12},
         {{{24, 30}, {24, 20}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MirroredSegments segments = mirrorSegment(c.mode, extent, worldOf(c.from, 7.0f), worldOf(c.to, 9.0f));
        ASSERT_EQ(segments.count, int(c.images.size()));
        for (int k = 0; k < segments.count; ++k) {
            EXPECT_EQ(sampleAt(segments.images[k].from), c.images[k].first);
            EXPECT_EQ(sampleAt(segments.images[k].to), c.images[k].second);
            EXPECT_EQ(segments.images[k].from.y, 7.0f);
            EXPECT_EQ(segments.images[k].to.y, 9.0f);
        }
    }
}

TEST(Mirror, APickAtASampleCentresTheBrushThereOrFindsNoBlock)
{
    // An L: squares (0, 0), (1, 0) and (0, 1); (1, 1) holds no block.
    const auto landscape = loadLandscape(toolsLandscape({{0, 0, 100}, {1, 0, 100}, {0, 1, 100}}));
    ASSERT_TRUE(landscape);
    const BlockGeometry& geometry = landscape->geometry;
    const struct {
        GridSample sample;
        int column, row;  // the square whose block is picked; -1: none
    } cases[] = {
        {{8, 8}, 0, 0},   {{16, 8}, 0, 0},  // an edge: the lower column
        {{16, 16}, 0, 0},                   // a corner of three blocks
        {{20, 16}, 1, 0}, {{16, 20}, 0, 1}, {{24, 24}, -1, -1},  // in the hole
        {{32, 16}, 1, 0}, {{33, 16}, -1, -1}, {{-1, 4}, -1, -1}, {{600, 600}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sample.x) + ", " + std::to_string(c.sample.z));
        PickResult pick;
        const bool found = pickAtSample(geometry, c.sample, pick);
        ASSERT_EQ(found, c.column >= 0);
        if (!found) {
            EXPECT_EQ(pick.hitCount, 0);
            continue;
        }
        EXPECT_EQ(pick.hitBlocks[0], blockAt(*landscape, c.column, c.row));
        EXPECT_EQ(brushCentreSample(geometry, pick), c.sample);
        const Vec3 centre = brushCentre(geometry, pick);
        EXPECT_EQ(centre.x, worldOf(c.sample).x);
        EXPECT_EQ(centre.z, worldOf(c.sample).z);
    }
}

TEST(Mirror, TheGuideRunsAlongTheCentreLinesOnTheGround)
{
    // Three squares in a row, the middle one raised: samples 0 .. 48 across, 0 .. 16 down.
    const auto landscape = loadLandscape(toolsLandscape({{0, 0, 100}, {1, 0, 250}, {2, 0, 100}}));
    ASSERT_TRUE(landscape);
    const struct {
        MirrorMode mode;
        std::size_t pieces;
    } cases[] = {{MirrorMode::Off, 0}, {MirrorMode::Vertical, 1}, {MirrorMode::Horizontal, 3},
                 {MirrorMode::Both, 4}, {MirrorMode::Point, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(mirrorModeName(c.mode));
        const MirrorGuide guide = mirrorGuide(landscape->geometry, c.mode);
        EXPECT_EQ(guide.linePoints.size(), c.pieces * kCellsPerSide);
        EXPECT_EQ(guide.pieceBlocks.size(), c.pieces);
        EXPECT_EQ(guide.showCentre, c.mode == MirrorMode::Point);
        for (const Vec3& p : guide.linePoints) {
            const GridSample sample = sampleAt(p);
            EXPECT_TRUE(sample.x == 24 || sample.z == 8) << sample.x << ", " << sample.z;
            // On the ground of the block each piece belongs to; the raised one alone between its edges.
            if (sample.x > 16 && sample.x < 32)
                EXPECT_EQ(p.y, 250.0f) << sample.x << ", " << sample.z;
            else
                EXPECT_TRUE(p.y == 100.0f || p.y == 250.0f) << sample.x << ", " << sample.z;
        }
    }
    const MirrorGuide point = mirrorGuide(landscape->geometry, MirrorMode::Point);
    EXPECT_EQ(point.centre.x, worldOf({24, 8}).x);
    EXPECT_EQ(point.centre.y, 250.0f);
}

}  // namespace
