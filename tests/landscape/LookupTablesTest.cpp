// The distance ramp, the corner blend weights and the brush sample colours.
#include "landscape/LookupTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Compares colour components exactly, with no tolerance.
bool sameColour(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(LookupTables, BlendWeightsFallFromTheCornerToZeroOnTheFarSides)
{
    LookupTables tables;
    buildLookupTables(tables);
    const struct {
        int index;
        int weight;
    } known[] = {{0, 255}, {1, 238}, {16, 238}, {17, 222}, {15, 0}, {240, 0}, {255, 0}};
    for (const auto& k : known)
        EXPECT_EQ(tables.blendWeightTable[k.index], k.weight) << "byte " << k.index;
    // Index 16 * r + k holds round(255 * (15 - r) * (15 - k) / 225). For index 17, r = k = 1 gives
    // 255 * 196 / 225 = 222.1, so 222. Whenever r or k is 15 the weight is 0.
    for (int r = 0; r < 16; ++r)
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(tables.blendWeightTable[16 * r + k], int(std::lround(255.0 * (15 - r) * (15 - k) / 225.0)))
                << "r " << r << ", k " << k;
}

TEST(LookupTables, DistanceRampFadesOutThenIn)
{
    LookupTables tables;
    buildLookupTables(tables);
    // The ends are 249 steps of 0.004f, one unit in the last place away from 0.996f.
    EXPECT_FLOAT_EQ(tables.distanceRamp[0], 0.996f);
    EXPECT_EQ(tables.distanceRamp[249], 0.0f);
    EXPECT_EQ(tables.distanceRamp[250], 0.0f);
    EXPECT_EQ(tables.distanceRamp[499], tables.distanceRamp[0]);
    // Both halves are compared exactly against the same float products. The first half falls from
    // 0.996 to 0 at 249, and the second rises from 0 at 250 back to 0.996 at 499.
    for (int n = 0; n < 250; ++n) {
        EXPECT_EQ(tables.distanceRamp[n], float(249 - n) * 0.004f) << n;
        EXPECT_EQ(tables.distanceRamp[250 + n], float(n) * 0.004f) << n;
    }
}

TEST(LookupTables, SampleColoursComeFromItsTenthsClampedToTheRamp)
{
    const struct {
        float sample;
        int ramp;
    } cases[] = {{0.0f, 0},  {0.05f, 0}, {0.1f, 1},  {0.5f, 5},   {0.99f, 9},  {1.0f, 10},
                 {1.09f, 10}, {1.5f, 10}, {250.0f, 10}, {-0.2f, 0}, {-1e30f, 0}, {1e30f, 10},
                 {std::numeric_limits<float>::quiet_NaN(), 0},  {std::numeric_limits<float>::infinity(), 10}};
    // The ramp index is the sample's tenths, clamped to 0..10: 0.99 gives 9, 1.09 gives 10,
    // negatives and NaN give 0, and infinity gives 10.
    for (const auto& c : cases)
        EXPECT_TRUE(sameColour(profileColour(c.sample), profileColourRamp[c.ramp])) << c.sample;
    EXPECT_TRUE(sameColour(profileColourRamp[5], {1.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(sameColour(profileColourRamp[10], {1.0f, 0.0f, 0.0f}));
}

TEST(LookupTables, SelectingAProfileTakesItsSamplesAndColours)
{
    // Two profiles of ten samples: profile 1 counts down from 1.0 in tenths.
    float table[20];
    for (int s = 0; s < 10; ++s) {
        table[s] = 0.5f;
        table[10 + s] = float(10 - s) / 10.0f;
    }
    LookupTables tables;
    // Selects profile 1 of a table holding 2 profiles.
    selectBrushProfile(table, 2, 1, tables);
    for (int s = 0; s < 10; ++s) {
        EXPECT_EQ(tables.currentProfile[s], table[10 + s]);
        EXPECT_TRUE(sameColour(tables.profileColours[s], profileColour(table[10 + s]))) << s;
    }
    // Profile 1 starts at 1.0, which maps to the last ramp colour.
    EXPECT_TRUE(sameColour(tables.profileColours[0], profileColourRamp[10]));

    // An index outside the table selects nothing.
    for (const int outside : {-1, 2, 1000}) {
        selectBrushProfile(table, 2, outside, tables);
        // The samples of the earlier selection stay current, and profile 1 starts at 1.0.
        EXPECT_EQ(tables.currentProfile[0], 1.0f) << outside;
    }
    selectBrushProfile(nullptr, 0, 0, tables);
    EXPECT_EQ(tables.currentProfile[0], 1.0f);

    // Building the tables recolours whatever samples are current.
    tables.currentProfile[3] = 0.55f;
    // A sample of 0.55 holds 5 tenths, so it recolours to ramp entry 5, while the sample itself is
    // left unchanged.
    buildLookupTables(tables);
    EXPECT_TRUE(sameColour(tables.profileColours[3], profileColourRamp[5]));
    EXPECT_EQ(tables.currentProfile[3], 0.55f);
}

}  // namespace
