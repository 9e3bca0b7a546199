/*
 * Searches an ordered list of directories for a data file and returns the path in the first one
 * that holds it as a regular file. dataPlaces tidies each directory and drops empty entries and
 * repeats. findDataFile walks that list and, when nothing is found, builds a message that names
 * every place it looked.
 */
#include "landscape/DataFiles.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace {

bool isFile(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts, while a directory or a
    // missing path does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `path` without "." and ".." steps, so the installed data is named as /usr/share/tellurix
// rather than /usr/bin/../share/tellurix, and repeats are recognised.
std::string tidy(const std::string& path)
{
    std::string tidied = std::filesystem::path(path).lexically_normal().string();
    // lexically_normal keeps a trailing slash, so it is dropped here so that "/x/" and "/x"
    // compare equal. The size check keeps the root "/".
    if (tidied.size() > 1 && tidied.back() == '/')
        tidied.pop_back();
    return tidied;
}

}  // namespace

std::vector<DataPlace> dataPlaces(const DataDirectories& directories)
{
    std::vector<DataPlace> places;
    const auto add = [&places](const std::string& directory, const char* what) {
        if (directory.empty())
            return;
        const std::string tidied = tidy(directory);
        // Repeats are compared after tidying, and the first name wins. If the start and program
        // directories are the same, the directory is listed once, as "the current directory".
        const bool seen = std::any_of(places.begin(), places.end(),
                                      [&tidied](const DataPlace& place) { return place.directory == tidied; });
        if (!seen)
            places.push_back({tidied, what});
    };
    add(directories.start, "the current directory");
    add(directories.config, "your settings folder");
    add(directories.program, "the program's directory");
    if (!directories.program.empty())
        add(directories.program + "/../share/tellurix", "the installed data");
    return places;
}

std::string findDataFile(const std::string& name, const DataDirectories& directories, std::string& error)
{
    const std::vector<DataPlace> places = dataPlaces(directories);
    std::string looked;
    for (const DataPlace& place : places) {
        const std::string path = place.directory + "/" + name;
        if (isFile(path))
            return path;
        looked += (looked.empty() ? "" : ", ") + place.directory + " (" + place.what + ")";
    }
    // The error is set only when no place holds the file. An empty return value signals that
    // failure.
    error = name + " was not found in " + looked + ". Start the editor where " + name + " is";
    if (!directories.config.empty())
        error += ", or put your own copy in " + tidy(directories.config);
    error += ".";
    return {};
}
