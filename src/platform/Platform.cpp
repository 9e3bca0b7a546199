// The desktop through SDL2: the window and its GL context, the message queue, the cursor,
// buffer swapping and SDL's own message box.
#include "platform/FrameCounter.h"
#include "platform/MessageQueue.h"
#include "platform/ModalInput.h"
#include "platform/Platform.h"
#include "platform/SdlDesktop.h"
#include "platform/SdlEvents.h"
#include "platform/Signals.h"
#include "platform/Termination.h"

#include <SDL.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

constexpr int kDisplayAttempts = 3;
constexpr Uint32 kDisplayRetryMilliseconds = 250;

SDL_Window* mainWindow = nullptr;
SDL_GLContext mainContext = nullptr;
bool videoStarted = false;
MessageQueue queue;
bool terminationReported = false;

// Only drivers that put a window on the user's screen. Left to itself, SDL falls back to
// its offscreen driver when no display answers, and the editor would run on with no window
// at all. Wayland is tried only in a Wayland session (elsewhere its library just prints a
// complaint). SDL_VIDEODRIVER in the environment still decides when it is set. SDL's own
// signal handlers stay off: termination signals are the platform's (catchTerminationSignals),
// and SDL would turn them into close requests that the editor asks about.
void chooseVideoDrivers()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "x11,wayland" : "x11");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

// Releases and window changes pass; presses, clicks, the wheel and close requests go.
int keepOnlyWhatOutlivesABox(void*, SDL_Event* event) { return keptAfterModal(*event) ? 1 : 0; }

SDL_MessageBoxFlags sdlKind(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Error: return SDL_MESSAGEBOX_ERROR;
    case BoxKind::Warning: return SDL_MESSAGEBOX_WARNING;
    case BoxKind::Information: break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

namespace {

// The size and place the window can take: no larger than the display that holds the place (or
// the first display), at the place only when most of its title row lies on a display.
void fitToDisplays(const WindowPlacement& wanted, int& x, int& y, int& width, int& height)
{
    constexpr int kSmallest = 160;
    x = int(SDL_WINDOWPOS_CENTERED);
    y = int(SDL_WINDOWPOS_CENTERED);
    width = std::max(wanted.width, kSmallest);
    height = std::max(wanted.height, kSmallest);
    SDL_Rect bounds{};
    int display = 0;
    if (wanted.positioned) {
        const int displays = SDL_GetNumVideoDisplays();
        for (int d = 0; d < displays; ++d) {
            SDL_Rect candidate{};
            if (SDL_GetDisplayBounds(d, &candidate) != 0)
                continue;
            const SDL_Point corner{wanted.x + std::min(width, kSmallest) / 2, wanted.y};
            if (SDL_PointInRect(&corner, &candidate)) {
                x = wanted.x;
                y = wanted.y;
                display = d;
                break;
            }
        }
    }
    if (SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        width = std::min(width, bounds.w);
        height = std::min(height, bounds.h);
    }
}

}  // namespace

bool createWindow(const std::string& title, const WindowPlacement& placement, std::string& error)
{
    chooseVideoDrivers();
    // An X server under load now and then drops a new connection at once; a moment later it
    // takes it, so a refused connection is tried twice more before the editor gives up.
    bool connected = false;
    for (int attempt = 0; attempt < kDisplayAttempts && !connected; ++attempt) {
        if (attempt > 0)
            SDL_Delay(kDisplayRetryMilliseconds);
        connected = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!connected) {
        const char* display = std::getenv("DISPLAY");
        error = display && *display ? "cannot open the display \"" + std::string(display) + "\""
                                    : std::string("cannot open a display: DISPLAY is not set");
        error += std::string(" (") + SDL_GetError() + ")";
        return false;
    }
    videoStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    int x = 0, y = 0, width = 0, height = 0;
    fitToDisplays(placement, x, y, width, height);
    mainWindow = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!mainWindow) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    mainContext = SDL_GL_CreateContext(mainWindow);
    if (!mainContext) {
        error = std::string("cannot create an OpenGL context: ") + SDL_GetError();
        destroyWindow();
        return false;
    }
    if (SDL_GL_MakeCurrent(mainWindow, mainContext) != 0) {
        error = std::string("cannot make the OpenGL context current: ") + SDL_GetError();
        destroyWindow();
        return false;
    }
    SDL_DisableScreenSaver();
    SDL_ShowWindow(mainWindow);
    SDL_RaiseWindow(mainWindow);
    return true;
}

