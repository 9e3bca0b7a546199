// Translation of SDL events into the program's messages (used by the SDL desktop; kept
// apart so that tests can feed it events).
#pragma once

#include "platform/Message.h"

#include <SDL.h>

namespace platform {

// Virtual-key code of an SDL key, or -1 for keys the program has no code for.
int virtualKeyOf(SDL_Keycode key);

// Turns one SDL event into a message; false for events the program does not see (keys
// pressed with Alt, unknown keys, motion, text being composed and the like).
bool translateEvent(const SDL_Event& event, Message& message);

// Whether an event that reached the main window while a box or dialog was open is kept once
// it closes: releases and window changes (size, minimising, focus) are, but presses, clicks,
// the wheel, text and close requests are dropped, so that none of them acts after the box.
bool keptAfterModal(const SDL_Event& event);

}  // namespace platform
