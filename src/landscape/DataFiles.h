// Where the editor looks for its data files (Brushes.txt, Tellurix.dat): the user's own
// copies first, then the copies that came with the program, in the build folder or installed.
#pragma once

#include <string>
#include <vector>

struct DataDirectories {
    std::string start;    // current directory at start-up
    std::string config;   // the user's settings folder (XDG_CONFIG_HOME/tellurix); may be empty
    std::string program;  // directory of the executable; may be empty
};

struct DataPlace {
    std::string directory;
    const char* what;  // how the directory is named in messages
};

// The directories searched, in order: start, config, program, and the installed data
// (`../share/tellurix` beside the program's directory). Empty entries and repeats are left out.
std::vector<DataPlace> dataPlaces(const DataDirectories& directories);

// The path of the data file `name` in the first place that holds it as a regular file.
// Empty, with `error` listing every place looked in, when none does.
std::string findDataFile(const std::string& name, const DataDirectories& directories, std::string& error);
