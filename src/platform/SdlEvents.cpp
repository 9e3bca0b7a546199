/*
 * Turns SDL events into the program's Message values. virtualKeyOf maps keycodes to virtual-key
 * codes, translateEvent resets the message and fills it by event kind, returning false for
 * anything the program drops, and keptAfterModal sorts events that arrived under a box. No state
 * is shared, so each call stands alone.
 */
#include "platform/SdlEvents.h"

#include <cstring>

namespace platform {

// Letters map to uppercase ASCII and digits to their ASCII codes, e.g. SDLK_c gives 'A' + 2 = 'C';
// F1 to F12 take consecutive codes from kKeyF1, which relies on SDL's F-key codes being
// consecutive.
int virtualKeyOf(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return kKeyF1 + (key - SDLK_F1);
    // Remaining keys take fixed codes; any key not listed returns -1, which translateEvent drops.
    switch (key) {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kKeyReturn;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return kKeyControl;
    case SDLK_LALT:
    case SDLK_RALT: return kKeyAlt;
    case SDLK_PAUSE: return 0x13;
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_UP: return kKeyUp;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_COMMA: return kKeyComma;
    case SDLK_PERIOD: return kKeyPeriod;
    case SDLK_LEFTBRACKET: return kKeyOpenBracket;
    case SDLK_RIGHTBRACKET: return kKeyCloseBracket;
    default: return -1;
    }
}

namespace {

// Only left, right and middle buttons are translated; any other button returns false and its event
// is dropped.
bool translateButton(Uint8 sdlButton, MouseButton& button)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: button = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: button = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; return true;
    default: return false;
    }
}

// Minimising becomes Activate with minimised set, restoring or maximising becomes Activate with it
// cleared, and both SHOWN and EXPOSED become Exposed; every other window event is dropped.
bool translateWindowEvent(const SDL_WindowEvent& event, Message& message)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        message.type = Message::Type::Activate;
        message.minimised = true;
        return true;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        message.type = Message::Type::Activate;
        message.minimised = false;
        return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        message.type = Message::Type::Size;
        // For SIZE_CHANGED, data1 and data2 carry the new width and height.
        message.width = event.data1;
        message.height = event.data2;
        return true;
    case SDL_WINDOWEVENT_CLOSE:
        message.type = Message::Type::Close;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        message.type = Message::Type::FocusLost;
        return true;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        message.type = Message::Type::Exposed;
        return true;
    default:
        return false;
    }
}

}  // namespace

bool translateEvent(const SDL_Event& event, Message& message)
{
    // Reset first so that no field of an earlier message survives into this one.
    message = Message{};
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Keys pressed together with Alt belong to the desktop, as system keys do; Alt itself
        // passes (held with a click it picks from the ground). Releases pass too, so that no
        // flag stays set when Alt came in between.
        const int key = virtualKeyOf(event.key.keysym.sym);
        if (event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_ALT) && key != kKeyAlt)
            return false;
        // An Alt-held press is rejected before the unknown-key test, so both tests end the same
        // way whichever fails.
        if (key < 0)
            return false;
        message.type = event.type == SDL_KEYDOWN ? Message::Type::KeyDown : Message::Type::KeyUp;
        message.key = key;
        return true;
    }
    case SDL_TEXTINPUT: {
        const std::size_t length = std::strlen(event.text.text);
        // Text must fit with its terminating null: anything of sizeof message.text bytes or more
        // is dropped rather than cut, as is empty text.
        if (length == 0 || length >= sizeof message.text)
            return false;
        message.type = Message::Type::Text;
        // Copying length + 1 bytes brings the terminating null along.
        std::memcpy(message.text, event.text.text, length + 1);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Button messages carry only which button and whether it went down or up, not where.
        if (!translateButton(event.button.button, message.button))
            return false;
        message.type = event.type == SDL_MOUSEBUTTONDOWN ? Message::Type::ButtonDown
                                                         : Message::Type::ButtonUp;
        return true;
    case SDL_MOUSEWHEEL: {
        // Only the vertical wheel; a "flipped" wheel reports its turns with the sign reversed.
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        // A wheel turned only sideways has y of 0 and yields no message; a flipped wheel with y of
        // 2 gives wheel -2.
        if (notches == 0)
            return false;
        message.type = Message::Type::Wheel;
        message.wheel = notches;
        return true;
    }
    case SDL_WINDOWEVENT:
        return translateWindowEvent(event.window, message);
    // A quit request becomes the same Close message as the window's close button.
    case SDL_QUIT:
        message.type = Message::Type::Close;
        return true;
    default:
        return false;
    }
}

bool keptAfterModal(const SDL_Event& event)
{
    // TEXTEDITING is listed though translateEvent never passes it; any type not listed here,
    // motion included, is kept.
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        // Among window events only CLOSE is dropped.
        return event.window.event != SDL_WINDOWEVENT_CLOSE;
    default:
        return true;
    }
}

}  // namespace platform
