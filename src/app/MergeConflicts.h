// A merge's conflicts in the editor: a landscape that tellurix merge wrote with conflicts has
// its list beside it (LANDSCAPE.conflicts). Opening it marks every conflicting sample on the
// ground, and a key takes theirs or ours at the square under the cursor, one undo step each.
#pragma once

#include "landscape/LandscapeMerge.h"
#include "render/ConflictMarks.h"

#include <string>
#include <vector>

struct EditorState;

// After a landscape was opened from `landscapePath`: reads the list beside it, if there is one,
// and says above the status line how many conflicts it holds and which keys choose. A list that
// cannot be read is said instead, and no conflict is marked.
void openConflictList(EditorState& state, const std::string& landscapePath);

// Every conflicting sample of the square under the cursor takes `side`'s height, in every
// square that holds the sample, as one stroke of the history. What happened (or why nothing
// did) is said above the status line.
void takeSideAtCursor(EditorState& state, MergeSide side);

// One mark per block copy of each conflicting sample, by the side whose height it holds now.
std::vector<ConflictMark> conflictMarks(const EditorState& state);
