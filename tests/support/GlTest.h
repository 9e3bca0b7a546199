// Test fixture with a real GL context on the X server (tests run under xvfb-run).
#pragma once

#include <gtest/gtest.h>

class GlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    void SetUp() override;
};
