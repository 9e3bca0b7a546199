// How the platform's own waits learn of a termination signal (see catchTerminationSignals in
// Signals.h); not for the rest of the program.
#pragma once

#include <sys/types.h>

#include <thread>

namespace platform {

// A descriptor that turns readable, and stays so, once a termination signal came; -1 while
// no signal is caught.
int terminationDescriptor();

// While it lives, a termination signal ends the child processes of the thread that made it,
// at once and again every few milliseconds until it goes. SDL's own message box runs in a
// child process that SDL waits for; ending it makes the box return.
class ChildrenEndedOnTermination {
public:
    ChildrenEndedOnTermination();
    ~ChildrenEndedOnTermination();
    ChildrenEndedOnTermination(const ChildrenEndedOnTermination&) = delete;
    ChildrenEndedOnTermination& operator=(const ChildrenEndedOnTermination&) = delete;

private:
    pid_t thread_ = 0;
    int stop_[2] = {-1, -1};
    std::thread watcher_;
};

}  // namespace platform
