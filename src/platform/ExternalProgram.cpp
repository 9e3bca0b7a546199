// fork/exec, so arguments need no quoting; the exec's failure comes back through a pipe that
// a successful exec closes.
#include "platform/ExternalProgram.h"

#include "platform/ModalInput.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "platform/Termination.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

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

// Reads the child's stdout until it closes; false when a termination signal came first.
bool readUntilClosed(int fd, std::string& output)
{
    pollfd ends[2] = {{fd, POLLIN, 0}, {terminationDescriptor(), POLLIN, 0}};
    const nfds_t count = ends[1].fd >= 0 ? 2 : 1;
    char buffer[4096];
    for (;;) {
        if (::poll(ends, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return true;
        }
        if (count == 2 && ends[1].revents != 0)
            return false;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true;
        output.append(buffer, static_cast<std::size_t>(got));
    }
}

int waitFor(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

ProgramRun runModalProgram(const std::vector<std::string>& arguments)
{
    ProgramRun run;
    if (terminationRequested()) {
        run.outcome = ProgramRun::Outcome::Abandoned;
        return run;
    }
    int outputPipe[2];
    int errorPipe[2];  // carries errno from a failed exec; closed by a successful one
    if (::pipe2(outputPipe, O_CLOEXEC) != 0) {
        run.startError = errno;
        return run;
    }
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        run.startError = errno;
        ::close(outputPipe[0]);
        ::close(outputPipe[1]);
        return run;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t editor = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // A group of its own, so that an abandoned program is ended with all it started.
        ::setpgid(0, 0);
        // The box ends with the editor, also when the editor is killed and cannot end it: the
        // kernel kills it when the thread that started it ends. An editor gone before that
        // was set leaves the child to init, and the box is not shown.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != editor)
            ::_exit(127);
        for (const int signal : {SIGTERM, SIGHUP, SIGINT})
            ::signal(signal, SIG_DFL);
        ::dup2(outputPipe[1], STDOUT_FILENO);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0)
            ::dup2(devNull, STDIN_FILENO);
        ::execvp(argv[0], argv.data());
        const int error = errno;
        writeAll(errorPipe[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(outputPipe[1]);
    ::close(errorPipe[1]);
    if (child < 0) {
        run.startError = errno;
        ::close(outputPipe[0]);
        ::close(errorPipe[0]);
        return run;
    }
    // Set here as well, so that the group exists whichever process runs first.
    ::setpgid(child, child);

    const bool finished = readUntilClosed(outputPipe[0], run.output);
    ::close(outputPipe[0]);
    if (!finished) {
        ::kill(-child, SIGKILL);
        ::kill(child, SIGKILL);
    }
    int execError = 0;
    ssize_t got;
    do {
        got = ::read(errorPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    const int status = waitFor(child);
    dropInputGivenWhileModal();

    if (got == static_cast<ssize_t>(sizeof execError)) {
        run.startError = execError;
        return run;
    }
    if (!finished) {
        run.outcome = ProgramRun::Outcome::Abandoned;
        return run;
    }
    while (!run.output.empty() && (run.output.back() == '\n' || run.output.back() == '\r'))
        run.output.pop_back();
    run.outcome = ProgramRun::Outcome::Ended;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace platform
