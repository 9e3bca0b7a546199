#include "app/WindowProc.h"

#include "app/EditorState.h"
#include "app/KeyState.h"

using platform::Message;
using platform::MouseButton;

void windowProcedure(EditorState& state, InputState& input, const Message& message)
{
    switch (message.type) {
    case Message::Type::Activate:
        input.windowActive = !message.minimised;
        break;
    case Message::Type::Close:
        input.quitPosted = true;
        break;
    case Message::Type::Terminate:
        input.terminatePosted = true;
        break;
    case Message::Type::FocusLost:
        // The window stays active and keeps drawing; only the left button is let go, since its
        // release may reach the other window, and a stroke under way ends with the next frame.
        state.pointer.leftButton = false;
        // Alt's release goes to the window that took the focus (Alt+Tab).
        state.pointer.alt = false;
        state.pointer.pickKey = false;
        break;
    case Message::Type::Exposed:
        break;  // the loop draws again after every message
    case Message::Type::KeyDown:
    case Message::Type::KeyUp: {
        const bool down = message.type == Message::Type::KeyDown;
        if (message.key == platform::kKeyControl)
            state.pointer.ctrl = down;
        if (message.key == platform::kKeyShift)
            state.pointer.shift = down;
        if (message.key == platform::kKeyAlt)
            state.pointer.alt = down;
        if (message.key == kPickKey)
            state.pointer.pickKey = down;
        // While a text field of the readouts takes the keyboard, presses go to it and run no
        // command; a release lets go of the key on both sides.
        if (message.key >= 0 && message.key < 256 && (!down || readoutsTakeKeys(state.readouts)))
            state.readouts.keys.down[message.key] = uint8_t(down);
        if (down && readoutsTakeKeys(state.readouts))
            break;
        input.keyDown.set(message.key, down);
        // A quick Ctrl+Z can reach the program with Ctrl let go before the frame that runs the
        // command; what was held at the press still counts.
        if (down && message.key >= 0 && message.key < 256)
            input.keyDown.modifiersAtPress[message.key] = uint8_t(heldModifiers(state.pointer));
        break;
    }
    case Message::Type::Text:
        if (readoutsTakeKeys(state.readouts))
            state.readouts.keys.text += message.text;
        break;
    case Message::Type::Wheel:
        state.pointer.wheelNotches += message.wheel;
        break;
    case Message::Type::Size:
        state.renderCache.window.resize(message.width, message.height);
        break;
    case Message::Type::ButtonDown:
    case Message::Type::ButtonUp: {
        const bool down = message.type == Message::Type::ButtonDown;
        switch (message.button) {
        case MouseButton::Left: state.pointer.leftButton = down; break;
        case MouseButton::Right: state.pointer.rightButton = down; break;
        case MouseButton::Middle: state.pointer.middleButton = down; break;
        }
        break;
    }
    }
}
