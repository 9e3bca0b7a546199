// The view volume test that lets a frame skip blocks: a box is skipped only when all its
// corners lie outside one plane, by more than the margin.
#include "render/ViewVolume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// gluPerspective(90, 1, 1, 100): at depth d the view reaches d to each side.
Matrix4 perspective()
{
    const float n = 1.0f;
    const float f = 100.0f;
    const float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0, 2 * f * n / (n - f), 0};
    Matrix4 m;
    m.load(values);
    return m;
}

Matrix4 translation(float x, float y, float z)
{
    const float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    Matrix4 m;
    m.load(values);
    return m;
}

// Corners in the block layout: 0..3 at the bottom, 4..7 at the top.
struct Box {
    Vec3 corners[8];
};
Box box(Vec3 low, Vec3 high)
{
    return {{{high.x, low.y, high.z},
             {low.x, low.y, high.z},
             {low.x, low.y, low.z},
             {high.x, low.y, low.z},
             {high.x, high.y, high.z},
             {low.x, high.y, high.z},
             {low.x, high.y, low.z},
             {high.x, high.y, low.z}}};
}

}  // namespace

TEST(ViewVolume, SkipsOnlyBoxesWhollyOutsideOnePlane)
{
    const ViewVolume volume(perspective(), Matrix4{translation(0, 0, 0)});
    const struct {
        const char* description;
        Box box;
        float lift;
        bool outside;
    } cases[] = {
        {"ahead", box({-1, -1, -20}, {1, 1, -10}), 0.0f, false},
        {"behind the eye", box({-1, -1, 5}, {1, 1, 10}), 0.0f, true},
        {"beyond the far plane", box({-1, -1, -200}, {1, 1, -150}), 0.0f, true},
        {"left of the view", box({-40, -1, -20}, {-30, 1, -10}), 0.0f, true},
        {"above the view", box({-1, 30, -20}, {1, 40, -10}), 0.0f, true},
        {"across the left plane", box({-30, -1, -20}, {-5, 1, -10}), 0.0f, false},
        {"across the near plane", box({-1, -1, -5}, {1, 1, 5}), 0.0f, false},
        // At depth 10 the left plane is at x = -10; a fifth of a unit beyond
        // is within the margin.
        {"just outside, within the margin", box({-10.2f, -1, -10}, {-10.2f, 1, -10}), 0.0f, false},
        {"outside by more than the margin", box({-12.0f, -1, -10}, {-12.0f, 1, -10}), 0.0f, true},
        // Every corner lies outside some plane, but no plane has them all: kept.
        {"enclosing the whole volume", box({-500, -500, -500}, {500, 500, 500}), 0.0f, false},
        {"below the view", box({-1, -40, -20}, {1, -30, -15}), 0.0f, true},
        {"below the view, lifted into it", box({-1, -40, -20}, {1, -30, -15}), 25.0f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(volume.boxOutside(c.box.corners, c.lift), c.outside) << c.description;

    // The model-view matrix moves the volume: the eye 50 units back sees what was behind it.
    const ViewVolume moved(perspective(), translation(0, 0, -50));
    EXPECT_FALSE(moved.boxOutside(box({-1, -1, 5}, {1, 1, 10}).corners, 0.0f));
}

TEST(ViewVolume, ASingularMatrixSkipsNothing)
{
    const ViewVolume volume(Matrix4{}, Matrix4{});
    EXPECT_FALSE(volume.boxOutside(box({-1, -1, 5}, {1, 1, 10}).corners, 0.0f));
    const Vec3 nan = {std::nanf(""), 0.0f, 0.0f};
    const Box broken = box(nan, nan);
    const ViewVolume normal(perspective(), translation(0, 0, 0));
    EXPECT_FALSE(normal.boxOutside(broken.corners, 0.0f)) << "a NaN corner is never proof of being outside";
}
