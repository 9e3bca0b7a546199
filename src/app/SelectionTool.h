// The selection tool (key U) in the editor's frames: a drag over the ground selects a
// rectangle of samples, a click without a drag the brush's disc. Ctrl+C copies the selection,
// Ctrl+X cuts it (the hole filled from its surrounding edge) and takes it to paste, Ctrl+V
// pastes: the copy follows the cursor as an outline with ghost heights, the wheel or ',' and
// '.' turn it by quarter turns, F mirrors it, a click lays it as one undo step and Esc drops
// it. A picture chosen in the panel pastes the same way as a stamp of the brush's radius.
#pragma once

#include <string>

class LoopHost;
struct EditorState;

// One frame of the selection tool; `overLandscape` and `editing` as for the ramp tool. Leaves
// what to draw in `state.selection.marks`.
void runSelectionTool(EditorState& state, bool overLandscape, bool editing);

void copySelection(EditorState& state);
void cutSelection(EditorState& state);
void startPaste(EditorState& state);

// While a paste follows the cursor: turns it by quarter turns (positive clockwise), mirrors it.
// False when no paste is under way.
bool turnPaste(EditorState& state, int quarters);
bool mirrorPaste(EditorState& state);

// Esc: drops the paste under way, else the selection. False when there was neither.
bool dropPasteOrSelection(EditorState& state);

// Lays the paste under way where the cursor puts it, as one undo step. False (with a message
// above the status line) when it cannot go there.
bool placePaste(EditorState& state, int column, int row);

// The panel's buttons: the copy (or the selection) saved as a grey 16-bit picture, and a
// picture chosen as a stamp, each through the desktop's file dialog.
void saveSelectionAsStamp(EditorState& state, LoopHost& host);
void usePictureAsStamp(EditorState& state, LoopHost& host);
// The same without a dialog, for a path already chosen; false with a message on failure.
bool saveSelectionAsStampTo(EditorState& state, const std::string& path, std::string& error);
bool usePictureAsStampFrom(EditorState& state, const std::string& path, std::string& error);
