// Stamps: the paste modes against a table, a turned stamp against a plainly turned picture,
// seams across block edges and corners, and the refusals.
#include "landscape/Heightmap.h"
#include "landscape/Landscape.h"
#include "landscape/Png.h"
#include "landscape/SplitMix64.h"
#include "support/LandscapeFixtures.h"
#include "tools/EditResult.h"
#include "tools/MapHeights.h"
#include "tools/Stamp.h"
#include "tools/ToolsFixture.h"

#include <gtest/gtest.h>

namespace {

// A 2 by 2 stamp with one value everywhere and full cover, so the result depends only on that
// value, the mode and the height, whichever pixel the placement samples.
StampImage uniformStamp(float value)
{
    StampImage stamp;
    stamp.width = stamp.height = 2;
    stamp.values.assign(4, value);
    stamp.cover.assign(4, 1.0f);
    return stamp;
}

// Two pixels are covered: the centre, and one 20 columns away, beyond radius 4. The returned count
// is 1 in every row, even for Max at 200 where the ground keeps 300, so it counts covered pixels
// inside the radius, not changed ones.
TEST(Stamp, ModesCombineTheStampWithTheGroundAsTheTableSays)
{
    struct Case {
        StampMode mode;
        float value;
        double height;
        uint16_t ground;
        uint16_t expected;
    };
    // Worked rows: Add gives 300 + 0.5 * 200 = 400, and 300 + 2000 is held at 2048; Max and Min
    // keep the larger or smaller of the ground and value times height; Replace writes 0.25 * 400 =
    // 100 whatever the ground holds.
    const Case cases[] = {
        {StampMode::Add, 1.0f, 200, 300, 500},     {StampMode::Add, 0.5f, 200, 300, 400},
        {StampMode::Add, 1.0f, 2000, 300, 2048},   {StampMode::Max, 1.0f, 200, 300, 300},
        {StampMode::Max, 1.0f, 1000, 300, 1000},   {StampMode::Min, 1.0f, 200, 300, 200},
        {StampMode::Min, 1.0f, 1000, 300, 300},    {StampMode::Replace, 0.25f, 400, 300, 100},
        {StampMode::Replace, 0.0f, 400, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", value " << c.value << ", height "
                                        << c.height);
        std::vector<uint16_t> heights(kHeightmapPixels, c.ground);
        std::vector<uint8_t> covered(kHeightmapPixels, 0);
        // Indices are row * kHeightmapSide + column, so both pixels lie on row 100.
        const std::size_t centre = 100 * kHeightmapSide + 100, outside = 100 * kHeightmapSide + 120;
        covered[centre] = covered[outside] = 1;
        const StampPlace place{.column = 100, .row = 100, .radius = 4, .mode = c.mode, .height = c.height};
        EXPECT_EQ(stampHeights(uniformStamp(c.value), place, covered, heights), 1);
        EXPECT_EQ(heights[centre], c.expected);
        EXPECT_EQ(heights[outside], c.ground) << "beyond the radius";
    }
}

// A picture turned by quarter turns clockwise, pixel by pixel.
StampImage turnedPlainly(const StampImage& stamp, int quarters)
{
    // Each pass moves source (x, y) to row x, column height - 1 - y; in a 2 by 2 the top-left
    // value goes to the top-right.
    StampImage turned = stamp;
    for (int q = 0; q < quarters; ++q) {
        StampImage next = turned;
        for (int y = 0; y < turned.height; ++y)
            for (int x = 0; x < turned.width; ++x)
                next.values[std::size_t(x) * std::size_t(turned.height) + std::size_t(turned.height - 1 - y)] =
                    turned.values[std::size_t(y) * std::size_t(turned.width) + std::size_t(x)];
        turned = next;
    }
    return turned;
}

TEST(Stamp, ATurnedStampEqualsThePlainlyTurnedPictureOnSeededRandomGround)
{
    // Seed 7 makes the stamp values (0 to 1) and the ground (0 to 1499) the same on every run.
    // Every pixel is covered, so the stamp's own cover is all that limits it.
    SplitMix64 random(7);
    StampImage stamp = uniformStamp(0.0f);
    stamp.width = stamp.height = 8;
    stamp.values.resize(64);
    stamp.cover.assign(64, 1.0f);
    for (float& value : stamp.values)
        value = float(random.next() % 1000) / 999.0f;
    std::vector<uint16_t> ground(kHeightmapPixels);
    for (uint16_t& height : ground)
        height = uint16_t(random.next() % 1500);
    const std::vector<uint8_t> covered(kHeightmapPixels, 1);
    // Stamping at 90 * quarters degrees must give the same heights as stamping the picture turned
    // beforehand at angle 0.
    for (int quarters = 0; quarters < 4; ++quarters) {
        SCOPED_TRACE(quarters);
        StampPlace place{.column = 200, .row = 150, .radius = 8, .angleDegrees = 90.0 * quarters, .height = 500};
        std::vector<uint16_t> turned = ground, reference = ground;
        stampHeights(stamp, place, covered, turned);
        place.angleDegrees = 0;
        stampHeights(turnedPlainly(stamp, quarters), place, covered, reference);
        EXPECT_TRUE(turned == reference);
        // Without this check, a stamp that changed nothing would pass the equality test for every
        // quarter.
        EXPECT_FALSE(turned == ground);
    }
}

TEST(Stamp, ALandscapeStampedAcrossEdgesAndACornerKeepsItsSeamsClosed)
{
    // Four squares at height 100 meet at sample (16, 16), where the stamp is centred, so radius 10
    // reaches all four. A 30 degree turn is not a quarter turn, so the stamp is sampled between
    // its pixels.
    auto landscape = loadLandscape(toolsLandscape({{0, 0, 100}, {1, 0, 100}, {0, 1, 100}, {1, 1, 100}}));
    ASSERT_TRUE(landscape);
    EditResult result;
    std::string error;
    const StampPlace place{.column = 16, .row = 16, .radius = 10, .angleDegrees = 30, .height = 300};
    StampImage cone = uniformStamp(0.0f);
    cone.values = {0.2f, 1.0f, 0.6f, 0.3f};
    ASSERT_TRUE(applyStamp(*landscape, cone, place, false, nullptr, result, error)) << error;
    // Each of the four blocks is reported as changed.
    EXPECT_EQ(result.areaChanged.size(), 4u);
    // Each grid point is held once by every block that shares it. Equal copies mean no block was
    // left with its own height at an edge or the corner.
    for (const auto& [point, copies] : gridHeights(*landscape))
        for (const float copy : copies)
            EXPECT_EQ(copy, copies.front()) << "grid point " << point.first << "," << point.second;
    // The shared corner is raised above the ground's 100.
    EXPECT_GT(gridHeights(*landscape)[GridPoint(16, 16)].front(), 100.0f);
}

TEST(Stamp, RefusalsSayWhyAndChangeNothing)
{
    std::string error;
    EditResult result;
    auto small = loadLandscape(toolsLandscape({{0, 0, 100}}));
    ASSERT_TRUE(small);
    // Column and row 300 lie far outside the one square (0, 0), so no block is inside the radius.
    EXPECT_FALSE(applyStamp(*small, uniformStamp(1.0f), {.column = 300, .row = 300, .radius = 5}, false, nullptr,
                            result, error));
    EXPECT_EQ(error, "the stamp reaches no block");

    // Square (31, 7) shares the first of 255 records: a stamp there needs one more.
    auto full = std::make_unique<Landscape>();
    ASSERT_TRUE(loadInto(*full, fullRecordsLandscape(1, 300)));
    // The heights are taken before the attempt so that the refusal can be shown to leave every
    // height as it was.
    const Heightmap before = heightmapOfGeometry(full->geometry);
    // Column 31 * 16 + 8 = 504 and row 7 * 16 + 8 = 120 give the centre of square (31, 7), and
    // radius 3 stays inside it.
    EXPECT_FALSE(applyStamp(*full, uniformStamp(1.0f), {.column = 31 * 16 + 8, .row = 7 * 16 + 8, .radius = 3},
                            false, nullptr, result, error));
    EXPECT_NE(error.find("more than a map can name (255)"), std::string::npos) << error;
    EXPECT_TRUE(heightmapOfGeometry(full->geometry).heights == before.heights);

    PngImage colour;
    colour.width = colour.height = 1;
    colour.channels = 3;
    colour.bitDepth = 8;
    // A three-channel 8-bit picture is refused, and the error names the file.
    colour.samples = {1, 2, 3};
    StampImage stamp;
    EXPECT_FALSE(stampFromPng(colour, "red.png", stamp, error));
    EXPECT_EQ(error, "red.png: a stamp is a grey picture (8 or 16 bits); this one is in colour");
}

}  // namespace
