// The ground panel's side of the editor: opening it, and the edits it asks for (a band range,
// an image added or replaced, the band offset map scaled or loaded), each one undo step that
// replaces the landscape's ground.
#pragma once

#include "app/GroundFollow.h"
#include "landscape/GroundSet.h"

#include <string>

struct EditorState;
class LoopHost;

// E: shows or hides the ground panel.
void toggleGroundPanel(EditorState& state);

// Runs what the panel asked for in the last frame; dialogs and messages go through `host`.
void runGroundRequest(EditorState& state, LoopHost& host);

// Replaces the landscape's ground with `ground` as one entry of the history named `label`,
// and remakes what is drawn from it. A ground that would add a fault (a band naming a missing
// image, cells losing their material) is refused: false with `error`, nothing changed.
bool applyGroundEdit(EditorState& state, const GroundSet& ground, const std::string& label, std::string& error);
