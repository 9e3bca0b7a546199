// How the editor names files: by their full path where two names must be recognised as the
// same file.
#pragma once

#include <string>

// The same file under every name it is given (relative, through links); the name itself when
// the file does not exist.
std::string fullPath(const std::string& path);
