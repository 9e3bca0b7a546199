// SIGTERM, SIGHUP and SIGINT as the platform catches them. Each case runs in a process of its
// own (a death test), since a caught signal stays caught for the rest of the process.
#include "platform/FileDialogs.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "platform/Termination.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

using platform::Message;

// In the death test's process: says what went wrong and ends it with 1.
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "failed: %s\n", what);
        std::_Exit(1);
    }
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A signal is reported once, as a Terminate message before anything else, and then by the
// query; a second signal of the same kind ends the program as it would have without us.
void reportOnceThenDefault(int signal)
{
    platform::catchTerminationSignals();
    require(!platform::terminationRequested(), "terminationRequested() before any signal");
    std::raise(signal);
    require(platform::terminationRequested(), "terminationRequested() after the signal");
    Message message;
    require(platform::pollMessage(message) && message.type == Message::Type::Terminate, "a Terminate message");
    require(!platform::pollMessage(message), "Terminate reported once");
    std::raise(signal);
    require(false, "the second signal ended the process");
}

// A file chooser that is open when the signal comes is ended with what it started, without
// waiting for it, and no chooser starts afterwards.
void dialogAbandoned()
{
    const TempDir dir;
    const std::string directory = dir.path();
    const std::string chooser = directory + "/chooser.sh";
    std::ofstream script(chooser);
    script << "#!/bin/sh\n"
           << "cd '" << directory << "'\n"
           << "[ -e pid ] && { touch started-again; exit 1; }\n"
           << "sleep 60 &\n"
           << "echo $! > sleeping\n"
           << "echo $$ > pid.new && mv pid.new pid\n"
           << "wait\n"
           << "touch slept\n";
    script.close();
    ::chmod(chooser.c_str(), 0755);
    ::setenv("TELLURIX_FILE_CHOOSER", chooser.c_str(), 1);
    platform::catchTerminationSignals();

    // The signal comes once the chooser is running.
    std::thread signaller([&] {
        while (!exists(directory + "/pid"))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(::getpid(), SIGTERM);
    });
    std::string chosen;
    const bool picked = platform::openFileDialog("Load", "", chosen);
    signaller.join();
    require(!picked, "the abandoned dialog gives no file");
    require(!exists(directory + "/slept"), "the dialog returned before its chooser ended");
    pid_t chooserPid = 0;
    pid_t sleepPid = 0;
    std::ifstream(directory + "/pid") >> chooserPid;
    std::ifstream(directory + "/sleeping") >> sleepPid;
    require(chooserPid > 0 && ::kill(chooserPid, 0) != 0 && errno == ESRCH, "the chooser was ended and reaped");
    // The chooser's own child is ended with it (it may linger as a zombie for a moment). The
    // signal reaches it at once, but a loaded machine may schedule its end a little later.
    const auto ended = [&] {
        std::ifstream state("/proc/" + std::to_string(sleepPid) + "/stat");
        std::string pid, name, status;
        return !(state >> pid >> name >> status) || status == "Z" || status == "X";
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    require(ended(), "what the chooser started was ended too");

    require(!platform::openFileDialog("Load", "", chosen), "no dialog after the signal");
    require(!exists(directory + "/started-again"), "no chooser started after the signal");
}

// SDL's own box (shown where zenity cannot run) is drawn by a child process SDL forks and
// waits for: while a box is up, a signal ends the children of the thread that shows it.
void sdlBoxChildEnded()
{
    platform::catchTerminationSignals();
    const platform::ChildrenEndedOnTermination boxUp;
    const pid_t box = ::fork();
    if (box == 0) {
        ::sleep(60);
        std::_Exit(0);
    }
    require(box > 0, "fork");
    ::kill(::getpid(), SIGTERM);
    int status = 0;
    while (::waitpid(box, &status, 0) < 0 && errno == EINTR) {
    }
    require(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the box's process was ended");
}

}  // namespace

// The test program has threads (GL tests), so each death test runs the program anew.
TEST(TerminationSignals, EachIsReportedOnceAndASecondEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_EXIT(reportOnceThenDefault(signal), ::testing::KilledBySignal(signal), "^$");
    }
}

TEST(TerminationSignals, TheProcessOfAnOpenBoxIsEnded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            sdlBoxChildEnded();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST(TerminationSignals, AnOpenFileDialogIsEndedAtOnceAndNoneFollows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dialogAbandoned();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}
