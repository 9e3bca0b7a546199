// The ground panel's side of the editor: opening it, the edits it asks for (a band range, an
// image added or replaced, the band offset map scaled or loaded), each one undo step that
// replaces the landscape's ground, and what is drawn from the ground following every change
// (the textures of blocks in view at once, the rest while the editor would rest).
#pragma once

#include "landscape/GroundSet.h"

#include <string>

struct EditorState;
class LoopHost;

// E: shows or hides the ground panel.
void toggleGroundPanel(EditorState& state);

// Makes the panel's model again when the landscape's image was replaced since it was made (a
// load, an undo, a ground edit). Call before the frame lays out the panel.
void keepGroundPanelCurrent(EditorState& state);

// Runs what the panel asked for in the last frame; dialogs and messages go through `host`.
void runGroundRequest(EditorState& state, LoopHost& host);

// Replaces the landscape's ground with `ground` as one entry of the history named `label`,
// and remakes what is drawn from it. A ground that would add a fault (a band naming a missing
// image, cells losing their material) is refused: false with `error`, nothing changed.
bool applyGroundEdit(EditorState& state, const GroundSet& ground, const std::string& label, std::string& error);

// After the ground changed under the drawing (an edit, an undo or a redo): the textures of the
// blocks in view are made again now, the others are left stale for later, and the swatches
// and the panel follow.
void followGroundChange(EditorState& state);

// Remakes up to `most` stale block textures; false when none was stale.
bool remakeSomeStaleTextures(EditorState& state, int most);
