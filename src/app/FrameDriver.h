// One frame of the editor: camera from the pointer, the view transform, the pick, at most one
// tool, the terrain, the overlay pass, the strength bar and the menu, then the buffer swap.
#pragma once

#include "render/Readouts.h"

#include <optional>

struct EditorState;

void drawFrame(EditorState& state);

// What the open chooser's caption says: the item's number, the brush profile's name, and
// whether the tools use that item now; none while no chooser with items is open.
std::optional<ChooserCaption> chooserCaption(EditorState& state);

// Composes the camera's view transform onto the current model-view matrix, as a frame does
// after loading the identity.
void applyViewTransform(const EditorState& state);
