// The conflicts of a merge listed beside the open landscape, as the editor holds them (see
// MergeConflicts.h for reading the list and choosing between the sides).
#pragma once

#include "landscape/LandscapeMerge.h"

#include <string>
#include <vector>

struct ConflictState {
    std::string listPath;                // the list read for the open landscape; empty for none
    // The conflicts the keys choose between: of heights, and of attribute words.
    std::vector<MergeConflict> heights;
    std::vector<MergeConflict> attributes;
    int others = 0;  // of squares and sections, left to the list and the merge command
};
