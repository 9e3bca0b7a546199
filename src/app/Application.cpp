#include "app/Application.h"

#include "app/Commands.h"
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "platform/Platform.h"
#include "platform/ProcessPaths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

void printUsage(std::FILE* to)
{
    std::fprintf(to,
                 "Usage: tellurix [FILE]\n"
                 "Edit the Moonvale landscape FILE (.lnd). Without FILE an open dialog asks for one.\n"
                 "Brushes.txt and Tellurix.dat are read from the current directory, else from\n"
                 "$XDG_CONFIG_HOME/tellurix (~/.config/tellurix), else from the program's data.\n"
                 "\n"
                 "  --help     show this help and exit\n"
                 "  --version  show the version and exit\n"
                 "  --benchmark-frames N FILE\n"
                 "             open FILE, draw N frames in the default view and N with the whole\n"
                 "             map in view, print frame times, start-up time and peak memory\n"
                 "             against bare GL floors, and exit\n"
                 "\n"
                 "Commands (tellurix COMMAND --help for each; a file named like a command opens\n"
                 "with tellurix ./NAME or tellurix -- NAME):\n");
    printCommandSummary(to);
}

// Why `path` cannot be read as a landscape, or empty when it can be opened. Opened without
// waiting, so that a FIFO is refused at once instead of holding the start for ever.
std::string openProblem(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::strerror(errno);
    struct stat st {};
    std::string problem;
    if (::fstat(fd, &st) != 0)
        problem = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        problem = std::strerror(EISDIR);
    else if (!S_ISREG(st.st_mode))
        problem = "not a regular file";
    ::close(fd);
    return problem;
}

// A frame count of 1 .. 1000000, or 0 when `text` is not one.
int frameCount(const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < 1 || value > 1000000)
        return 0;
    return static_cast<int>(value);
}

}  // namespace

int parseCommandLine(int argc, const char* const* argv, CommandLine& commandLine)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            printUsage(stdout);
            return 0;
        } else if (!optionsEnded && argument == "--version") {
            std::printf("%s (tellurix %s)\n", kProgramName, TELLURIX_VERSION);
            return 0;
        } else if (!optionsEnded && argument == "--benchmark-frames") {
            commandLine.benchmarkFrames = i + 1 < argc ? frameCount(argv[i + 1]) : 0;
            if (commandLine.benchmarkFrames == 0) {
                std::fprintf(stderr, "tellurix: --benchmark-frames needs a frame count from 1 to 1000000\n");
                printUsage(stderr);
                return 2;
            }
            ++i;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "tellurix: unknown option %s\n", argument.c_str());
            printUsage(stderr);
            return 2;
        } else if (!commandLine.file.empty()) {
            std::fprintf(stderr, "tellurix: only one landscape file can be edited at a time\n");
            printUsage(stderr);
            return 2;
        } else {
            commandLine.file = argument;
        }
    }
    if (commandLine.benchmarkFrames > 0 && commandLine.file.empty()) {
        std::fprintf(stderr, "tellurix: --benchmark-frames needs a landscape file\n");
        printUsage(stderr);
        return 2;
    }
    return kGoOn;
}

namespace {

std::string recoveryDirectory()
{
    const std::string state = platform::userStateDirectory();
    return state.empty() ? state : state + "/recovery";
}

}  // namespace

Application::Application(EditorState& editor) : editor_(editor), host_(editor), recovery_(recoveryDirectory()) {}

bool Application::chooseFile(const CommandLine& commandLine, int& exitCode)
{
    editor_.startDirectory = platform::currentDirectory();
    editor_.configDirectory = platform::userConfigDirectory();
    editor_.programDirectory = platform::programDirectory();
    files_.dialogTitle = std::string(kProgramName) + " - Load";
    if (commandLine.file.empty()) {
        if (!platform::openFileDialog(files_.dialogTitle, files_.fileName, files_.fileName)) {
            exitCode = 0;
            return false;
        }
    } else {
        files_.fileName = commandLine.file;
    }
    for (;;) {
        // A file that cannot be opened is reported where the user sees it: on stderr and in a
        // box, and then the open dialog offers another. Scripted runs without boxes, and runs
        // where no box can be shown, stop at once.
        for (std::string problem = openProblem(files_.fileName); !problem.empty();
             problem = openProblem(files_.fileName)) {
            const std::string message = files_.fileName + ": " + problem;
            std::fprintf(stderr, "%s\n", message.c_str());
            std::fflush(stderr);
            if (!platform::messageBoxesWanted() || !platform::showMessageBox("Error", message)) {
                exitCode = 1;
                return false;
            }
            if (!platform::openFileDialog(files_.dialogTitle, files_.fileName, files_.fileName)) {
                exitCode = 1;
                return false;
            }
        }
        // The benchmark measures the file itself and asks nothing.
        if (commandLine.benchmarkFrames > 0)
            break;
        const OpenChoice choice = recovery_.chooseOnOpen(files_.fileName, host_, recoveredCopy_);
        if (choice != OpenChoice::Nothing)
            break;
        recoveredCopy_.clear();
        if (!platform::openFileDialog(files_.dialogTitle, files_.fileName, files_.fileName)) {
            exitCode = 0;
            return false;
        }
    }
    editor_.fileName = files_.fileName;
    return true;
}

