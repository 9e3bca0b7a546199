// The real editor at rest: with nobody touching it, it sleeps in the desktop's wait for events
// and uses next to no processor time; the first key after the rest is drawn at once.
#include "SampleSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Processor seconds (user and system) the process `pid` has used so far; negative when they
// cannot be read.
double processorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1.0;
    // The command name in parentheses may hold spaces; the fields after it are plain.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long ticks = 0;
    // utime and stime are fields 14 and 15; the first after the name is field 3.
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14)
            ticks += std::stol(field);
    return double(ticks) / double(::sysconf(_SC_CLK_TCK));
}

}  // namespace

TEST(IdleEditor, TenQuietSecondsCostAtMostTwoPercentOfACoreAndAKeyStillShows)
{
    e2e::SampleSession session;
    ASSERT_NO_FATAL_FAILURE(session.prepare());
    ASSERT_NO_FATAL_FAILURE(session.startOnSample({}));
    e2e::EditorOnDesktop& editor = session.editor;

    // Ten seconds of the program's own processor time, however loaded the machine is: the
    // length of the measurement, not a wait for the program.
    constexpr double kQuietSeconds = 10.0;
    const double before = processorSeconds(editor.process().pid());
    ASSERT_GE(before, 0.0);
    std::this_thread::sleep_for(std::chrono::duration<double>(kQuietSeconds));
    const double used = processorSeconds(editor.process().pid()) - before;
    RecordProperty("idle_percent_of_a_core", std::to_string(100.0 * used / kQuietSeconds));
    EXPECT_LE(used / kQuietSeconds, 0.02 * e2e::slowdown()) << used << " s of processor time";

    // The overview and the sculpting light each change the view at the first press.
    for (const char* key : {"o", "l"}) {
        editor.key(key);
        const std::vector<unsigned char> changed = editor.settledChangeFrom(session.view);
        ASSERT_FALSE(changed.empty()) << "key " << key << " did not show";
        session.view = changed;
    }
}
