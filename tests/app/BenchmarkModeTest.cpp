// The benchmark mode: its command line, and a short run of the real program that prints
// every figure and ends with 0.
#include "EditorFixture.h"

#include "cli/EditorCommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

TEST(BenchmarkMode, CommandLine)
{
    // Each case gives the arguments after the program name and the expected return code. When that
    // code is kGoOn, it also gives the frame count and file the parse must leave.
    const struct {
        std::vector<const char*> arguments;
        int code;
        int frames;
        const char* file;
    } cases[] = {
        {{"--benchmark-frames", "40", "large.lnd"}, kGoOn, 40, "large.lnd"},
        {{"large.lnd", "--benchmark-frames", "1"}, kGoOn, 1, "large.lnd"},
        {{"--benchmark-frames", "40"}, 2, 40, ""},  // no file to measure
        {{"--benchmark-frames"}, 2, 0, ""},
        {{"--benchmark-frames", "0", "a.lnd"}, 2, 0, ""},
        {{"--benchmark-frames", "12x", "a.lnd"}, 2, 0, ""},
        {{"--benchmark-frames", "-3", "a.lnd"}, 2, 0, ""},
        {{"--benchmark-frames", "99999999999", "a.lnd"}, 2, 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"tellurix"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        CommandLine commandLine;
        // Only labels failures: the second argument when there is one, e.g. "40", otherwise the
        // first.
        const std::string description = c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0];
        EXPECT_EQ(parseCommandLine(int(argv.size()), argv.data(), commandLine), c.code) << description;
        // Frames and file are checked only when parsing goes on.
        if (c.code == kGoOn) {
            EXPECT_EQ(commandLine.benchmarkFrames, c.frames) << description;
            EXPECT_EQ(commandLine.file, c.file) << description;
        }
    }
}

TEST(BenchmarkModeGl, TheProgramPrintsFramesStartUpAndMemoryAndEndsWithZero)
{
    // Paths are single-quoted for the shell, and 2>&1 merges stderr into the pipe so figures
    // printed there are read too.
    const std::string command = "'" + binaryDir() + "/tellurix' --benchmark-frames 2 '" + binaryDir() +
                                "/tiny.lnd' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    // Reads in chunks until fread returns 0 at the end of output.
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, n);
    // pclose gives the child's wait status, which WIFEXITED and WEXITSTATUS decode.
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    // Each label must appear somewhere in the combined output; the failure message shows the whole
    // output.
    for (const char* figure : {"default view", "whole map in view", "editor frame", "every list", "bare replay",
                               "to the first frame", "bare floor: upload of", "start-up to the first frame / bare floor",
                               "peak resident (VmHWM)", "peak resident / that sum",
                               "frame with the status line and two messages", "with / without"})
        EXPECT_NE(output.find(figure), std::string::npos) << figure << " missing in:\n" << output;
}
