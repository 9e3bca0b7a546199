// The menu's state machines without GL: index wrap, chooser turn, carousel inertia and
// which chooser selections Return may act on.
#include "app/EditorState.h"
#include "render/MenuPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(MenuPanelState, WrapBringsAnIndexOnePastEitherEndIntoRange)
{
    struct Case {
        int index;
        int count;
        int expected;
    } const cases[] = {
        {3, 3, 0},   // past the last item: the first
        {-1, 3, 2},  // before the first item: the last
        {1, 3, 1},
        {0, 1, 0},
        {1, 1, 0},
        {-1, 1, 0},
        // Nothing to show: the index stays a valid value instead of -1.
        {0, 0, 0},
        {-1, 0, 0},
        {1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapChooserIndex(c.index, c.count), c.expected) << c.index << " of " << c.count;
}

TEST(MenuPanelState, ATurnTakesTwentyOneCallsAndChangesTheIndexAtTheEdge)
{
    for (const int step : {+1, -1}) {
        SCOPED_TRACE(step);
        int chooserStep = step;
        int index = 5;
        float angle = 0.0f;
        bool turning = false;
        bool settling = false;
        int calls = 0;
        int indexChangedAt = 0;
        float extreme = 0.0f;
        while (chooserStep != 0 && calls < 100) {
            advanceChooserTurn(chooserStep, index, angle, turning, settling);
            ++calls;
            if (indexChangedAt == 0 && index != 5) {
                indexChangedAt = calls;
                // Hidden at the edge, the new item jumps to the opposite edge.
                EXPECT_EQ(angle, step * 45.0f);
            }
            EXPECT_LE(std::abs(angle), 45.0f);
            if (std::abs(angle) > std::abs(extreme))
                extreme = angle;
        }
        EXPECT_EQ(calls, 21);
        EXPECT_EQ(indexChangedAt, 11);
        EXPECT_EQ(index, 5 + step);
        EXPECT_EQ(angle, 0.0f);
        EXPECT_FALSE(turning);
        EXPECT_FALSE(settling);
        EXPECT_EQ(std::abs(extreme), 45.0f);
    }
}

TEST(MenuPanelState, HoldingAnArrowTurnsOneItemEveryTwentyOneCalls)
{
    int chooserStep = 0;
    int index = 0;
    float angle = 0.0f;
    bool turning = false;
    bool settling = false;
    for (int call = 0; call < 63; ++call) {
        chooserStep = -1;  // the loop sets it again after every frame while Left is held
        advanceChooserTurn(chooserStep, index, angle, turning, settling);
    }
    EXPECT_EQ(index, -3);
    EXPECT_EQ(chooserStep, 0);

    // Without a step nothing moves.
    advanceChooserTurn(chooserStep, index, angle, turning, settling);
    EXPECT_EQ(index, -3);
    EXPECT_FALSE(turning);
    EXPECT_EQ(angle, 0.0f);
}

TEST(MenuPanelState, ATurnSettlesInAQuarterSecondAtAnyFrameRate)
{
    for (const float fps : {20.0f, 60.0f, 144.0f, 1000.0f}) {
        SCOPED_TRACE(fps);
        int chooserStep = 1;
        int index = 0;
        float angle = 0.0f;
        bool turning = false;
        bool settling = false;
        int calls = 0;
        while (chooserStep != 0 && calls < 100000) {
            advanceChooserTurn(chooserStep, index, angle, turning, settling, chooserTurnStepFor(1.0f / fps));
            EXPECT_LE(std::abs(angle), 45.0f);
            ++calls;
        }
        EXPECT_EQ(index, 1);
        EXPECT_EQ(angle, 0.0f);
        EXPECT_NEAR(static_cast<float>(calls) / fps, 0.25f, 0.1f);
    }
}

TEST(MenuPanelState, TurnsByEntriesBringTheNeighbourToTheFront)
{
    const struct {
        const char* what;
        MenuLevel level;
        std::vector<int> turns;  // turnCarousel steps, one after another before the spin moves
        int front;
    } cases[] = {
        {"top level at rest", MenuLevel::Top, {}, 3},
        {"next at the top", MenuLevel::Top, {1}, 0},
        {"previous at the top", MenuLevel::Top, {-1}, 2},
        {"two wheel notches", MenuLevel::Top, {1, 1}, 1},
        {"round the carousel", MenuLevel::Top, {2, 2, 1}, 0},
        {"next in the chooser menu", MenuLevel::ChooserMenu, {1}, 0},
        {"previous in the chooser menu", MenuLevel::ChooserMenu, {-1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuState menu;
        menu.level = c.level;
        for (const int steps : c.turns)
            turnCarousel(menu, steps);
        EXPECT_EQ(frontEntry(menu), c.front);
        // The ease lands on the target within a quarter second and the front stays the same.
        for (int frame = 0; frame < 15; ++frame)
            advanceCarouselTurn(menu, 1.0f / 60.0f);
        EXPECT_FALSE(menu.menuSpinSettling);
        EXPECT_EQ(frontEntry(menu), c.front);
        // Turns take the short way: never more than half round per step asked.
        EXPECT_LE(std::abs(menu.menuSpin), 180.0f * static_cast<float>(c.turns.size()) + 5.0f);
    }

    // No carousel is shown with a chooser open or the menu closed.
    for (const MenuLevel level : {MenuLevel::Closed, MenuLevel::BrushChooser}) {
        MenuState menu;
        menu.level = level;
        turnCarousel(menu, 1);
        EXPECT_EQ(frontEntry(menu), -1);
        EXPECT_FALSE(menu.menuSpinSettling);
    }
}

TEST(MenuPanelState, ReleasedCarouselKeepsSpinningAndSlowsByATenthPerFrame)
{
    for (const int dx : {30, -30}) {
        SCOPED_TRACE(dx);
        float spin = 0.0f;
        float velocity = 0.0f;
        advanceMenuSpin(true, dx, spin, velocity);
        EXPECT_EQ(spin, static_cast<float>(dx));
        EXPECT_EQ(velocity, static_cast<float>(dx));

        advanceMenuSpin(false, 0, spin, velocity);
        EXPECT_FLOAT_EQ(spin, 2.0f * dx);
        EXPECT_FLOAT_EQ(velocity, dx > 0 ? 29.9f : -29.9f);

        int frames = 1;
        while (velocity != 0.0f && frames < 1000) {
            const float before = velocity;
            advanceMenuSpin(false, 0, spin, velocity);
            ++frames;
            // Never overshoots past 0 to the other sign.
            EXPECT_GE(velocity * before, 0.0f);
        }
        EXPECT_NEAR(frames, 300, 1);
        // 30 + (30 + 29.9 + ... + 0.1): about 30 + 4515 degrees in all.
        EXPECT_NEAR(std::abs(spin), 30.0f + 4515.0f, 10.0f);
        const float stopped = spin;
        advanceMenuSpin(false, 0, spin, velocity);
        EXPECT_EQ(spin, stopped);
    }
}

TEST(MenuPanelState, HoldingTheButtonStillStopsTheCarousel)
{
    float spin = 10.0f;
    float velocity = 12.5f;
    advanceMenuSpin(true, 0, spin, velocity);
    EXPECT_EQ(spin, 10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MenuPanelState, ReturnSelectsOnlyAnItemTheOpenChooserHas)
{
    auto state = std::make_unique<EditorState>();
    LandscapeHeader header{};
    const auto check = [&](int brushes, int brushTextures, int materials, bool loaded, bool brushChooser,
                           bool textureChooser, int index) {
        state->brushes.brushCount = brushes;
        state->renderCache.brushTextures.assign(static_cast<std::size_t>(brushTextures), 1u);
        header.materialCount = materials;
        state->landscape.file.header = loaded ? &header : nullptr;
        state->menu.level = textureChooser ? MenuLevel::MaterialChooser
                            : brushChooser ? MenuLevel::BrushChooser
                                           : MenuLevel::Top;
        state->menu.chooserIndex = index;
        return chooserSelectionValid(menuContext(*state));
    };
    EXPECT_TRUE(check(3, 3, 0, false, true, false, 2));
    EXPECT_FALSE(check(3, 3, 0, false, true, false, 3));
    EXPECT_FALSE(check(3, 3, 0, false, true, false, -1));
    EXPECT_FALSE(check(0, 0, 4, true, true, false, 0));   // empty brush table
    EXPECT_FALSE(check(3, 2, 4, true, true, false, 2));   // brush 2 has no footprint texture
    EXPECT_TRUE(check(0, 0, 4, true, false, true, 3));
    EXPECT_FALSE(check(3, 3, 0, true, false, true, 0));   // landscape without materials
    EXPECT_FALSE(check(3, 3, 4, false, false, true, 0));  // nothing loaded
    EXPECT_FALSE(check(3, 3, -2, true, false, true, 0));  // a negative count names no item
    // One swatch texture per four-bit material index, however many records the file has.
    EXPECT_TRUE(check(3, 3, 40, true, false, true, 15));
    EXPECT_FALSE(check(3, 3, 40, true, false, true, 16));
    EXPECT_FALSE(check(3, 3, 4, true, false, false, 0));  // no chooser open
    state->landscape.file.header = nullptr;
}

}  // namespace
