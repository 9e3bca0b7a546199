// The fading messages over time: shown, fading, gone; a repeated message; the oldest giving way.
#include "render/Notices.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Notices, AMessageIsShownThenFadesAndIsGoneAfterThreeSeconds)
{
    struct Case {
        double at;
        int shown;
        float opacity;
    } const cases[] = {
        {99.0, 1, 1.0f},   // a clock read before the posting: just posted
        {100.0, 1, 1.0f},
        {102.5, 1, 1.0f},  // the fade begins
        {102.75, 1, 0.5f},
        {102.999, 1, 0.002f},
        {103.0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        Notices notices;
        notices.post("Saved sample.lnd (1.1 MB)", 100.0);
        const std::vector<Notices::Shown> shown = notices.shownAt(c.at);
        ASSERT_EQ(int(shown.size()), c.shown) << c.at;
        if (c.shown == 1) {
            EXPECT_EQ(shown[0].text, "Saved sample.lnd (1.1 MB)");
            EXPECT_NEAR(shown[0].opacity, c.opacity, 1e-3) << c.at;
        }
    }
}

TEST(Notices, OldMessagesGoFirstAndARepeatedOneStartsAfresh)
{
    Notices notices;
    notices.post("Nothing to undo", 0.0);
    notices.post("Undo: Raise ground (9 blocks)", 1.0);
    notices.post("Nothing to undo", 2.0);  // again: moves to the newest place, not twice
    std::vector<Notices::Shown> shown = notices.shownAt(2.0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Undo: Raise ground (9 blocks)");
    EXPECT_EQ(shown[1].text, "Nothing to undo");
    // The first posting would be gone at 3.0; the repeat keeps it until 5.0.
    shown = notices.shownAt(4.5);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Nothing to undo");
    EXPECT_TRUE(notices.shownAt(5.0).empty());
    EXPECT_TRUE(notices.empty());

    for (int i = 0; i < 6; ++i)
        notices.post("message " + std::to_string(i), 10.0);
    shown = notices.shownAt(10.0);
    ASSERT_EQ(shown.size(), Notices::kMaxShown);
    EXPECT_EQ(shown.front().text, "message 2");
    EXPECT_EQ(shown.back().text, "message 5");
}

// An idle editor sleeps until the messages look different: at once after a post, from the
// start of a fade (a time already past while it lasts), never once all are gone.
TEST(Notices, TellWhenTheyNextLookDifferent)
{
    constexpr double kNever = std::numeric_limits<double>::infinity();
    Notices notices;
    EXPECT_EQ(notices.nextChangeAt(), kNever);
    notices.post("Saved sample.lnd (1.1 MB)", 100.0);
    EXPECT_EQ(notices.nextChangeAt(), -kNever) << "posted, not shown yet";
    notices.shownAt(100.0);
    EXPECT_DOUBLE_EQ(notices.nextChangeAt(), 102.5);
    notices.post("Nothing to undo", 101.0);
    notices.shownAt(101.0);
    EXPECT_DOUBLE_EQ(notices.nextChangeAt(), 102.5) << "the older message fades first";
    notices.shownAt(102.8);
    EXPECT_DOUBLE_EQ(notices.nextChangeAt(), 102.5) << "while it fades";
    notices.shownAt(103.2);
    EXPECT_DOUBLE_EQ(notices.nextChangeAt(), 103.5) << "gone; the newer one is next";
    notices.shownAt(104.0);
    EXPECT_EQ(notices.nextChangeAt(), kNever);
}

}  // namespace
