// A GL context without a visible window, for tests and benchmarks that draw and read back.
#pragma once

#include <string>

namespace platform {

// Creates (once per process) a hidden window of the given size with a double-buffered RGBA
// compatibility context and a depth buffer, and makes it current. Needs an X server.
bool createOffscreenGl(int width, int height, std::string& error);

// Swaps the hidden window's buffers.
void swapOffscreenGl();

}  // namespace platform
