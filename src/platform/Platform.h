// What the rest of the program may ask of the desktop: one window with a GL context, the
// next input message, the cursor, buffer swapping and message boxes; the open and save file
// dialogs (FileDialogs.h) and a few process paths (ProcessPaths.h) beside them. Only
// src/platform/ talks to SDL; everything else sees the program's own message type (Message.h).
#pragma once

#include "platform/Message.h"

#include <string>
#include <vector>

namespace platform {

struct CursorPosition {
    int x = 0;
    int y = 0;
};

// Where the window's client area lies on the desktop, and its size, in pixels.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
    bool positioned = false;  // x and y hold a place; otherwise the window is centred

    bool operator==(const WindowPlacement&) const = default;
};

// Creates the window (resizable, shown and focused) with a double-buffered RGBA
// compatibility-profile GL context and at least 16 depth bits, makes the context current and
// keeps the screen saver off. The window takes `placement`'s size, no larger than the display
// it lies on, at its place when one is given and lies on a display, else centred. On failure
// `error` says why.
bool createWindow(const std::string& title, const WindowPlacement& placement, std::string& error);

// The window's placement now; false while there is no window.
bool windowPlacement(WindowPlacement& placement);

// Gives the window the picture `rgba` (side x side pixels, 4 bytes each, rows from the top) as
// its icon in the desktop's title bar and task list. Nothing happens while there is no window.
void setWindowIcon(const unsigned char* rgba, int side);

// Releases the context and the window; safe to call when none exists.
void destroyWindow();

// Takes the next message without waiting; false when none is ready. A key or button
// release whose press arrived after the last frameDone() is held back (with everything
// behind it) until the next frameDone(), so a quick tap is seen by one frame.
bool pollMessage(Message& message);

// Tells the queue that one frame has run since the messages it handed out.
void frameDone();

// Sleeps until a desktop event arrives (the pointer's motion included) or `milliseconds`
// pass: a minimised window, or an editor with nothing to draw, waits here. Returns at once
// while messages wait in the queue or after a termination signal.
void waitForMessage(int milliseconds);

// The editor's rest when it has nothing to draw: waitForMessage. While frames are counted
// (FrameCounter.h) the rest lasts at most a frame's time, and one that ends without an event
// counts as a frame: the picture on screen stands for it unchanged, so a program that waits
// for frames after its input sees them come from an editor at rest too.
void restUntilMessage(int milliseconds);

// Cursor position in client pixels of the window (origin top left).
CursorPosition cursorPosition();

void swapBuffers();

// Sets the window's title (UTF-8); nothing happens while there is no window.
void setWindowTitle(const std::string& title);

// `text` as valid UTF-8: each byte that does not belong to a valid sequence becomes U+FFFD.
// Every box below shows its caption and text in this form; messages that name a file use it
// for the name, so a name that is not UTF-8 still reads as nearly itself.
std::string displayText(const std::string& text);

// A message box with an OK button; the text is also written to standard error. With the
// environment variable TELLURIX_NO_MESSAGE_BOXES set (scripted runs) only stderr gets it.
void showMessage(const std::string& caption, const std::string& text);

// False when TELLURIX_NO_MESSAGE_BOXES turns the boxes off.
bool messageBoxesWanted();

// Only the box of showMessage, whatever the environment says; false when it could not be
// shown (no display, for one).
bool showMessageBox(const std::string& caption, const std::string& text);

// A question with Yes (answered by Return) and No (answered by Escape); true for Yes. The
// text is also written to standard error. Without boxes (see above) the answer is No.
bool askYesNo(const std::string& caption, const std::string& text);

// The answer to "Save changes to ... before closing?".
enum class SaveChangesAnswer { Save, DontSave, Cancel };

// A question with Save (answered by Return), Don't Save and Cancel (answered by Escape). The
// text is also written to standard error. Without boxes (see above) the answer is Don't Save,
// like askYesNo's No; when the box cannot be shown it is Cancel, so nothing is thrown away.
SaveChangesAnswer askSaveChanges(const std::string& caption, const std::string& text);

// A question with the given buttons, left to right; Return chooses the first and Escape the
// last, which should be the one that changes nothing (Cancel). Returns the index of the
// button chosen. The text is also written to standard error. Without boxes (see above), or
// when the box cannot be shown or is closed without a button, the answer is the last.
int askChoice(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons);

}  // namespace platform
