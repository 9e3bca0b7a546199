// The squares tool (key 0) in the editor's frames: a click on an empty map square beside the
// landscape adds a block there, a click on a square takes its block off; dragging on does the
// same to the squares the cursor passes. Each press is one step of the edit history. Taking off
// a square that would leave another with no neighbour is asked about once per press; the last
// square always stays. An addition refused for want of a block record offers compaction.
#pragma once

#include "tools/SquareEdit.h"

class LoopHost;
struct EditorState;

// One frame of the tool: finds the square under the cursor (state.squares.target, drawn as the
// outline) and, while the left button is held, changes it as the press asks.
void runSquaresTool(EditorState& state);

// Adds or takes off the block at `square` as a click of the tool does, within the stroke under
// way or a new one (left open: the caller or the button's release ends it), and brings the
// render cache and everything kept per block up to date. Refusals are posted above the status
// line. False when nothing changed (refused, or waiting for a question).
bool changeSquareInEditor(EditorState& state, const MapSquare& square, SquareAction action);

// After the frame: the questions the tool left (a square left alone, the record budget), and
// the change again when the answer lets it go on. Without boxes nothing is changed.
void askAboutSquares(EditorState& state, LoopHost& host);
