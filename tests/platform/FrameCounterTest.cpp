// The count of presented frames that end-to-end tests wait on: switched on by
// TELLURIX_FRAME_COUNTER, one line of fixed width rewritten in place after every frame, so a
// reader never meets a shorter or a growing file.
#include "platform/FrameCounter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

TEST(FrameCounter, TheFileHoldsTheFramesPresentedSoFarInOneLineOfFixedWidth)
{
    TempDir dir;
    const std::string path = dir.file("frames");
    ASSERT_EQ(::setenv("TELLURIX_FRAME_COUNTER", path.c_str(), 1), 0);
    const auto text = [&path] {
        const std::vector<uint8_t> bytes = readFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    };
    platform::countPresentedFrame();
    EXPECT_EQ(text(), "00000000000000000001\n");
    for (int frame = 2; frame <= 1000; ++frame)
        platform::countPresentedFrame();
    EXPECT_EQ(text(), "00000000000000001000\n");
    ::unsetenv("TELLURIX_FRAME_COUNTER");
}
