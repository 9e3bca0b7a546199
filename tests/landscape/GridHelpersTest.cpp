// The grid helpers every tool shares: the height range, the stored-height rule with the
// low-height bits that follow it, and which blocks hold a map sample.
#include "landscape/BlockGeometry.h"
#include "landscape/CellHeights.h"
#include "landscape/LandscapeFile.h"
#include "landscape/SampleHolders.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(CellHeights, ClampAndStoreKeepEveryInputInRange)
{
    const struct {
        float y;
        float clamped;
        uint16_t stored;
    } cases[] = {
        {0.0f, 0.0f, 0},          {2.99f, 2.99f, 2},           {2048.0f, 2048.0f, 2048},
        {2048.5f, 2048.0f, 2048}, {-0.5f, 0.0f, 0},            {-1.0f, 0.0f, 0},
        {70000.0f, 2048.0f, 65535}, {kNaN, 0.0f, 0},           {kInfinity, 2048.0f, 65535},
        {-kInfinity, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(clampHeight(c.y), c.clamped);
        EXPECT_EQ(storedHeight(c.y), c.stored);
    }
}

// The bits follow the height the cell will store, so a vertex at 0.9 is as low as one at 0.
TEST(CellHeights, LowHeightBitsFollowTheStoredHeight)
{
    const struct {
        float y;
        uint16_t word;
    } cases[] = {{0.0f, 0x0250}, {0.9f, 0x0250}, {1.5f, 0x0050}, {2.0f, 0x0060},
                 {2.99f, 0x0060}, {3.0f, 0x0000}, {kNaN, 0x0250}, {-4.0f, 0x0250}};
    // Bits 0-3, 7 and 8 are kept; bits 4-6 and 9 come from the height.
    const uint16_t other = 0x8183;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(lowHeightAttributes(0x0270 | other, c.y), c.word | other);
    }
}

// Blocks at (0, 0), (1, 0) and (1, 1); map square (0, 1) is empty.
TEST(SampleHolders, SeamsAndCornersAreHeldByEveryBlockBesideThem)
{
    LandscapeFile file;
    loadOrFail(file, fixtureLandscape({{0, 0, 10}, {1, 0, 20}, {1, 1, 30}}));
    const auto geometry = deriveAll(file);
    const SquareBlocks squares(*geometry);
    const int b00 = squares.at(0, 0), b10 = squares.at(1, 0), b11 = squares.at(1, 1);
    ASSERT_GE(b00, 0);
    ASSERT_GE(b10, 0);
    ASSERT_GE(b11, 0);
    EXPECT_EQ(squares.at(0, 1), -1);
    EXPECT_EQ(squares.at(-1, 0), -1);
    EXPECT_EQ(squares.at(0, kMapSide), -1);

    using Holders = std::vector<std::pair<int, int>>;  // block, vertex
    const struct {
        int x, z;
        Holders holders;
    } cases[] = {
        {0, 0, {{b00, 0}}},
        {5, 3, {{b00, 5 + 17 * 3}}},
        {16, 0, {{b00, 16}, {b10, 0}}},                              // a seam between columns
        {16, 16, {{b00, 16 + 17 * 16}, {b10, 17 * 16}, {b11, 0}}},   // a corner of three
        {20, 16, {{b10, 4 + 17 * 16}, {b11, 4}}},                    // a seam between rows
        {8, 20, {}},                                                 // the empty square
        {-1, 0, {}},
        {kMapSide * kSquaresPerSide + 1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        Holders holders;
        squares.forEachHolder(c.x, c.z, [&](int block, int vertex) { holders.emplace_back(block, vertex); });
        EXPECT_EQ(holders, c.holders);
        int vertex = -1;
        const int first = squares.firstHolder(c.x, c.z, vertex);
        if (c.holders.empty()) {
            EXPECT_EQ(first, -1);
        } else {
            EXPECT_EQ(std::make_pair(first, vertex), c.holders.front());
        }
    }
}

}  // namespace
