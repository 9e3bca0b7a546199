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
