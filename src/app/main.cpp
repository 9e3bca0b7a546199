// tellurix [FILE] (or --benchmark-frames N FILE): start-up and shut-down of the editor, as two mirrored lists.
#include "app/Application.h"
#include "app/EditorState.h"

int main(int argc, char** argv)
{
    CommandLine commandLine;
    if (const int code = parseCommandLine(argc, argv, commandLine); code != kGoOn)
        return code;

    static EditorState editor;  // the one state object, sized for the largest landscape
    Application app(editor);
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

    code = commandLine.benchmarkFrames > 0 ? app.runBenchmark(commandLine.benchmarkFrames) : app.runLoop();

    app.stopEditor();
    app.closeWindow();
    return code;
}
