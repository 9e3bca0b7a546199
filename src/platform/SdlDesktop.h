// What the platform's files share of the SDL desktop that Platform.cpp keeps; not for the
// rest of the program.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class BoxKind { Error, Warning, Information };

// True when a display answers: the window's, or one tried (and let go again) for this
// question while no window exists.
bool displayAvailable();

// SDL's own message box with the buttons `labels`, left to right; Return chooses the first
// and Escape the last. The index of the button chosen, or `fallback` when the box cannot be
// shown (`shown` false), is closed without a button, or is ended by a termination signal.
int showSdlBox(BoxKind kind, const std::string& caption, const std::string& text,
               const std::vector<std::string>& labels, int fallback, bool& shown);

}  // namespace platform
