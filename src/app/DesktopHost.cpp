/*
 * Answers every LoopHost request with the matching platform function, so the editor's loop runs
 * against a desktop window. The two frame steps instead call the free stepFrame and drawFrame
 * functions with the editor state given at construction. Dialogs and message boxes pass straight
 * through, except that showBox first asks the platform whether message boxes are wanted at all.
 * The open dialogs differ only in the FileKind they pass, if any.
 */
#include "app/DesktopHost.h"

#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "platform/FileDialogs.h"
#include "platform/Platform.h"

bool DesktopHost::createWindow(const std::string& title, const platform::WindowPlacement& wanted, std::string& error)
{
    return platform::createWindow(title, wanted, error);
}

void DesktopHost::destroyWindow() { platform::destroyWindow(); }

bool DesktopHost::windowPlacement(platform::WindowPlacement& placement) { return platform::windowPlacement(placement); }

void DesktopHost::setWindowIcon(const unsigned char* rgba, int side) { platform::setWindowIcon(rgba, side); }

void DesktopHost::setWindowTitle(const std::string& title) { platform::setWindowTitle(title); }

platform::CursorPosition DesktopHost::cursorPosition() { return platform::cursorPosition(); }

void DesktopHost::swapBuffers() { platform::swapBuffers(); }

bool DesktopHost::nextMessage(platform::Message& message)
{
    return platform::pollMessage(message);
}

// The wait uses a fixed 50 given to waitForMessage, where waitForInput passes on its caller's
// count to restUntilMessage.
void DesktopHost::waitWhileInactive() { platform::waitForMessage(50); }

void DesktopHost::waitForInput(int milliseconds) { platform::restUntilMessage(milliseconds); }

// The global qualifier reaches the free function; without it the name would find this member and
// call itself.
void DesktopHost::stepFrame() { ::stepFrame(editor_); }

void DesktopHost::drawFrame() { ::drawFrame(editor_); }

void DesktopHost::frameDone() { platform::frameDone(); }

bool DesktopHost::askYesNo(const std::string& caption, const std::string& text)
{
    return platform::askYesNo(caption, text);
}

platform::SaveChangesAnswer DesktopHost::askSaveChanges(const std::string& caption,
                                                                    const std::string& text)
{
    return platform::askSaveChanges(caption, text);
}

int DesktopHost::askChoice(const std::string& caption, const std::string& text,
                                        const std::vector<std::string>& buttons)
{
    return platform::askChoice(caption, text, buttons);
}

void DesktopHost::showMessage(const std::string& caption, const std::string& text)
{
    platform::showMessage(caption, text);
}

bool DesktopHost::showBox(const std::string& caption, const std::string& text)
{
    // When message boxes are not wanted nothing is shown and false is returned, just as when the
    // platform's box returns false.
    return platform::messageBoxesWanted() && platform::showMessageBox(caption, text);
}

// The same test showBox makes before it shows anything.
bool DesktopHost::canAsk() const { return platform::messageBoxesWanted(); }

bool DesktopHost::openDialog(const std::string& title, const std::string& initial,
                                          std::string& chosen)
{
    return platform::openFileDialog(title, initial, chosen);
}

bool DesktopHost::saveDialog(const std::string& title, const std::string& initial,
                                          std::string& chosen)
{
    return platform::saveFileDialog(title, initial, chosen);
}

// Unlike openDialog, this one and openPictureDialog name a file kind for the platform's open
// dialog.
bool DesktopHost::openRulesDialog(const std::string& title, const std::string& initial,
                                               std::string& chosen)
{
    return platform::openFileDialog(title, initial, chosen, platform::FileKind::MaterialRules);
}

bool DesktopHost::openPictureDialog(const std::string& title, const std::string& initial, std::string& chosen)
{
    return platform::openFileDialog(title, initial, chosen, platform::FileKind::Picture);
}
