// The message and frame loop: messages before frames, no frame while minimised, Escape
// steps the menu back, and after each frame the menu's requests and the key commands run
// in a fixed order. Everything it needs from the desktop goes through LoopHost, so a test
// can script a whole session.
#pragma once

#include "app/KeyTable.h"
#include "app/WindowProc.h"
#include "landscape/SafeWrite.h"
#include "platform/Platform.h"

#include <map>
#include <string>
#include <vector>

struct EditorState;
class RecoveryKeeper;

extern const char* const kProgramName;  // "Tellurix 1.0b SE": window title, dialog titles

// The same file under every name it is given (relative, through links); the name itself when
// the file does not exist.
std::string fullPath(const std::string& path);

// What the loop asks of its surroundings.
class LoopHost {
public:
    virtual ~LoopHost();
    virtual bool nextMessage(platform::Message& message) = 0;  // without waiting
    virtual void waitWhileInactive() = 0;  // no message and the window is minimised
    virtual void drawFrame() = 0;
    virtual void frameDone() = 0;  // one frame and its commands have run
    virtual bool askYesNo(const std::string& caption, const std::string& text) = 0;
    virtual platform::SaveChangesAnswer askSaveChanges(const std::string& caption, const std::string& text) = 0;
    // The index of the button chosen; Return the first, Escape (and no answer) the last.
    virtual int askChoice(const std::string& caption, const std::string& text,
                          const std::vector<std::string>& buttons) = 0;
    virtual void showMessage(const std::string& caption, const std::string& text) = 0;
    // False where the questions above cannot reach the user (scripted runs): each then gives
    // its safe answer without asking.
    virtual bool canAsk() const { return true; }
    virtual bool openDialog(const std::string& title, const std::string& initial, std::string& chosen) = 0;
    virtual bool saveDialog(const std::string& title, const std::string& initial, std::string& chosen) = 0;
};

// The file names the loop works with.
struct SessionFiles {
    std::string fileName;      // the landscape being edited
    std::string saveFileName;  // target of the last save that succeeded; empty before the first
    std::string dialogTitle;   // title of the last dialog shown

    // The files the landscape was loaded from or saved to, by full path, with their stamps
    // then: a save over one of them first checks that no one has changed it since.
    std::map<std::string, FileStamp> versions;

    void remember(const std::string& path, const FileStamp& stamp);
    // True when `path` is one of the files above and is no longer as it was left.
    bool changedOnDisk(const std::string& path) const;
};

// Escape: opens the menu, or closes its deepest open level.
void stepMenuBack(EditorState& state);

// Escape as the loop handles it: the help panel closes first; without it, stepMenuBack.
void stepBack(EditorState& state);

class MainLoop : private CommandHost {
public:
    // `recovery`, when given, keeps recovery copies of the unsaved changes and is asked
    // about them when another file is loaded.
    MainLoop(EditorState& state, InputState& input, SessionFiles& files, LoopHost& host,
             RecoveryKeeper* recovery = nullptr)
        : state_(state), input_(input), files_(files), host_(host), recovery_(recovery)
    {
    }

    enum class Pass { Continue, Quit };

    // One pass: a waiting message is dispatched; otherwise, while the window is active,
    // either Escape is handled or a frame is drawn and the commands run.
    Pass runPass();

    // Passes until the window is closed, a quit is confirmed or a termination signal came
    // (unsaved changes then stay in the recovery copy); returns the exit code (0).
    int run();

private:
    bool runCommands();  // true when the user confirmed quitting
    void saveAs() override;
    void save() override;
    void runLoadRequest();
    void runSaveAsRequest();
    bool saveWithDialog(const std::string& title);  // true when a file was chosen
    // Asks about a chosen target that is read-only or was changed by someone else.
    enum class Target { Save, ChooseAnother, Cancel };
    Target confirmTarget(const std::string& path);
    // Saves to the open file without a dialog; a landscape never named asks for a name. True
    // when the save was attempted (a failure is reported).
    bool saveToOpenFile();
    // Saves to `path` and, when that worked, makes it the open file and says so in the view;
    // a failure is reported in a box.
    void writeTo(const std::string& path);
    // With unsaved changes, asks whether to save them first. True when the landscape may be
    // closed (saved, or the user chose not to save); false to keep it open.
    bool mayCloseLandscape();
    bool consume(int key);
    // The file saves go to: the last one saved, else the one loaded.
    const std::string& openFile() const;
    // Lets the recovery keeper write a copy of unsaved changes when one is due.
    void keepRecoveryCopy();
    // The program is told to end (a logout, Ctrl+C): unsaved changes go to the recovery copy
    // now, before this returns, so that the next start offers them. Nothing is asked.
    void keepChangesForNextStart();

    EditorState& state_;
    InputState& input_;
    SessionFiles& files_;
    LoopHost& host_;
    RecoveryKeeper* recovery_;
};
