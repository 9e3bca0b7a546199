// The editor's command line (tellurix [FILE], --help, --version, --benchmark-frames N FILE),
// read after main() found no subcommand in the first argument.
#pragma once

#include "app/Application.h"

constexpr int kGoOn = -1;

// Reads the arguments. kGoOn to start the editor; otherwise the exit code, after --help or
// --version was answered or a usage error was reported.
int parseCommandLine(int argc, const char* const* argv, CommandLine& commandLine);
