// What the rest of the program may ask of the desktop: one window with a GL context, the
// next input message, the cursor, buffer swapping, message boxes, the open and save file
// dialogs and a few process paths. Only src/platform/ talks to SDL; everything else sees
// the program's own message type below.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Virtual-key codes of the keys the editor reads (letters are their capital ASCII code).
enum VirtualKey : int {
    kKeyReturn = 0x0D,
    kKeyShift = 0x10,
    kKeyControl = 0x11,
    kKeyEscape = 0x1B,
    kKeyHome = 0x24,
    kKeyLeft = 0x25,
    kKeyUp = 0x26,
    kKeyRight = 0x27,
    kKeyDown = 0x28,
    kKeyF1 = 0x70,
    kKeyF2 = 0x71,
    kKeyOpenBracket = 0xDB,   // [
    kKeyCloseBracket = 0xDD,  // ]
};

enum class MouseButton { Left, Right, Middle };

// One input message, already translated from the desktop's events.
struct Message {
    enum class Type {
        KeyDown,     // key: virtual-key code 0..255
        KeyUp,       // key
        ButtonDown,  // button
        ButtonUp,    // button
        Activate,    // minimised: true when the window was minimised, false when restored
        FocusLost,   // another window has the keyboard; a button released there is not seen
        Size,        // width, height: the new client size
        Close,       // the close box
        Wheel,       // wheel: notches turned, positive away from the user
        Terminate,   // a termination signal came (see catchTerminationSignals): end soon, asking nothing
    };
    Type type = Type::KeyDown;
    int key = 0;
    MouseButton button = MouseButton::Left;
    bool minimised = false;
    int width = 0;
    int height = 0;
    int wheel = 0;
};

struct CursorPosition {
    int x = 0;
    int y = 0;
};

// From now on SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) are the
// program's to handle (signals ignored at the start, as under nohup, stay ignored). The first
// such signal is reported once by pollMessage as a Terminate message, before any other, and
// from then on by terminationRequested(). A message box or file dialog open when it comes is
// closed at once and gives its cancel answer (the last button; no file), and none is shown
// afterwards. A second signal of the same kind ends the program the default way.
void catchTerminationSignals();

// True once one of the signals above came.
bool terminationRequested();

// Creates the window (resizable, client area width x height, shown and focused) with a
// double-buffered RGBA compatibility-profile GL context and at least 16 depth bits, makes
// the context current and keeps the screen saver off. On failure `error` says why.
bool createWindow(const std::string& title, int width, int height, std::string& error);

// Releases the context and the window; safe to call when none exists.
void destroyWindow();

// Takes the next message without waiting; false when none is ready. While a message box or
// file dialog is open the window is modal: its presses, clicks, wheel turns and close
// requests are dropped, never handed out later; releases and window changes are kept. A key or button
// release whose press arrived after the last frameDone() is held back (with everything
// behind it) until the next frameDone(), so a quick tap is seen by one frame.
bool pollMessage(Message& message);

// Tells the queue that one frame has run since the messages it handed out.
void frameDone();

// Sleeps until a desktop event arrives or `milliseconds` pass (for a minimised window,
// which draws nothing).
void waitForMessage(int milliseconds);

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

#include "platform/FileDialogs.h"
#include "platform/ProcessPaths.h"
