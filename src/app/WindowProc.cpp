#include "app/WindowProc.h"

#include "app/EditorState.h"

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
    case Message::Type::KeyDown:
    case Message::Type::KeyUp: {
        const bool down = message.type == Message::Type::KeyDown;
        if (message.key == platform::kKeyControl)
            state.pointer.ctrl = down;
        if (message.key == platform::kKeyShift)
            state.pointer.shift = down;
        input.keyDown.set(message.key, down);
        break;
    }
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
