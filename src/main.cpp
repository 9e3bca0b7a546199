// tellurix [FILE] (or --benchmark-frames N FILE): start-up and shut-down of the editor, as two mirrored lists.
// tellurix COMMAND ...: a subcommand, without the editor's window.
#include "app/Application.h"
#include "app/DesktopHost.h"
#include "app/EditorState.h"
#include "benchmark/FrameBenchmark.h"
#include "cli/Commands.h"
#include "cli/EditorCommandLine.h"
#include "platform/Signals.h"

int main(int argc, char** argv)
{
    if (argc > 1 && isCommandName(argv[1]))
        return runCommand(argc - 1, argv + 1);

    CommandLine commandLine;
    if (const int code = parseCommandLine(argc, argv, commandLine); code != kGoOn)
        return code;

    // A logout, a closed terminal or Ctrl+C is the editor's to handle: it asks nothing then.
    // A benchmark run just ends.
    if (commandLine.benchmarkFrames == 0)
        platform::catchTerminationSignals();
    static EditorState editor;  // the one state object, sized for the largest landscape
    StartupLog startup;  // for a benchmark run's report
    DesktopHost desktop(editor);
    Application app(editor, desktop);
    if (commandLine.benchmarkFrames > 0)
        app.onStartupStep = [&startup](const char* step) { startup.mark(step); };
    app.readSettings(commandLine);
    int code = 0;
    if (!app.chooseFile(commandLine, code))
        return code;
    if (!app.openWindow())
        return 1;
    if (!app.loadLandscape()) {
        app.closeWindow();
        return 1;
    }
    if (!app.startEditor()) {
        app.stopEditor();
        app.closeWindow();
        return 1;
    }

    code = commandLine.benchmarkFrames > 0
               ? runFrameBenchmark(editor, app.fileName(), commandLine.benchmarkFrames, startup)
               : app.runLoop();

    app.writeSettings();
    app.stopEditor();
    app.closeWindow();
    return code;
}
