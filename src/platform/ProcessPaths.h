// Where the process runs from, part of what the program may ask of the desktop (see
// Platform.h).
#pragma once

#include <string>

namespace platform {

// The process's current directory, and the directory that holds the running program
// (empty when it cannot be found).
std::string currentDirectory();
std::string programDirectory();
// The user's settings folder for the editor: $XDG_CONFIG_HOME/tellurix, else
// $HOME/.config/tellurix; empty when neither variable names an absolute path.
std::string userConfigDirectory();
// Where the editor keeps what it writes for itself between runs (recovery copies):
// $XDG_STATE_HOME/tellurix, else $HOME/.local/state/tellurix; empty when neither variable
// names an absolute path.
std::string userStateDirectory();

}  // namespace platform
