#include "ToolsFixture.h"
#include "landscape/Normals.h"
#include "tools/HeightTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const float kFlatProfile[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const float kRingProfile[10] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};

struct Frame {
    int rebuild[kFocusSlots];
    BrushFootprint footprint;
};

// One brush frame centred on vertex (i, j) of `block`.
std::unique_ptr<Frame> brushAt(Landscape& state, int block, int i, int j, float radius,
                               float strength, const float* profile, bool apply = true)
{
    HeightStroke stroke;
    stroke.centre = state.geometry.vertexPositions[block][cellIndex(i, j)];
    stroke.radius = radius;
    stroke.strength = strength;
    stroke.profile = profile;
    stroke.apply = apply;
    auto frame = std::make_unique<Frame>();
    raiseLowerHeights(state.geometry, state.file, block, stroke, frame->rebuild, frame->footprint);
    return frame;
}

float heightAt(const Landscape& state, int block, int i, int j)
{
    return state.geometry.vertexPositions[block][cellIndex(i, j)].y;
}

TEST(BrushCentreTest, VertexWithMoreThanHalfTheWeight)
{
    const BlockTriangle tri{10, 20, 30, 0};
    EXPECT_EQ(brushCentreVertex(tri, 0.51f, 0.1f), 20);
    EXPECT_EQ(brushCentreVertex(tri, 0.1f, 0.51f), 30);
    EXPECT_EQ(brushCentreVertex(tri, 0.1f, 0.1f), 10);   // first holds 0.8
    EXPECT_EQ(brushCentreVertex(tri, 0.34f, 0.33f), 10); // near the middle: first
    EXPECT_EQ(brushCentreVertex(tri, 0.5f, 0.5f), 10);   // both exactly half: first
}

