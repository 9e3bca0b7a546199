// Recovered changes opened as an edit: the landscape is loaded from its file, and the recovery
// copy is replayed over it as one entry of the edit history, so that one undo takes the
// landscape back to the file on disk and a redo brings the changes again.
#pragma once

#include <string>

struct EditorState;

// Replays the recovery copy at `copyPath` over the started landscape, which was loaded from
// the copy's file, as the history entry "Recovered changes". False when the copy cannot be read
// or differs from the file in a way no edit makes; the landscape must then be loaded from the
// copy whole (it may have been changed part of the way).
bool replayRecoveredChanges(EditorState& state, const std::string& copyPath);
