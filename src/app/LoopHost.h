// Everything the editor's start-up, main loop and file session ask of the desktop: the window,
// the next message, the frame, the questions and message boxes, and the file dialogs. The program's one
// host (Application's) passes them on to the platform layer; tests script them, the choice of
// the file at start-up included.
#pragma once

#include "platform/Platform.h"

#include <string>
#include <vector>

class LoopHost {
public:
    virtual ~LoopHost();

    // The window with its GL context current, placed as `wanted` asks (platform::createWindow);
    // false with `error` when it cannot be made. A host without a desktop makes none.
    virtual bool createWindow(const std::string& /*title*/, const platform::WindowPlacement& /*wanted*/,
                              std::string& error)
    {
        error = "there is no desktop";
        return false;
    }
    virtual void destroyWindow() {}
    // The window's placement now; false while there is none.
    virtual bool windowPlacement(platform::WindowPlacement& /*placement*/) { return false; }
    virtual void setWindowIcon(const unsigned char* /*rgba*/, int /*side*/) {}
    virtual void setWindowTitle(const std::string& /*title*/) {}
    virtual platform::CursorPosition cursorPosition() { return {}; }
    virtual void swapBuffers() {}

    virtual bool nextMessage(platform::Message& message) = 0;  // without waiting
    virtual void waitWhileInactive() = 0;  // no message and the window is minimised
    // No message and nothing to draw: sleeps until input comes or `milliseconds` pass.
    virtual void waitForInput(int milliseconds) = 0;
    // A frame in two steps: the pointer, the pick and the tools first, then the drawing.
    virtual void stepFrame() = 0;
    virtual void drawFrame() = 0;
    virtual void frameDone() = 0;  // one frame and its commands have run
    virtual bool askYesNo(const std::string& caption, const std::string& text) = 0;
    virtual platform::SaveChangesAnswer askSaveChanges(const std::string& caption, const std::string& text) = 0;
    // The index of the button chosen; Return the first, Escape (and no answer) the last.
    virtual int askChoice(const std::string& caption, const std::string& text,
                          const std::vector<std::string>& buttons) = 0;
    virtual void showMessage(const std::string& caption, const std::string& text) = 0;
    // The box of showMessage alone, nothing on standard error; false where it was not shown
    // (boxes are off for scripted runs, or no box can be shown), as a host without boxes says.
    virtual bool showBox(const std::string& /*caption*/, const std::string& /*text*/) { return false; }
    // False where the questions above cannot reach the user (scripted runs): each then gives
    // its safe answer without asking.
    virtual bool canAsk() const { return true; }
    virtual bool openDialog(const std::string& title, const std::string& initial, std::string& chosen) = 0;
    virtual bool saveDialog(const std::string& title, const std::string& initial, std::string& chosen) = 0;
    // The open dialog for a material rules file (text) instead of a landscape.
    virtual bool openRulesDialog(const std::string& title, const std::string& initial, std::string& chosen) = 0;
    // The open dialog for a picture (a source image or a band offset map).
    virtual bool openPictureDialog(const std::string& title, const std::string& initial, std::string& chosen)
    {
        return openDialog(title, initial, chosen);
    }
};
