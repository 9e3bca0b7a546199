// The window procedure: turns the program's input messages into the flags that the main
// loop, the frame driver and the tools poll. It only sets flags (and follows the size).
#pragma once

#include "platform/Platform.h"

#include <cstdint>

struct EditorState;

// 256 one-byte flags, indexed by virtual-key code: true while that key is down; and for
// each key the modifiers held when it was last pressed (KeyModifier bits, KeyTable.h).
struct KeyState {
    uint8_t down[256] = {};
    uint8_t modifiersAtPress[256] = {};

    bool operator[](int key) const { return key >= 0 && key < 256 && down[key] != 0; }
    void set(int key, bool value)
    {
        if (key >= 0 && key < 256)
            down[key] = value ? 1 : 0;
    }
};

// The flags that live beside the editor state.
struct InputState {
    KeyState keyDown;
    bool windowActive = true;  // false while the window is minimised
    bool quitPosted = false;   // the window was closed; the loop ends at its next pass
    bool terminatePosted = false;  // a termination signal came; the loop ends at once, asking nothing
};

void windowProcedure(EditorState& state, InputState& input, const platform::Message& message);
