// The editor's start-up and shut-down steps, each checked, for main() to run as two
// mirrored lists.
#pragma once

#include "app/Benchmark.h"
#include "app/FileSession.h"
#include "app/LoopHost.h"
#include "app/Recovery.h"
#include "app/Settings.h"
#include "app/WindowProc.h"

#include <string>

struct EditorState;

struct CommandLine {
    std::string file;         // empty: ask with the open dialog
    int benchmarkFrames = 0;  // above 0: measure that many frames per view instead of editing
};

class Application {
public:
    explicit Application(EditorState& editor);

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
    int runBenchmark(int frames);  // measures frames, start-up and memory, prints them; 0

    // Writes the settings of this run for the next (nothing when none were read); a failure is
    // said on standard error.
    void writeSettings();
    void stopEditor();   // unload
    void closeWindow();

private:
    class DesktopHost : public LoopHost {
    public:
        explicit DesktopHost(EditorState& editor) : editor_(editor) {}
        bool nextMessage(platform::Message& message) override;
        void waitWhileInactive() override;
        void waitForInput(int milliseconds) override;
        void drawFrame() override;
        void frameDone() override;
        bool askYesNo(const std::string& caption, const std::string& text) override;
        platform::SaveChangesAnswer askSaveChanges(const std::string& caption, const std::string& text) override;
        int askChoice(const std::string& caption, const std::string& text,
                      const std::vector<std::string>& buttons) override;
        void showMessage(const std::string& caption, const std::string& text) override;
        bool canAsk() const override;
        bool openDialog(const std::string& title, const std::string& initial, std::string& chosen) override;
        bool saveDialog(const std::string& title, const std::string& initial, std::string& chosen) override;
        bool openRulesDialog(const std::string& title, const std::string& initial, std::string& chosen) override;

    private:
        EditorState& editor_;
    };

    EditorState& editor_;
    StartupLog startup_;  // when each start-up step ended, for the benchmark mode
    InputState input_;
    DesktopHost host_;
    RecoveryKeeper recovery_;
    FileSession session_;  // the open file, its recovery copies and the questions about them
    EditorSettings settings_;
    bool keepSettings_ = false;    // read at start, so written at the end
    std::string settingsProblem_;  // a damaged settings file, for the view once it shows
};
