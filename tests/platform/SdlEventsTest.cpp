// SDL events become the program's messages with Win32-style virtual-key codes.
#include "platform/SdlEvents.h"

#include <gtest/gtest.h>

using platform::Message;

namespace {

// Builds a key press or release with the given modifier state; every other field stays zero, so
// translateEvent sees only the type, the key and the modifiers.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

// Builds a window event of one kind; data1 and data2 matter only for a size change, where they are
// the width and the height.
SDL_Event windowEvent(Uint8 which, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

}  // namespace

TEST(SdlEvents, KeysMapToVirtualKeyCodes)
{
    // Each SDL key with the virtual-key code it must become: letters and digits become their ASCII
    // capitals (SDLK_a gives 0x41), and the left and right forms of Ctrl and Alt, like both Enter
    // keys, share one code.
    const struct {
        SDL_Keycode sym;
        int code;
    } cases[] = {
        {SDLK_a, 0x41},      {SDLK_m, 0x4D},     {SDLK_z, 0x5A},    {SDLK_0, 0x30},
        {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},    {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28},
        {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D}, {SDLK_ESCAPE, 0x1B}, {SDLK_F1, 0x70},
        {SDLK_F2, 0x71},     {SDLK_F12, 0x7B},   {SDLK_LCTRL, 0x11}, {SDLK_RCTRL, 0x11},
        {SDLK_LSHIFT, 0x10}, {SDLK_SPACE, 0x20}, {SDLK_HOME, 0x24}, {SDLK_LEFTBRACKET, 0xDB}, {SDLK_COMMA, 0xBC}, {SDLK_PERIOD, 0xBE},
        {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_LALT, 0x12}, {SDLK_RALT, 0x12},
    };
    // Each key is checked pressed and released, and the release must carry the same code as the
    // press.
    for (const auto& c : cases) {
        Message down;
        ASSERT_TRUE(platform::translateEvent(keyEvent(SDL_KEYDOWN, c.sym), down)) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(down.type, Message::Type::KeyDown);
        EXPECT_EQ(down.key, c.code) << SDL_GetKeyName(c.sym);
        Message up;
        ASSERT_TRUE(platform::translateEvent(keyEvent(SDL_KEYUP, c.sym), up));
        EXPECT_EQ(up.type, Message::Type::KeyUp);
        EXPECT_EQ(up.key, c.code);
    }
    // A key outside the table gives no message: translateEvent returns false.
    Message m;
    EXPECT_FALSE(platform::translateEvent(keyEvent(SDL_KEYDOWN, SDLK_VOLUMEUP), m));
}

TEST(SdlEvents, KeysPressedWithAltAreNotRecordedButTheirReleasesPass)
{
    // The message is reused; each call that returns true fills it anew.
    Message m;
    // Alt's own press carries its modifier and still passes: a click with it held picks.
    ASSERT_TRUE(platform::translateEvent(keyEvent(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT), m));
    EXPECT_EQ(m.key, platform::kKeyAlt);
    // With either Alt held, presses of other keys are dropped, letters and function keys alike.
    EXPECT_FALSE(platform::translateEvent(keyEvent(SDL_KEYDOWN, SDLK_b, KMOD_LALT), m));
    EXPECT_FALSE(platform::translateEvent(keyEvent(SDL_KEYDOWN, SDLK_F2, KMOD_RALT), m));
    // A release passes even with Alt held, so a key pressed before Alt still comes up.
    ASSERT_TRUE(platform::translateEvent(keyEvent(SDL_KEYUP, SDLK_LCTRL, KMOD_LALT), m));
    EXPECT_EQ(m.type, Message::Type::KeyUp);
    EXPECT_EQ(m.key, platform::kKeyControl);
    // Only Alt drops a press; the same key with Ctrl held is translated.
    ASSERT_TRUE(platform::translateEvent(keyEvent(SDL_KEYDOWN, SDLK_b, KMOD_LCTRL), m));
}

TEST(SdlEvents, ButtonsWindowChangesAndQuit)
{
    // Only the left, right and middle buttons have a MouseButton of their own.
    const struct {
        Uint8 sdlButton;
        platform::MouseButton button;
    } buttons[] = {{SDL_BUTTON_LEFT, platform::MouseButton::Left},
                   {SDL_BUTTON_RIGHT, platform::MouseButton::Right},
                   {SDL_BUTTON_MIDDLE, platform::MouseButton::Middle}};
    for (const auto& b : buttons) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = b.sdlButton;
        Message m;
        ASSERT_TRUE(platform::translateEvent(event, m));
        EXPECT_EQ(m.type, Message::Type::ButtonDown);
        EXPECT_EQ(m.button, b.button);
        event.type = SDL_MOUSEBUTTONUP;
        ASSERT_TRUE(platform::translateEvent(event, m));
        EXPECT_EQ(m.type, Message::Type::ButtonUp);
    }
    // An extra button such as X1 gives no message.
    SDL_Event extra{};
    extra.type = SDL_MOUSEBUTTONDOWN;
    extra.button.button = SDL_BUTTON_X1;
    Message m;
    EXPECT_FALSE(platform::translateEvent(extra, m));