TEST(BrushRingsTest, BoundsAccumulateInSinglePrecision)
{
    EXPECT_EQ(brushRings(53.0f).upper[9], 52.999996f);
    EXPECT_EQ(brushRings(17.0f).upper[9], 17.0f);

    const BrushRings rings = brushRings(53.0f);
    struct { float distance; int ring; } cases[] = {
        {0.0f, 0}, {5.29f, 0}, {rings.upper[0], 1}, {5.31f, 1}, {17.0f, 3},
        {24.04f, 4}, {51.0f, 9}, {52.99999f, 9}, {52.999996f, -1}, {53.0f, -1}, {-100.0f, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(brushRing(rings, c.distance), c.ring) << "distance " << c.distance;
}

// Radius 170 puts every ring bound on a grid distance (17, 34, ...): the vertices on the bounds
// are raised with the outer ring, not left behind as a cross of pits.
TEST(HeightBrushTest, VerticesOnInnerRingBoundsTakeTheOuterRing)
{
    const auto state = loadLandscape(toolsLandscape({{0, 0, 100}}));
    ASSERT_TRUE(state);
    const float profile[10] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    brushAt(*state, 0, 8, 8, 170.0f, 1.0f, profile);
    for (int i = 0; i <= 16; ++i) {
        const int steps = std::abs(i - 8);
        EXPECT_FLOAT_EQ(heightAt(*state, 0, i, 8), 100.0f + profile[steps]) << "column " << i;
        EXPECT_FLOAT_EQ(heightAt(*state, 0, 8, i), 100.0f + profile[steps]) << "row " << i;
    }
}

// Radius 17 on level ground: the four grid neighbours lie exactly on the outer bound.
TEST(HeightBrushTest, SmallestRadiusChangesOnlyTheCentre)
{
    const auto state = loadLandscape(toolsLandscape({{0, 0, 100}}));
    ASSERT_TRUE(state);
    const auto frame = brushAt(*state, 0, 8, 8, 17.0f, 3.0f, kRingProfile);
    for (int j = 0; j < kCellsPerSide; ++j)
        for (int i = 0; i < kCellsPerSide; ++i)
            EXPECT_EQ(heightAt(*state, 0, i, j), (i == 8 && j == 8) ? 103.0f : 100.0f) << i << ", " << j;
    EXPECT_EQ(frame->footprint.count, 1);
}

// Default radius 53 on level ground: each vertex changes by its ring's profile sample.
TEST(HeightBrushTest, RingsFollowTheDistanceFromTheCentre)
{
    const auto state = loadLandscape(toolsLandscape({{0, 0, 100}}));
    ASSERT_TRUE(state);
    brushAt(*state, 0, 8, 8, 53.0f, 10.0f, kRingProfile);
    struct { int di, dj; float height; } cases[] = {
        {0, 0, 110},          // ring 0
        {1, 0, 107}, {0, -1, 107},  // d = 17, ring 3
        {1, 1, 106},          // d = 24.04, ring 4
        {2, 0, 104},          // d = 34, ring 6
        {2, 2, 101}, {3, 0, 101}, {0, 3, 101},  // d = 48.08 and 51, ring 9
        {3, 1, 100}, {4, 0, 100},  // beyond the outer bound
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(heightAt(*state, 0, 8 + c.di, 8 + c.dj), c.height) << c.di << ", " << c.dj;
}

TEST(HeightBrushTest, HeightsStayWithinRange)
{
    struct { const char* name; uint16_t start; float strength; int frames; float end; } cases[] = {
        {"raised to the top", 2047, 5, 1, 2048},
        {"held at the top", 2048, 5, 3, 2048},
        {"lowered to the bottom", 1, -5, 1, 0},
        {"held at the bottom", 0, -5, 3, 0},
        {"negative strength lowers", 100, -2, 2, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = loadLandscape(toolsLandscape({{0, 0, c.start}}));
        ASSERT_TRUE(state);
        for (int f = 0; f < c.frames; ++f)
            brushAt(*state, 0, 8, 8, 17.0f, c.strength, kFlatProfile);
        EXPECT_EQ(heightAt(*state, 0, 8, 8), c.end);
    }
}

// Bits 4, 5, 6 and 9 of the cell's attribute word follow the new height; the rest stay.
TEST(HeightBrushTest, LowHeightBitsInTheFileImage)
{
    struct { float height; uint16_t fromAllSet; uint16_t fromNoneSet; } cases[] = {
        {0.5f, 0xFFDF, 0x0250}, {0.0f, 0xFFDF, 0x0250},
        {1.5f, 0xFDDF, 0x0050}, {2.5f, 0xFDEF, 0x0060},
        {3.0f, 0xFD8F, 0x0000}, {2048.0f, 0xFD8F, 0x0000},
    };
    for (const auto& c : cases) {
        for (const uint16_t start : {uint16_t(0xFFFF), uint16_t(0x0000)}) {
            SCOPED_TRACE(testing::Message() << "height " << c.height << ", word " << start);
            LandscapeBuilder builder = toolsLandscape({{0, 0, 10}});
            builder.block(0).cells[cellIndex(8, 8)].attributes = start;
            const auto state = loadLandscape(builder);
            ASSERT_TRUE(state);
            brushAt(*state, 0, 8, 8, 17.0f, c.height - 10.0f, kFlatProfile);
            ASSERT_EQ(heightAt(*state, 0, 8, 8), c.height);
            EXPECT_EQ(recordOfBlock(state->file, state->geometry, 0).cells[cellIndex(8, 8)].attributes,
                      start == 0xFFFF ? c.fromAllSet : c.fromNoneSet);
        }
    }
}

// Blocks at map (0, 0) and (1, 0) share block 0's column 16 and block 1's column 0.
TEST(HeightBrushTest, StrokeAcrossABlockEdgeKeepsTheSeamClosed)
{
    const auto state = loadLandscape(toolsLandscape({{0, 0, 100}, {1, 0, 100}}));
    ASSERT_TRUE(state);
    const int left = blockAt(*state, 0, 0);
    const int right = blockAt(*state, 1, 0);
    std::unique_ptr<Frame> frame;
    for (int f = 0; f < 5; ++f)
        frame = brushAt(*state, left, 14, 8, 53.0f, 7.0f, kRingProfile);

    bool seamMoved = false;
    for (int j = 0; j < kCellsPerSide; ++j) {
        EXPECT_EQ(heightAt(*state, left, 16, j), heightAt(*state, right, 0, j)) << "row " << j;
        seamMoved = seamMoved || heightAt(*state, right, 0, j) != 100.0f;
    }
    EXPECT_TRUE(seamMoved);
    // The neighbour is slot 3 of the ring, focus-set slot 4; absent neighbours stay -1.
    EXPECT_EQ(frame->rebuild[0], left);
    EXPECT_EQ(frame->rebuild[4], right);
    for (const int slot : {1, 2, 3, 5, 6, 7, 8})
        EXPECT_EQ(frame->rebuild[slot], -1) << "slot " << slot;
}

TEST(HeightBrushTest, ButtonUpOnlyGathersTheFootprint)
{
    const auto state = loadLandscape(toolsLandscape({{0, 0, 100}, {1, 0, 100}}));
    ASSERT_TRUE(state);
    const std::vector<uint8_t> image(state->file.buffer.get(), state->file.buffer.get() + state->file.bufferSize);
    const std::vector<Vec3> positions(&state->geometry.vertexPositions[0][0],
                                      &state->geometry.vertexPositions[2][0]);

    const auto frame = brushAt(*state, 0, 15, 8, 53.0f, 7.0f, kRingProfile, false);

    EXPECT_EQ(0, std::memcmp(image.data(), state->file.buffer.get(), image.size()));
    EXPECT_EQ(0, std::memcmp(positions.data(), &state->geometry.vertexPositions[0][0],
                             positions.size() * sizeof(Vec3)));
    for (const int slot : frame->rebuild)
        EXPECT_EQ(slot, -1);
    // The footprint holds every reached vertex, the seam's copies in both blocks included.
    const BrushRings rings = brushRings(53.0f);
    const Vec3 centre = state->geometry.vertexPositions[0][cellIndex(15, 8)];
    int reached = 0;
    for (int b = 0; b < 2; ++b) {
        for (const Vec3& p : state->geometry.vertexPositions[b]) {
            const Vec3 d = subtract(p, centre);
            reached += brushRing(rings, std::sqrt(dot(d, d))) >= 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(frame->footprint.count, reached);
    EXPECT_GT(reached, 30);
}

// Focus set of block 0 (map (0, 0)): itself, then ring slots 3 (map (1, 0)), 4 (map (1, 1))
// and 5 (map (0, 1)). The bottom is a running minimum over the set, starting at 300.
TEST(RefitBlockBoxesTest, TopsPerBlockBottomsRunningMinimum)
{
    const auto state = loadLandscape(toolsLandscape({{0, 0, 500}, {1, 0, 50}, {1, 1, 700}, {0, 1, 400}}));
    ASSERT_TRUE(state);
    const int focus = blockAt(*state, 0, 0);
    refitBlockBoxes(state->geometry, focus);

    struct { int column, row; float top, bottom; } cases[] = {
        {0, 0, 500, 300},  // own lowest is 500, but the bottom starts at 300
        {1, 0, 50, 50},
        {1, 1, 700, 50},   // below its own lowest vertex
        {0, 1, 400, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.column << ", " << c.row);
        const Vec3* corners = state->geometry.blockBoxCorners[blockAt(*state, c.column, c.row)];
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(corners[k].y, c.bottom);
            EXPECT_EQ(corners[k + 4].y, c.top);
        }
    }
}

// On a lone block the local refresh and the full computation apply the same rule.
TEST(RefreshBlockNormalsTest, MatchesTheFullComputationOnALoneBlock)
{
    const auto local = loadLandscape(toolsLandscape({{0, 0, 100}}));
    const auto full = loadLandscape(toolsLandscape({{0, 0, 100}}));
    ASSERT_TRUE(local && full);
    for (Landscape* state : {local.get(), full.get()}) {
        brushAt(*state, 0, 5, 6, 53.0f, 40.0f, kRingProfile);
        brushAt(*state, 0, 9, 9, 80.0f, -25.0f, kRingProfile);
    }
    refreshBlockNormals(local->geometry, 0);
    computeNormals(full->geometry);

    for (int t = 0; t < kTrianglesPerBlock; ++t) {
        const Vec3& a = local->geometry.faceNormals[0][t];
        const Vec3& b = full->geometry.faceNormals[0][t];
        EXPECT_FLOAT_EQ(a.x, b.x) << "triangle " << t;
        EXPECT_FLOAT_EQ(a.y, b.y) << "triangle " << t;
        EXPECT_FLOAT_EQ(a.z, b.z) << "triangle " << t;
    }
    for (int k = 0; k < kCellsPerBlock; ++k) {
        const Vec3& a = local->geometry.vertexNormals[0][k];
        const Vec3& b = full->geometry.vertexNormals[0][k];
        EXPECT_FLOAT_EQ(a.x, b.x) << "vertex " << k;
        EXPECT_FLOAT_EQ(a.y, b.y) << "vertex " << k;
        EXPECT_FLOAT_EQ(a.z, b.z) << "vertex " << k;
    }
    // A raised slope really tilts the normals.
    EXPECT_LT(local->geometry.vertexNormals[0][cellIndex(7, 6)].y, 0.99f);
}

}  // namespace
