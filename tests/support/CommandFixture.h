// Running the built program as a user or a script runs it: in a folder of the test's own, with
// its exit code and what it printed kept apart.
#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

struct Outcome {
    int code = -1;  // -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CommandFixture : public ::testing::Test {
protected:
    // Runs a shell command line in the test's folder, where `tellurix` names the built program.
    // What it prints is kept in the outcome and leaves no file behind.
    Outcome shell(const std::string& line)
    {
        const std::string command = "cd '" + dir.path() + "' && tellurix() { '" TELLURIX_BINARY_DIR
                                    "/tellurix' \"$@\"; } && { " + line + "\n} > .out 2> .err";
        const int status = std::system(command.c_str());
        Outcome run;
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = text(".out");
        run.err = text(".err");
        std::remove(dir.file(".out").c_str());
        std::remove(dir.file(".err").c_str());
        return run;
    }

    // Runs `tellurix ARGUMENTS` (a shell word list), after `environment` (assignments such as
    // "HOME=x") when given.
    Outcome tellurix(const std::string& arguments, const std::string& environment = "")
    {
        return shell(environment + " '" TELLURIX_BINARY_DIR "/tellurix' " + arguments);
    }

    std::string text(const std::string& name) const { return slurp(dir.file(name)); }

    bool exists(const std::string& name) const { return std::ifstream(dir.file(name)).good(); }

    TempDir dir;
};
