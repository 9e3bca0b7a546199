// The program's subcommands (tellurix COMMAND ...): reports, checks, heightmap export and
// import, rendering to an image and new landscapes, for scripts and build pipelines.
#pragma once

#include <cstdio>
#include <string>

// True when `word`, the first argument, names a subcommand ("help" included). A file named
// like a command is opened in the editor as ./NAME or after "--".
bool isCommandName(const std::string& word);

// Runs the subcommand argv[0] with its arguments. Returns the exit code: 0 on success, 1 when
// a file is missing, damaged or refused (the message names the file), 2 for a wrong command
// line (with a usage line).
int runCommand(int argc, const char* const* argv);

// One line per subcommand, for the editor's --help.
void printCommandSummary(std::FILE* to);
