/*
 * Turns paths into the names the editor shows and compares. fullPath resolves a path with
 * realpath, falling back to the resolved folder plus the file's own name, then to a normalised
 * absolute path, and rulesDialogStart uses it to derive a folder from the landscape's path.
 */
#include "app/FileNames.h"

#include "platform/Platform.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string fileDisplayName(const std::string& path)
{
    // With no '/', npos + 1 wraps to 0, so the whole path is the name.
    return platform::displayText(path.substr(path.find_last_of('/') + 1));
}

std::string quotedFileName(const std::string& path) { return "\u201C" + fileDisplayName(path) + "\u201D"; }

std::string fullPath(const std::string& path)
{
    char resolved[PATH_MAX];
    // An empty path comes back empty without calling realpath.
    if (path.empty() || ::realpath(path.c_str(), resolved))
        return path.empty() ? path : std::string(resolved);
    // No such file (deleted while open, say): its folder resolved and its own name, so that
    // it keeps the full path it had while it existed.
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (::realpath(folder.c_str(), resolved)) {
        const std::string resolvedFolder = resolved;
        // The root folder drops its own slash, so "/" and "x" give "/x", not "//x".
        return (resolvedFolder == "/" ? "" : resolvedFolder) + "/" + name;
    }
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    // If even the absolute path fails, the path is returned unchanged.
    return failed ? path : absolute.lexically_normal().string();
}

std::string rulesDialogStart(const std::string& rulesPath, const std::string& landscapePath)
{
    if (!rulesPath.empty())
        return rulesPath;
    if (landscapePath.empty())
        return "";
    const std::string landscape = fullPath(landscapePath);
    const std::size_t slash = landscape.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    return landscape.substr(0, slash + 1);
}
