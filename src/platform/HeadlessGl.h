// A GL context with no display and no window: Mesa's software renderer through EGL's
// surfaceless platform, drawing into an off-screen pixel buffer. For drawing a landscape
// into an image from the command line, where there may be no X server at all.
#pragma once

#include <string>

namespace platform {

class HeadlessGl {
public:
    HeadlessGl() = default;
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    // Creates a compatibility-profile context with an RGBA pixel buffer of the given size and
    // a depth buffer, and makes it current. On failure `error` says what is missing.
    bool create(int width, int height, std::string& error);

private:
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace platform
