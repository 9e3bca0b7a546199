// The editor's start-up and shut-down steps, each checked, for main() to run as two
// mirrored lists.
#pragma once

#include "app/FileSession.h"
#include "app/LoopHost.h"
#include "app/Recovery.h"
#include "app/Settings.h"
#include "app/WindowProc.h"

#include <functional>
#include <string>

struct EditorState;

struct CommandLine {
    std::string file;         // empty: ask with the open dialog
    int benchmarkFrames = 0;  // above 0: measure that many frames per view instead of editing
};

class Application {
public:
    // Every request to the desktop goes to `host`: DesktopHost in the program, a script in tests.
    Application(EditorState& editor, LoopHost& host);

    // The settings remembered from the last run (the window, the dialogs' folders, the tools);
    // a damaged file is said on standard error, and in the view once it shows, and replaced by
    // the defaults at once. A benchmark run keeps none and measures the defaults.
    void readSettings(const CommandLine& commandLine);

    // The landscape to edit: the command-line file if it can be opened, else the open
    // dialog's choice. A recovery copy of it with unsaved changes is offered first; when the
    // user cancels that question the open dialog asks again. False with `exitCode` set when
    // there is nothing to edit (1 for a file that cannot be opened, 0 for a cancelled dialog).
    bool chooseFile(const CommandLine& commandLine, int& exitCode);
    bool openWindow();     // window, GL context, projection and fixed GL state
    bool loadLandscape();  // the chosen file
    bool startEditor();    // data files and everything derived from the landscape
    int runLoop();         // until the window is closed or a quit is confirmed
    const std::string& fileName() const { return session_.files().fileName; }  // the file chosen

    // Writes the settings of this run for the next (nothing when none were read); a failure is
    // said on standard error.
    void writeSettings();
    void stopEditor();   // unload
    void closeWindow();

    // Told as each start-up step ends, with the step's name (a literal): the benchmark mode
    // logs when.
    std::function<void(const char* step)> onStartupStep;

private:
    void stepDone(const char* step)
    {
        if (onStartupStep)
            onStartupStep(step);
    }

    EditorState& editor_;
    InputState input_;
    LoopHost& host_;
    RecoveryKeeper recovery_;
    FileSession session_;  // the open file, its recovery copies and the questions about them
    EditorSettings settings_;
    bool keepSettings_ = false;    // read at start, so written at the end
    std::string settingsProblem_;  // a damaged settings file, for the view once it shows
};
