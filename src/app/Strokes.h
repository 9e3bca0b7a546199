// Strokes of the editing tools and the edit history behind them. A stroke begins with the
// first frame that edits with the left button held and ends when the button comes up, the
// menu opens, or before an undo, a redo, a load or the end of the program; it becomes one
// entry that Ctrl+Z undoes and Ctrl+Y or Ctrl+Shift+Z redoes.
#pragma once

#include <cstddef>
#include <string>

struct EditorState;
struct EditResult;

// The entry's name for the tool and settings in use: "Raise ground", "Paint material 3".
std::string strokeLabel(const EditorState& state);

// Starts recording a stroke of the current tool.
void beginStroke(EditorState& state);

// Ends the stroke under way, if any: the textures of the blocks whose material or
// low-height bits it changed are synthesised again, so the picture shows what was painted
// or dug, and the stroke becomes an entry of the history. A linked stroke that opened seams
// says at how many squares above the status line (seamWarning).
void endStroke(EditorState& state);

// Ends the stroke under way and takes back what it changed: nothing of it is left to undo or
// redo, and the entries before it stay.
void discardStroke(EditorState& state);

// "This change opens seams at 6 squares elsewhere".
std::string seamWarning(int squares);

// Said once when ending a stroke made the history's memory bound drop its oldest entries:
// "The oldest 3 undo steps were dropped".
std::string droppedStepsMessage(std::size_t steps);

// Before the live texture refresh of a stroke frame replaces the picked block's texels.
void beforeLiveTextureRefresh(EditorState& state, int block);

// After a tool frame (its result, `state.lastEdit` or a mirrored copy's): a refusal and the
// seams a linked edit opened are kept for the messages at the stroke's end, the picked block's
// texture follows live when that is on, and the render cache follows what changed.
void followToolFrame(EditorState& state, const EditResult& result);

// End the stroke under way, then restore the state before the last stroke (or after the
// next one): heights, attribute words, normals, boxes, record splits and the textures the
// stroke replaced, with the lists of those blocks compiled again. False when there is
// nothing to undo or redo. `blocks`, when given, receives how many blocks were restored.
bool undoStroke(EditorState& state, int* blocks = nullptr);
bool redoStroke(EditorState& state, int* blocks = nullptr);

// Ends a stroke under way, then tells whether the landscape differs from the last save or load.
bool endStrokeAndCheckUnsaved(EditorState& state);