void destroyWindow()
{
    if (mainContext) {
        SDL_GL_MakeCurrent(mainWindow, nullptr);
        SDL_GL_DeleteContext(mainContext);
        mainContext = nullptr;
    }
    if (mainWindow) {
        SDL_DestroyWindow(mainWindow);
        mainWindow = nullptr;
    }
    if (videoStarted) {
        SDL_EnableScreenSaver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

bool pollMessage(Message& message)
{
    // A termination signal comes before everything the window still has to say.
    if (terminationRequested() && !terminationReported) {
        terminationReported = true;
        message = Message{};
        message.type = Message::Type::Terminate;
        return true;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Message translated;
        if (translateEvent(event, translated))
            queue.push(translated);
    }
    return queue.pop(message);
}

void frameDone() { queue.frameDone(); }

void waitForMessage(int milliseconds)
{
    // A message already taken from SDL, or a termination signal, is news enough.
    if (!queue.empty() || terminationRequested())
        return;
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void restUntilMessage(int milliseconds)
{
    constexpr int kCountedRestMilliseconds = 10;
    if (!countingFrames()) {
        waitForMessage(milliseconds);
        return;
    }
    if (!queue.empty() || terminationRequested())
        return;
    if (SDL_WaitEventTimeout(nullptr, std::min(milliseconds, kCountedRestMilliseconds)) == 0)
        countPresentedFrame();
}

CursorPosition cursorPosition()
{
    CursorPosition position;
    // While the pointer is over the window (or captured by it while a button is held), the
    // window's own mouse state is current: motion events keep it up to date. The global
    // state is not always refreshed on motion under X, only on button events.
    if (mainWindow && SDL_GetMouseFocus() == mainWindow) {
        SDL_GetMouseState(&position.x, &position.y);
        return position;
    }
    // Outside the window the global position still follows the pointer's last known place,
    // so the camera keeps orbiting when the mouse leaves it.
    SDL_GetGlobalMouseState(&position.x, &position.y);
    if (mainWindow) {
        int left = 0;
        int top = 0;
        SDL_GetWindowPosition(mainWindow, &left, &top);
        position.x -= left;
        position.y -= top;
    }
    return position;
}

void swapBuffers()
{
    if (!mainWindow)
        return;
    SDL_GL_SwapWindow(mainWindow);
    countPresentedFrame();
}

bool windowPlacement(WindowPlacement& placement)
{
    if (!mainWindow)
        return false;
    SDL_GetWindowPosition(mainWindow, &placement.x, &placement.y);
    SDL_GetWindowSize(mainWindow, &placement.width, &placement.height);
    placement.positioned = true;
    return true;
}

void setWindowIcon(const unsigned char* rgba, int side)
{
    if (!mainWindow || !rgba || side <= 0)
        return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), side, side, 32,
                                                           4 * side, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
        return;
    SDL_SetWindowIcon(mainWindow, icon);
    SDL_FreeSurface(icon);
}

void setWindowTitle(const std::string& title)
{
    if (mainWindow)
        SDL_SetWindowTitle(mainWindow, title.c_str());
}

void dropInputGivenWhileModal()
{
    if (!mainWindow)
        return;
    SDL_PumpEvents();
    SDL_FilterEvents(keepOnlyWhatOutlivesABox, nullptr);
}

bool displayAvailable()
{
    if (videoStarted)
        return true;
    chooseVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

int showSdlBox(BoxKind kind, const std::string& caption, const std::string& text,
               const std::vector<std::string>& labels, int fallback, bool& shown)
{
    shown = false;
    const int last = static_cast<int>(labels.size()) - 1;
    if (last < 0)
        return fallback;
    // Before the window exists the display is started for the box alone.
    if (!videoStarted) {
        chooseVideoDrivers();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return fallback;
    }
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int i = 0; i <= last; ++i) {
        Uint32 flags = 0;
        if (i == 0)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i == last)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, i, labels[std::size_t(i)].c_str()});
    }
    SDL_MessageBoxData box{};
    box.flags = sdlKind(kind) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();
    int answer = fallback;
    {
        // SDL draws its box in a child process and waits for it; a termination signal ends
        // that child, and the box returns.
        const ChildrenEndedOnTermination endedOnTermination;
        shown = SDL_ShowMessageBox(&box, &answer) == 0;
    }
    if (!videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    dropInputGivenWhileModal();
    if (terminationRequested() || !shown || answer < 0 || answer > last)
        return fallback;
    return answer;
}

}  // namespace platform