bool Application::openWindow()
{
    std::string error;
    // The file is known by now, so the window shows its name from the start.
    const std::string title = windowTitle(kProgramName, files_.fileName, false);
    if (!platform::createWindow(title, kWindowWidth, kWindowHeight, error)) {
        platform::showMessage("Error", "Error Creating Window: " + error);
        return false;
    }
    editor_.cursorSource = [] {
        const platform::CursorPosition position = platform::cursorPosition();
        return CursorPoint{position.x, position.y};
    };
    editor_.swapSource = [] { platform::swapBuffers(); };
    editor_.renderCache.window.resize(kWindowWidth, kWindowHeight);
    editor_.renderCache.window.setupGlState();
    editor_.readouts.layer = std::make_unique<Readouts>();
    // Without its font the status line still shows, in ImGui's own font; no box for that.
    if (!editor_.readouts.layer->fontProblem().empty())
        std::fprintf(stderr, "%s: %s\n", kProgramName, editor_.readouts.layer->fontProblem().c_str());
    editor_.readouts.title = WindowTitle(platform::setWindowTitle);
    editor_.readouts.title.show(title);
    startup_.mark("window and GL context");
    return true;
}

bool Application::loadLandscape()
{
    std::string error;
    FileStamp opened;
    const std::string& source = recoveredCopy_.empty() ? files_.fileName : recoveredCopy_;
    if (editor_.landscape.file.load(source, error, &opened)) {
        // Opened from a recovery copy, the file on disk stays as it was until a save, which
        // checks it against its stamp now.
        if (recoveredCopy_.empty())
            files_.remember(files_.fileName, opened);
        else if (const std::optional<FileStamp> stamp = currentStamp(files_.fileName))
            files_.remember(files_.fileName, *stamp);
        startup_.mark("landscape file read and checked");
        return true;
    }
    platform::showMessage("Error", error);
    return false;
}

bool Application::startEditor()
{
    std::string error;
    if (startUp(editor_, error)) {
        if (!recoveredCopy_.empty()) {
            editor_.history.markUnsaved();
            recovery_.adopt(recoveredCopy_, editor_.history.revision());
            editor_.readouts.post(recoveredNotice(files_.fileName));
        }
        startup_.mark("data files, geometry, normals, textures, lists");
        return true;
    }
    platform::showMessage("Error", error);
    return false;
}

int Application::runLoop()
{
    MainLoop loop(editor_, input_, files_, host_, &recovery_);
    const int code = loop.run();
    // The loop ends once the changes were saved or the user gave them up; after a termination
    // signal their copy stays for the next start.
    if (!input_.terminatePosted)
        recovery_.discard();
    return code;
}

int Application::runBenchmark(int frames)
{
    return runFrameBenchmark(editor_, files_.fileName, frames, startup_);
}

void Application::stopEditor() { unload(editor_); }

void Application::closeWindow()
{
    editor_.readouts.layer.reset();  // its font texture goes while the context still exists
    editor_.readouts.title = WindowTitle();
    editor_.cursorSource = nullptr;
    editor_.swapSource = nullptr;
    platform::destroyWindow();
}

bool Application::DesktopHost::nextMessage(platform::Message& message)
{
    return platform::pollMessage(message);
}

void Application::DesktopHost::waitWhileInactive() { platform::waitForMessage(50); }

void Application::DesktopHost::drawFrame() { ::drawFrame(editor_); }

void Application::DesktopHost::frameDone() { platform::frameDone(); }

bool Application::DesktopHost::askYesNo(const std::string& caption, const std::string& text)
{
    return platform::askYesNo(caption, text);
}

platform::SaveChangesAnswer Application::DesktopHost::askSaveChanges(const std::string& caption,
                                                                    const std::string& text)
{
    return platform::askSaveChanges(caption, text);
}

int Application::DesktopHost::askChoice(const std::string& caption, const std::string& text,
                                        const std::vector<std::string>& buttons)
{
    return platform::askChoice(caption, text, buttons);
}

void Application::DesktopHost::showMessage(const std::string& caption, const std::string& text)
{
    platform::showMessage(caption, text);
}

bool Application::DesktopHost::canAsk() const { return platform::messageBoxesWanted(); }

bool Application::DesktopHost::openDialog(const std::string& title, const std::string& initial,
                                          std::string& chosen)
{
    return platform::openFileDialog(title, initial, chosen);
}

bool Application::DesktopHost::saveDialog(const std::string& title, const std::string& initial,
                                          std::string& chosen)
{
    return platform::saveFileDialog(title, initial, chosen);
}
