// The open and save dialogs, shown by an external file chooser (zenity, or the command
// named by TELLURIX_FILE_CHOOSER). The chooser prints the chosen path and exits with 0;
// anything else is a cancel. It is started with fork/exec, so names need no quoting.
#include "platform/FileDialogs.h"

#include "platform/Platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

const char* const kFilter = "Moonvale Landscape (*.lnd) | *.lnd";

enum class ChooserResult { Chosen, Cancelled, NotStarted };

// Writes all of `size` bytes, retrying after interruptions.
void writeAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

ChooserResult runChooser(const std::vector<std::string>& arguments, std::string& output, int& startError)
{
    int outputPipe[2];
    int errorPipe[2];  // carries errno from a failed exec; closed by a successful one
    if (pipe2(outputPipe, O_CLOEXEC) != 0) {
        startError = errno;
        return ChooserResult::NotStarted;
    }
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        startError = errno;
        close(outputPipe[0]);
        close(outputPipe[1]);
        return ChooserResult::NotStarted;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        dup2(outputPipe[1], STDOUT_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0)
            dup2(devNull, STDIN_FILENO);
        execvp(argv[0], argv.data());
        const int error = errno;
        writeAll(errorPipe[1], &error, sizeof error);
        _exit(127);
    }
    close(outputPipe[1]);
    close(errorPipe[1]);
    if (child < 0) {
        startError = errno;
        close(outputPipe[0]);
        close(errorPipe[0]);
        return ChooserResult::NotStarted;
    }

    char buffer[4096];
    for (;;) {
        const ssize_t got = read(outputPipe[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(outputPipe[0]);

    int execError = 0;
    ssize_t got;
    do {
        got = read(errorPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(errorPipe[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof execError)) {
        startError = execError;
        return ChooserResult::NotStarted;
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !output.empty())
        return ChooserResult::Chosen;
    return ChooserResult::Cancelled;
}

bool fileDialog(const std::string& title, const std::string& initial, bool save, std::string& chosen)
{
    const char* custom = std::getenv("TELLURIX_FILE_CHOOSER");
    const std::string program = custom && *custom ? custom : "zenity";
    std::vector<std::string> arguments = {program, "--file-selection", "--title=" + title,
                                          std::string("--file-filter=") + kFilter};
    if (!initial.empty())
        arguments.push_back("--filename=" + initial);
    if (save) {
        arguments.push_back("--save");
        arguments.push_back("--confirm-overwrite");
    }

    std::string output;
    int startError = 0;
    switch (runChooser(arguments, output, startError)) {
    case ChooserResult::Chosen:
        chosen = output;
        return true;
    case ChooserResult::Cancelled:
        return false;
    case ChooserResult::NotStarted:
        break;
    }
    std::string text = "The file chooser \"" + program + "\" could not be started (" +
                       std::strerror(startError) + ").";
    if (custom && *custom)
        text += " Check the command named by TELLURIX_FILE_CHOOSER.";
    else
        text += " Install it with: apt-get install zenity";
    showMessage(title, text);
    return false;
}

}  // namespace

bool openFileDialog(const std::string& title, const std::string& initial, std::string& chosen)
{
    return fileDialog(title, initial, false, chosen);
}

bool saveFileDialog(const std::string& title, const std::string& initial, std::string& chosen)
{
    return fileDialog(title, initial, true, chosen);
}

}  // namespace platform
