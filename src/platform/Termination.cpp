// SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C): the handler only sets a
// flag and wakes the waits below through a pipe, both safe in a signal handler.
#include "platform/Signals.h"
#include "platform/Termination.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kChildSweepMilliseconds = 20;

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void onTerminationSignal(int)
{
    const int saved = errno;
    requested.store(true);
    const char byte = 1;
    if (wakeWrite >= 0 && ::write(wakeWrite, &byte, 1) < 0) {
        // The pipe is full: it is readable already.
    }
    errno = saved;
}

// SIGKILL for every child process of thread `thread` of this process.
void endChildrenOf(pid_t thread)
{
    std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
    for (pid_t child = 0; children >> child;)
        ::kill(child, SIGKILL);
}

}  // namespace

void catchTerminationSignals()
{
    if (wakeRead < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead = ends[0];
            wakeWrite = ends[1];
        }
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // The first signal asks for an orderly end; a second of the same kind ends the program
    // the default way, should that end hang.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : kSignals) {
        // A signal ignored when the program started (nohup, a background job) stays ignored.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

bool terminationRequested() { return requested.load(); }

int terminationDescriptor() { return wakeRead; }

ChildrenEndedOnTermination::ChildrenEndedOnTermination() : thread_(pid_t(::syscall(SYS_gettid)))
{
    if (terminationDescriptor() < 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
        return;
    watcher_ = std::thread([this] {
        pollfd ends[2] = {{terminationDescriptor(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
        for (;;) {
            const bool terminating = terminationRequested();
            // Once terminating, children are swept again and again: the box may not have been
            // started yet when the signal came.
            if (terminating)
                endChildrenOf(thread_);
            const int ready = ::poll(terminating ? ends + 1 : ends, terminating ? 1 : 2,
                                     terminating ? kChildSweepMilliseconds : -1);
            if (ready < 0 && errno != EINTR)
                return;
            if (ends[1].revents != 0)
                return;
        }
    });
}

ChildrenEndedOnTermination::~ChildrenEndedOnTermination()
{
    if (watcher_.joinable()) {
        const char byte = 1;
        if (::write(stop_[1], &byte, 1) < 0) {
            // Cannot happen with an empty pipe; the watcher would then wait for a signal.
        }
        watcher_.join();
    }
    for (const int end : stop_)
        if (end >= 0)
            ::close(end);
}

}  // namespace platform
