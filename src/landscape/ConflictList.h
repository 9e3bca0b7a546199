// The list of a merge's conflicts as people and the editor read it: one line per conflict,
// written beside the merged landscape and read back when the editor opens it.
#pragma once

#include "landscape/LandscapeMerge.h"

#include <string>
#include <vector>

// "height at square 4,5 sample 3,7: base 120, ours 130, theirs 110", one line, no newline.
std::string describeConflict(const MergeConflict& conflict);

// The conflict list as a text file: a first line naming the format and the side taken, then
// one conflict a line in describeConflict's words.
std::string conflictListText(const std::vector<MergeConflict>& conflicts, MergeSide side);

// Reads a conflict list that conflictListText wrote. Height and attribute conflicts come back
// whole; the other lines come back as kind Section with the line as `section`. False, with
// `error` naming `name` and the line, when the text is not such a list or a line names a
// place outside the map.
bool parseConflictList(const std::string& text, const std::string& name, std::vector<MergeConflict>& conflicts,
                       std::string& error);

// For an attribute conflict: the bits of the fields (kAttributeFields) that the two sides
// changed differently, the ones a choice of side decides.
uint16_t conflictingBits(const MergeConflict& conflict);
