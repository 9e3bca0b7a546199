/*
 * Keeps one hidden SDL window and its GL context in file-level state for the whole process; the
 * first createOffscreenGl() starts SDL video, sets the attributes and makes both, and later calls
 * only make that context current again.
 */
#include "platform/OffscreenGl.h"

#include <SDL.h>

namespace platform {
namespace {
SDL_Window* offscreenWindow = nullptr;
SDL_GLContext offscreenContext = nullptr;
}  // namespace

bool createOffscreenGl(int width, int height, std::string& error)
{
    // Later calls ignore width and height, and leave error unchanged when making the context
    // current fails.
    if (offscreenContext)
        return SDL_GL_MakeCurrent(offscreenWindow, offscreenContext) == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    // These attributes are read when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    offscreenWindow = SDL_CreateWindow("Tellurix test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!offscreenWindow) {
        error = std::string("cannot create a GL window: ") + SDL_GetError();
        return false;
    }
    offscreenContext = SDL_GL_CreateContext(offscreenWindow);
    if (!offscreenContext) {
        error = std::string("cannot create a GL context: ") + SDL_GetError();
        return false;
    }
    return SDL_GL_MakeCurrent(offscreenWindow, offscreenContext) == 0;
}

void swapOffscreenGl()
{
    // Before a window exists this does nothing.
    if (offscreenWindow)
        SDL_GL_SwapWindow(offscreenWindow);
}

}  // namespace platform
