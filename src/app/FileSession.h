// The open landscape file and every question about it: which file is open and where saves go,
// the stamps of the files it was read from or written to, the recovery copy it was opened from,
// and the questions before a file is opened, saved or closed (unsaved changes, a read-only
// target, a file changed on disk, recovered changes). The start-up opens the file through it;
// the main loop hands it the menu's and the keys' requests.
#pragma once

#include "landscape/SafeWrite.h"

#include <map>
#include <string>

struct EditorState;
class LoopHost;
class RecoveryKeeper;

// The file names the session works with.
struct SessionFiles {
    std::string fileName;      // the landscape being edited
    std::string saveFileName;  // target of the last save that succeeded; empty before the first
    std::string dialogTitle;   // title of the last dialog shown
    // The folders of the files last chosen in the open and the save dialog (remembered between
    // runs); the next dialog of each kind starts there. Empty: none yet.
    std::string openFolder;
    std::string saveFolder;

    // The files the landscape was loaded from or saved to, by full path, with their stamps
    // then: a save over one of them first checks that no one has changed it since.
    std::map<std::string, FileStamp> versions;

    void remember(const std::string& path, const FileStamp& stamp);
    // True when `path` is one of the files above and is no longer as it was left.
    bool changedOnDisk(const std::string& path) const;
};

class FileSession {
public:
    // `recovery`, when given, keeps recovery copies of the unsaved changes and is asked about
    // a copy of each file opened.
    FileSession(EditorState& state, LoopHost& host, RecoveryKeeper* recovery = nullptr)
        : state_(state), host_(host), recovery_(recovery)
    {
    }

    SessionFiles& files() { return files_; }
    const SessionFiles& files() const { return files_; }

    // The landscape to edit at start: `file` (from the command line; empty: ask) if it can be
    // opened, else the open dialog's choice. With `offerRecovery` a recovery copy of it with
    // unsaved changes is offered first; when the user cancels that question the open dialog
    // asks again. False with `exitCode` set when there is nothing to edit (1 for a file that
    // cannot be opened, 0 for a cancelled dialog).
    bool chooseAtStart(const std::string& file, bool offerRecovery, int& exitCode);

    // Reads the chosen file into the state and notes its stamp; with recovered changes chosen,
    // the file for them to be replayed over, or the copy itself when the file does not load.
    // False with `error` naming the file and the problem.
    bool loadAtStart(std::string& error);

    // Once the editor has started on a file with recovered changes: the changes are replayed
    // over the file as one entry of the history (one undo gives the file back), or, where that
    // cannot be, the copy is loaded whole as unsaved changes; the copy stands for them, and the
    // view says so. Nothing for a file opened without its copy.
    void adoptRecoveredCopy();

    // With unsaved changes, asks whether to save them first. True when the landscape may be
    // closed (saved, or the user chose not to save); false to keep it open.
    bool mayCloseLandscape();

    // Another landscape in place of this one: the unsaved changes asked about, the open
    // dialog, the recovery question and the load (a failure is reported). True when the dialog
    // gave a file, whether or not it was then opened.
    bool openAnother();

    // The save dialog titled `title`, a question about a target that is read-only or changed
    // on disk, then the save. True when a file was chosen.
    bool saveWithDialog(const std::string& title);

    // Saves to the open file without a dialog; a landscape never named asks for a name. True
    // when the save was attempted (a failure is reported).
    bool saveToOpenFile();

    // After each frame, and while the window is minimised: lets the recovery keeper write a
    // copy of unsaved changes when one is due.
    void keepRecoveryCopy();

    // The editing has ended with the changes saved or given up: their recovery copy goes.
    void end();

    // The program is told to end (a logout, Ctrl+C): unsaved changes go to the recovery copy
    // now, before this returns, so that the next start offers them. Nothing is asked.
    void keepChangesForNextStart();

    // The file saves go to: the last one saved, else the one loaded.
    const std::string& openFile() const;

private:
    // Asks about a chosen target that is read-only or was changed by someone else.
    enum class Target { Save, ChooseAnother, Cancel };
    Target confirmTarget(const std::string& path);
    // Saves to `path` and, when that worked, makes it the open file and says so in the view;
    // a failure is reported in a box. True when the file was written.
    bool writeTo(const std::string& path);
    // Loads the recovery copy at `copyPath` in place of the landscape, its changes unsaved; a
    // failure is reported in a box.
    bool loadRecoveredWhole(const std::string& copyPath);

    EditorState& state_;
    LoopHost& host_;
    RecoveryKeeper* recovery_;
    SessionFiles files_;
    std::string recoveredCopy_;  // the recovery copy chosen at start; empty for the file alone
    bool replayCopy_ = false;    // the file itself loaded at start, for the copy to be replayed over it
};
