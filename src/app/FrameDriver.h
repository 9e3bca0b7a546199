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

// The tool step of a frame, at this frame's pick: at most one tool runs, drag panning with Ctrl
// and the right button alone, else the current tool unless the right button is down; the left
// button edits only without Ctrl, which belongs to the camera. A stroke begins with the first
// frame that edits and ends with the first without the left button or with the menu open.
// Run again after the frame when the budget box let a refused stroke go on (BudgetRetry.h).
void runTool(EditorState& state);

// Composes the camera's view transform onto the current model-view matrix, as a frame does
// after loading the identity.
void applyViewTransform(const EditorState& state);
