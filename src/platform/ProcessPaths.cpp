// Paths of the running process.
#include "platform/ProcessPaths.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace platform {

std::string currentDirectory()
{
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer))
        return ".";
    return buffer;
}

std::string programDirectory()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

namespace {

// $VARIABLE/tellurix, else $HOME/FALLBACK/tellurix. A relative value is ignored: it would name
// a different folder in every directory the editor is started from.
std::string baseDirectory(const char* variable, const char* fallback)
{
    const char* base = std::getenv(variable);
    if (base && base[0] == '/')
        return std::string(base) + "/tellurix";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/" + fallback + "/tellurix";
    return {};
}

}  // namespace

std::string userConfigDirectory() { return baseDirectory("XDG_CONFIG_HOME", ".config"); }

std::string userStateDirectory() { return baseDirectory("XDG_STATE_HOME", ".local/state"); }

}  // namespace platform
