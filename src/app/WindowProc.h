// The window procedure: turns the program's input messages into the flags that the main
// loop, the frame driver and the tools poll. It only sets flags (and follows the size).
#pragma once

#include "app/KeyState.h"
#include "platform/Platform.h"

struct EditorState;

// The flags that live beside the editor state.
struct InputState {
    KeyState keyDown;
    bool windowActive = true;  // false while the window is minimised
    bool quitPosted = false;   // the window was closed; the loop ends at its next pass
    bool terminatePosted = false;  // a termination signal came; the loop ends at once, asking nothing
};

void windowProcedure(EditorState& state, InputState& input, const platform::Message& message);
