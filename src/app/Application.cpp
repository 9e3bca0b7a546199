/*
 * Runs the editor's start-up and shut-down steps against an EditorState and a LoopHost, with a
 * FileSession that holds the open file and its recovery copies. readSettings has to run before
 * openWindow and writeSettings, because the keepSettings_ flag it sets decides both whether the
 * window takes the remembered placement and whether anything is written back. openWindow gives the
 * editor callbacks that capture this (cursor, buffer swap, title), and closeWindow clears them
 * before the window is destroyed. Each step that succeeds is reported by name through stepDone.
 */
#include "app/Application.h"

#include "app/DataFolders.h"
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "app/MainLoop.h"
#include "app/MergeConflicts.h"
#include "app/ProgramName.h"
#include "app/RememberedSettings.h"
#include "app/WindowIcon.h"
#include "platform/Platform.h"
#include "platform/ProcessPaths.h"

#include <cstdio>

namespace {

// An unknown (empty) user state directory gives an empty result rather than the root-level path
// "/recovery".
std::string recoveryDirectory()
{
    const std::string state = platform::userStateDirectory();
    return state.empty() ? state : state + "/recovery";
}

}  // namespace

// recovery_ is declared before session_, so it is built first and session_ receives a pointer to
// an already constructed keeper.
Application::Application(EditorState& editor, LoopHost& host)
    : editor_(editor), host_(host), recovery_(recoveryDirectory()), session_(editor, host_, &recovery_)
{
}

void Application::readSettings(const CommandLine& commandLine)
{
    // A benchmark run returns before keepSettings_ is set, so nothing is read now, writeSettings
    // later writes nothing, and openWindow uses the default placement.
    if (commandLine.benchmarkFrames > 0)
        return;
    keepSettings_ = true;
    const std::string path = settingsPath();
    const SettingsRead read = readSettingsFile(path);
    settings_ = read.settings;
    // settingsProblem_ is kept so that startEditor can post the notice in the view once it is
    // showing.
    if (read.outcome == SettingsRead::Outcome::Damaged) {
        settingsProblem_ = read.problem + "; the settings start again from the defaults";
        std::fprintf(stderr, "%s: %s\n", kProgramName, settingsProblem_.c_str());
        // Replaced now, so that the damage is reported once.
        std::string error;
        if (!writeSettingsFile(path, settings_, error))
            std::fprintf(stderr, "%s: %s\n", kProgramName, error.c_str());
    }
    // The dialogs' folders live in the session from here on, and writeSettings copies them back
    // before saving.
    session_.files().openFolder = settings_.openFolder;
    session_.files().saveFolder = settings_.saveFolder;
}

void Application::writeSettings()
{
    if (!keepSettings_)
        return;
    // The placement the host reports now overwrites the one that was read, so the next run opens
    // where this one was left.
    host_.windowPlacement(settings_.window);
    settings_.openFolder = session_.files().openFolder;
    settings_.saveFolder = session_.files().saveFolder;
    captureSettings(editor_, settings_);
    std::string error;
    const std::string path = settingsPath();
    // An empty settings path skips the write without printing any message.
    if (!path.empty() && !writeSettingsFile(path, settings_, error))
        std::fprintf(stderr, "%s: the settings cannot be kept: %s\n", kProgramName, error.c_str());
}

bool Application::chooseFile(const CommandLine& commandLine, int& exitCode)
{
    // The second argument is false only for a benchmark run.
    editor_.dataDirectories = dataDirectoriesOfThisRun();
    return session_.chooseAtStart(commandLine.file, commandLine.benchmarkFrames == 0, exitCode);
}

bool Application::openWindow()
{
    std::string error;
    // The file is known by now, so the window shows its name from the start.
    const std::string title = windowTitle(kProgramName, session_.files().fileName, false);
    // A benchmark run and a first start take the editor's default size, centred.
    const platform::WindowPlacement wanted = keepSettings_ ? settings_.window : platform::WindowPlacement{};
    if (!host_.createWindow(title, wanted, error)) {
        host_.showMessage("Error", "Error Creating Window: " + error);
        return false;
    }
    host_.setWindowIcon(kWindowIconPixels, kWindowIconSide);
    // The render cache is sized from the placement the host reports after creation, not from the
    // one requested, which may be the default.
    platform::WindowPlacement placed = wanted;
    host_.windowPlacement(placed);
    // Both lambdas capture this; closeWindow resets them before the window goes.
    editor_.cursorSource = [this] {
        const platform::CursorPosition position = host_.cursorPosition();
        return CursorPoint{position.x, position.y};
    };
    editor_.swapSource = [this] { host_.swapBuffers(); };
    editor_.renderCache.window.resize(placed.width, placed.height);
    editor_.renderCache.window.setupGlState();
    editor_.readouts.layer = std::make_unique<Readouts>();
    // Without its font the status line still shows, in ImGui's own font; no box for that.
    if (!editor_.readouts.layer->fontProblem().empty())
        std::fprintf(stderr, "%s: %s\n", kProgramName, editor_.readouts.layer->fontProblem().c_str());
    // Title changes go through the host, so tests with a scripted host see them as well.
    editor_.readouts.title = WindowTitle([this](const std::string& shown) { host_.setWindowTitle(shown); });
    editor_.readouts.title.show(title);
    stepDone("window and GL context");
    return true;
}

bool Application::loadLandscape()
{
    std::string error;
    if (session_.loadAtStart(error)) {
        stepDone("landscape file read and checked");
        return true;
    }
    host_.showMessage("Error", error);
    return false;
}

bool Application::startEditor()
{
    std::string error;
    if (startUp(editor_, error, [this](const char* step) { stepDone(step); })) {
        if (keepSettings_)
            applySettings(editor_, settings_);
        if (!settingsProblem_.empty())
            editor_.readouts.post("The settings file was damaged; the defaults are used");
        // The recovered copy is adopted only after the editor has started and the settings have
        // been applied.
        session_.adoptRecoveredCopy();
        openConflictList(editor_, session_.files().fileName);
        stepDone("settings, recovered copy");
        return true;
    }
    host_.showMessage("Error", error);
    return false;
}

int Application::runLoop()
{
    MainLoop loop(editor_, input_, session_, host_);
    const int code = loop.run();
    // The loop ends once the changes were saved or the user gave them up; after a termination
    // signal their copy stays for the next start.
    if (!input_.terminatePosted)
        session_.end();
    return code;
}

void Application::stopEditor() { unload(editor_); }

void Application::closeWindow()
{
    editor_.readouts.layer.reset();  // its font texture goes while the context still exists
    // Dropping the title and both sources releases every callback that captures this before the
    // window is destroyed.
    editor_.readouts.title = WindowTitle();
    editor_.cursorSource = nullptr;
    editor_.swapSource = nullptr;
    host_.destroyWindow();
}
