// The desktop through SDL2: the window and its GL context, the message queue, the cursor,
// buffer swapping and message boxes.
#include "platform/FrameCounter.h"
#include "platform/MessageQueue.h"
#include "platform/Platform.h"
#include "platform/SdlEvents.h"

#include <SDL.h>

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

void writeToStderr(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", displayText(caption).c_str(), displayText(text).c_str());
    std::fflush(stderr);
}

// A box with the given buttons (Return and Escape defaults among their flags); the id of the
// button chosen, or `fallback` when the box cannot be shown or is closed without a button.
int showBox(Uint32 kind, const std::string& caption, const std::string& text,
            const std::vector<SDL_MessageBoxButtonData>& buttons, int fallback)
{
    const std::string shownCaption = displayText(caption);
    const std::string shownText = displayText(text);
    SDL_MessageBoxData box{};
    box.flags = kind | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = shownCaption.c_str();
    box.message = shownText.c_str();
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();
    int answer = fallback;
    if (SDL_ShowMessageBox(&box, &answer) != 0)
        return fallback;
    return answer;
}

// Only drivers that put a window on the user's screen. Left to itself, SDL falls back to
// its offscreen driver when no display answers, and the editor would run on with no window
// at all. Wayland is tried only in a Wayland session (elsewhere its library just prints a
// complaint). SDL_VIDEODRIVER in the environment still decides when it is set.
void chooseVideoDrivers()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "x11,wayland" : "x11");
}

}  // namespace

// Scripted runs (tests, automation) can turn the boxes off; the texts still reach stderr.
bool messageBoxesWanted()
{
    const char* off = std::getenv("TELLURIX_NO_MESSAGE_BOXES");
    return !(off && *off);
}

bool createWindow(const std::string& title, int width, int height, std::string& error)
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
    mainWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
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
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Message translated;
        if (translateEvent(event, translated))
            queue.push(translated);
    }
    return queue.pop(message);
}

void frameDone() { queue.frameDone(); }

void waitForMessage(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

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

void setWindowTitle(const std::string& title)
{
    if (mainWindow)
        SDL_SetWindowTitle(mainWindow, title.c_str());
}

void showMessage(const std::string& caption, const std::string& text)
{
    writeToStderr(caption, text);
    if (messageBoxesWanted())
        showMessageBox(caption, text);
}

bool showMessageBox(const std::string& caption, const std::string& text)
{
    // Before the window exists, the display is tried first: without one there is nowhere to
    // show a box, and SDL would still start its helper programs, which only add complaints to
    // stderr.
    if (!videoStarted) {
        chooseVideoDrivers();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
    }
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, displayText(caption).c_str(),
                                                 displayText(text).c_str(), nullptr) == 0;
    if (!videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

// The button that Return chooses comes first. On X SDL shows its boxes with zenity when it
// is installed, and there Return presses the button holding the focus, which is the first;
// listed in this order the buttons also read as on other desktops, the default on the left.
bool askYesNo(const std::string& caption, const std::string& text)
{
    writeToStderr(caption, text);
    if (!messageBoxesWanted())
        return false;
    return showBox(SDL_MESSAGEBOX_INFORMATION, caption, text,
                   {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
                    {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"}},
                   0) == 1;
}

SaveChangesAnswer askSaveChanges(const std::string& caption, const std::string& text)
{
    writeToStderr(caption, text);
    if (!messageBoxesWanted())
        return SaveChangesAnswer::DontSave;
    switch (showBox(SDL_MESSAGEBOX_WARNING, caption, text,
                    {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, int(SaveChangesAnswer::Save), "Save"},
                     {0, int(SaveChangesAnswer::DontSave), "Don't Save"},
                     {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, int(SaveChangesAnswer::Cancel), "Cancel"}},
                    int(SaveChangesAnswer::Cancel))) {
    case int(SaveChangesAnswer::Save): return SaveChangesAnswer::Save;
    case int(SaveChangesAnswer::DontSave): return SaveChangesAnswer::DontSave;
    default: return SaveChangesAnswer::Cancel;  // closed without a button
    }
}

int askChoice(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons)
{
    writeToStderr(caption, text);
    const int last = static_cast<int>(buttons.size()) - 1;
    if (!messageBoxesWanted() || last < 0)
        return last;
    std::vector<SDL_MessageBoxButtonData> data;
    for (int i = 0; i <= last; ++i) {
        Uint32 flags = 0;
        if (i == 0)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i == last)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, i, buttons[std::size_t(i)].c_str()});
    }
    const int answer = showBox(SDL_MESSAGEBOX_WARNING, caption, text, data, last);
    return answer >= 0 && answer <= last ? answer : last;
}

}  // namespace platform