    // Minimising and restoring both become Activate; the minimised flag tells them apart.
    ASSERT_TRUE(platform::translateEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED), m));
    EXPECT_EQ(m.type, Message::Type::Activate);
    EXPECT_TRUE(m.minimised);
    ASSERT_TRUE(platform::translateEvent(windowEvent(SDL_WINDOWEVENT_RESTORED), m));
    EXPECT_EQ(m.type, Message::Type::Activate);
    EXPECT_FALSE(m.minimised);
    // A new size passes through as it is, even a height of zero.
    ASSERT_TRUE(platform::translateEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 0), m));
    EXPECT_EQ(m.type, Message::Type::Size);
    EXPECT_EQ(m.width, 800);
    EXPECT_EQ(m.height, 0);
    ASSERT_TRUE(platform::translateEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), m));
    EXPECT_EQ(m.type, Message::Type::Close);
    ASSERT_TRUE(platform::translateEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), m));
    EXPECT_EQ(m.type, Message::Type::FocusLost);
    // Losing focus has a message, but gaining it does not.
    EXPECT_FALSE(platform::translateEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), m));
    // Exposed and shown both become Exposed, a request to draw again.
    for (const Uint8 shown : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN}) {
        ASSERT_TRUE(platform::translateEvent(windowEvent(shown), m));
        EXPECT_EQ(m.type, Message::Type::Exposed);
    }

    // The session's quit and the window's close box both become the same Close message.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_TRUE(platform::translateEvent(quit, m));
    EXPECT_EQ(m.type, Message::Type::Close);
}

TEST(SdlEvents, TheVerticalWheelBecomesNotchesAwayFromTheUser)
{
    // When translated is false, translateEvent must return false and the message is not checked.
    const struct {
        int x;
        int y;
        Uint32 direction;
        bool translated;
        int notches;
    } cases[] = {
        {0, 1, SDL_MOUSEWHEEL_NORMAL, true, 1},
        {0, -3, SDL_MOUSEWHEEL_NORMAL, true, -3},
        {0, 2, SDL_MOUSEWHEEL_FLIPPED, true, -2},
        {1, 0, SDL_MOUSEWHEEL_NORMAL, false, 0},  // sideways only: nothing
    };
    // Only y counts, and a flipped wheel reverses it: y = 2 with SDL_MOUSEWHEEL_FLIPPED gives -2
    // notches, while x = 1 with y = 0 gives nothing.
    for (const auto& c : cases) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = c.x;
        event.wheel.y = c.y;
        event.wheel.direction = c.direction;
        Message m;
        EXPECT_EQ(platform::translateEvent(event, m), c.translated) << c.x << "," << c.y;
        if (c.translated) {
            EXPECT_EQ(m.type, Message::Type::Wheel);
            EXPECT_EQ(m.wheel, c.notches);
        }
    }
}

// What reached the main window while a box was open: presses and close requests must not act
// after the box, but a key or button held before it must still be let go.
TEST(SdlEvents, AfterABoxOnlyReleasesAndWindowChangesAreKept)
{
    // Only the type is set in these events, so in these cases keptAfterModal is given nothing but
    // the kind of event to go by.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    SDL_Event release{};
    release.type = SDL_MOUSEBUTTONUP;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    const struct {
        const char* what;
        SDL_Event event;
        bool kept;
    } cases[] = {
        {"Escape pressed", keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), false},
        {"Ctrl let go", keyEvent(SDL_KEYUP, SDLK_LCTRL), true},
        {"a click", click, false},
        {"a button let go", release, true},
        {"the wheel", wheel, false},
        {"the close box", windowEvent(SDL_WINDOWEVENT_CLOSE), false},
        {"the session's quit", quit, false},
        {"a new size", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), true},
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true},
        {"drawn again", windowEvent(SDL_WINDOWEVENT_EXPOSED), true},
        {"pointer moved", motion, true},
    };
    // A release, pointer motion or window change is kept; a press, a wheel turn, the close box or
    // quit is not.
    for (const auto& c : cases)
        EXPECT_EQ(platform::keptAfterModal(c.event), c.kept) << c.what;
}
