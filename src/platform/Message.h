// The program's own input message, which the platform layer makes from the desktop's events
// (see Platform.h): keys by virtual-key code, typed text, buttons, activation, size, close and
// the wheel.
#pragma once

namespace platform {

// Virtual-key codes of the keys the editor reads (letters are their capital ASCII code).
enum VirtualKey : int {
    kKeyReturn = 0x0D,
    kKeyShift = 0x10,
    kKeyControl = 0x11,
    kKeyAlt = 0x12,  // either Alt key
    kKeyEscape = 0x1B,
    kKeyHome = 0x24,
    kKeyLeft = 0x25,
    kKeyUp = 0x26,
    kKeyRight = 0x27,
    kKeyDown = 0x28,
    kKeyF1 = 0x70,
    kKeyF2 = 0x71,
    kKeyComma = 0xBC,         // ,
    kKeyPeriod = 0xBE,        // .
    kKeyOpenBracket = 0xDB,   // [
    kKeyCloseBracket = 0xDD,  // ]
};

enum class MouseButton { Left, Right, Middle };

// One input message, already translated from the desktop's events.
struct Message {
    enum class Type {
        KeyDown,     // key: virtual-key code 0..255
        KeyUp,       // key
        ButtonDown,  // button
        ButtonUp,    // button
        Activate,    // minimised: true when the window was minimised, false when restored
        FocusLost,   // another window has the keyboard; a button released there is not seen
        Size,        // width, height: the new client size
        Close,       // the close box
        Wheel,       // wheel: notches turned, positive away from the user
        Terminate,   // a termination signal came (see catchTerminationSignals): end soon, asking nothing
        Text,        // text: characters typed (UTF-8), for text fields
        Exposed,     // the window's picture was lost (shown again, uncovered) and is to be drawn anew
    };
    Type type = Type::KeyDown;
    int key = 0;
    MouseButton button = MouseButton::Left;
    bool minimised = false;
    int width = 0;
    int height = 0;
    int wheel = 0;
    char text[32] = {};  // zero-terminated
};

}  // namespace platform
