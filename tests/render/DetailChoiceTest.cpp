// Level choice as a table of distances, errors and viewports, and the distance and eye it is
// measured from. No GL.
#include "render/DetailChoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(DetailChoice, CoarsestLevelWithinAPixel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float rising[kDetailLevels] = {0.0f, 1.0f, 4.0f, 16.0f, 64.0f};
    const float uneven[kDetailLevels] = {0.0f, 8.0f, 1.0f, 50.0f, 2.0f};
    const float lastUnknown[kDetailLevels] = {0.0f, 1.0f, 2.0f, 3.0f, nan};
    // At 1024 pixels and 90 degrees a unit at distance D spans 512 / D pixels, so an error e
    // fits from D = 512 e on; at 45 degrees from D = 1236 e.
    const struct {
        const char* name;
        float distance;
        const float* errors;
        int height;
        float fov;
        int level;
    } cases[] = {
        {"near", 100.0f, rising, 1024, 90.0f, 0},
        {"just short of level 1", 505.0f, rising, 1024, 90.0f, 0},
        {"just past level 1", 520.0f, rising, 1024, 90.0f, 1},
        {"level 2", 2100.0f, rising, 1024, 90.0f, 2},
        {"level 3", 8300.0f, rising, 1024, 90.0f, 3},
        {"far", 1e6f, rising, 1024, 90.0f, 4},
        {"half the viewport, half the distance", 300.0f, rising, 512, 90.0f, 1},
        {"a narrower view magnifies", 1200.0f, rising, 1024, 45.0f, 0},
        {"a narrower view, farther", 1300.0f, rising, 1024, 45.0f, 1},
        {"the coarsest that fits, past one that does not", 1030.0f, uneven, 1024, 90.0f, 4},
        {"an error that is not a number never fits", 1e6f, lastUnknown, 1024, 90.0f, 3},
        {"eye inside the box", 0.0f, rising, 1024, 90.0f, 0},
        {"distance not a number", nan, rising, 1024, 90.0f, 0},
        {"no viewport", 1e6f, rising, 0, 90.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseDetailLevel(c.distance, c.errors, c.height, c.fov), c.level) << c.name;
}

// Levels whose light strays over too much of the block are passed over for finer ones,
// unless asked not to; how far it strays at a few points does not count.
TEST(DetailChoice, ShadingKeepsLevelsOut)
{
    BlockLevels levels;
    const float errors[kDetailLevels] = {0.0f, 1.0f, 4.0f, 16.0f, 64.0f};
    const float share[kDetailLevels] = {0.0f, 0.0f, kMaxShadedShare + 0.01f, kMaxShadedShare, 0.3f};
    const float shading[kDetailLevels] = {0.0f, 0.1f, 0.2f, 0.9f, 0.9f};
    std::copy(errors, errors + kDetailLevels, levels.error);
    std::copy(share, share + kDetailLevels, levels.shadingShare);
    std::copy(shading, shading + kDetailLevels, levels.shadingError);
    EXPECT_EQ(chooseBlockLevel(1e6f, levels, true, 1024, 90.0f), 3);
    EXPECT_EQ(chooseBlockLevel(1e6f, levels, false, 1024, 90.0f), 4);
    EXPECT_EQ(chooseBlockLevel(2100.0f, levels, true, 1024, 90.0f), 1) << "level 2 fits the pixel, not the light";
}

TEST(DetailChoice, NearestBoxDistanceAndEye)
{
    // The box layout of block geometry: corners 0 .. 3 at the bottom, 4 .. 7 on top.
    const Vec3 box[8] = {{10, 0, 20}, {0, 0, 20}, {0, 0, 0}, {10, 0, 0},
                         {10, 5, 20}, {0, 5, 20}, {0, 5, 0}, {10, 5, 0}};
    EXPECT_EQ(nearestBoxDistance({5, 2, 10}, box), 0.0f);
    EXPECT_FLOAT_EQ(nearestBoxDistance({5, 15, 10}, box), 10.0f);
    EXPECT_FLOAT_EQ(nearestBoxDistance({13, 9, 24}, box), std::sqrt(9.0f + 16.0f + 16.0f));

    // Turned 90 degrees about x (looking straight down), then 100 units back: the eye is 100
    // units above the origin.
    Matrix4 modelview;
    const float columns[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -100, 1};
    modelview.load(columns);
    const Vec3 eye = eyeOfModelview(modelview);
    EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
    EXPECT_NEAR(eye.y, 100.0f, 1e-4f);
    EXPECT_NEAR(eye.z, 0.0f, 1e-4f);
}
