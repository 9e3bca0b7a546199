#include "app/FileNames.h"

#include "platform/Platform.h"

#include <climits>
#include <cstdlib>

std::string fileDisplayName(const std::string& path)
{
    return platform::displayText(path.substr(path.find_last_of('/') + 1));
}

std::string quotedFileName(const std::string& path) { return "\u201C" + fileDisplayName(path) + "\u201D"; }

std::string fullPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}
