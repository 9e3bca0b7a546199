// Test fixture with a real GL context on the X server (tests run under xvfb-run).
#pragma once

#include <gtest/gtest.h>

// Tests on this fixture belong to the gl tier: their suite's name ends in Gl (or GlTest), which
// is how ctest tells them from unit tests. One that ctest runs as a unit test fails at once.
class GlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    void SetUp() override;
};

// An orthographic view looking straight down: after the turn window x follows world x and
// window y follows world -z, (left, right, bottom, top) bound the view in those terms, and
// heights within `depth` of 0 either way lie inside it. Sets both matrices.
void lookStraightDown(double left, double right, double bottom, double top, double depth = 3000.0);
