// What a landscape that loads can still hold that the editor and the commands cannot use
// well: cells naming a material the file lacks, bands naming a source image it lacks, no
// materials or source images at all, heights beyond the highest, block records beyond those
// a map can name. check reports them; commands that meet them name the landscape.
#pragma once

#include <string>
#include <vector>

class LandscapeFile;

struct LandscapeProblem {
    bool error = true;  // false: a warning, the file is used as it is
    std::string text;   // without the file's name, such as "3 cells name material 15, ..."
};

// The problems of a loaded landscape, errors first; empty when it has none.
std::vector<LandscapeProblem> landscapeProblems(const LandscapeFile& file);
