// Where the process runs from, part of what the program may ask of the desktop (see
// Platform.h).
#pragma once

#include <string>

namespace platform {

// The process's current directory, and the directory that holds the running program
// (empty when it cannot be found).
std::string currentDirectory();
std::string programDirectory();

}  // namespace platform
