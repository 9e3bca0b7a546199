// The programs that show boxes and dialogs end with the editor: an editor killed outright
// (kill -9, which it cannot catch) leaves no box on the screen.
#include "platform/ExternalProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// True while process `pid` runs: it exists and is not a zombie waiting to be reaped.
bool running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Waits for `condition`, checking every 10 ms for at most ten seconds; its last answer.
template <typename Condition>
bool waitFor(Condition condition)
{
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(ExternalProgram, TheProgramEndsWhenTheEditorIsKilled)
{
    TempDir dir;
    const std::string pidFile = dir.file("pid");
    const pid_t editor = ::fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        // The stand-in editor: shows a "box" that writes its process id and waits a minute.
        platform::runModalProgram({"sh", "-c", "echo $$ > '" + pidFile + ".part' && mv '" + pidFile + ".part' '" +
                                                   pidFile + "' && exec sleep 60"});
        ::_exit(0);
    }
    pid_t box = 0;
    const bool shown = waitFor([&] {
        std::ifstream in(pidFile);
        return static_cast<bool>(in >> box);
    });
    ::kill(editor, SIGKILL);
    int status = 0;
    ::waitpid(editor, &status, 0);
    ASSERT_TRUE(shown) << "the box never started";
    const bool ended = waitFor([&] { return !running(box); });
    if (!ended)
        ::kill(box, SIGKILL);
    EXPECT_TRUE(ended) << "the box outlived the editor";
}

}  // namespace
