// The conflicts of a merge listed beside the open landscape, as the editor holds them (see
// MergeConflicts.h for reading the list and choosing between the sides).
#pragma once

#include "landscape/LandscapeMerge.h"

#include <string>
#include <vector>

struct ConflictState {
    std::string listPath;                // the list read for the open landscape; empty for none
    std::vector<MergeConflict> heights;  // the height conflicts, which the keys choose between
    int others = 0;                      // conflicts of other kinds, left to the list and the merge command
};
