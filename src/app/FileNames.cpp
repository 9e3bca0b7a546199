#include "app/FileNames.h"

#include <climits>
#include <cstdlib>

std::string fullPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}
