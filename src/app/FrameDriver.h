// One frame of the editor in two steps. The first reads the pointer: camera, view transform,
// the pick, at most one tool and the open menu's input. The second draws what the first left:
// the terrain, the overlay pass, the strength bar and the menu, then the buffer swap.
#pragma once

#include "render/Readouts.h"

#include <optional>
#include <vector>

struct EditorState;

// The step before drawing: the time since the last frame, the camera from the pointer, the
// pick under the cursor (or a height and material taken from the ground), stale terrain lists
// compiled again, the tool step (runTool), and the open menu's clicks, wheel and animation
// (stepMenu). Keeps the view's volume for the commands after the frame (EditorState::view).
void stepFrame(EditorState& state);

// Draws the frame that stepFrame prepared and swaps the buffers; changes no ground and no
// menu or pointer state.
void drawFrame(EditorState& state);

// The blocks the view of this frame shows (those whose box is not wholly outside it, as the
// frame culls them; every block with culling off). Loads the view's matrices into GL.
std::vector<int> visibleBlocks(EditorState& state);

// What a piece of the deferred texture work did: made some textures, some of them of blocks in
// view (a frame should show them).
struct DeferredWork {
    bool worked = false;
    bool madeInView = false;
};

// Makes block textures that start-up or a load left for later for about `seconds`, those of the
// blocks in view first (deferBlockTextures).
DeferredWork makeDeferredTextures(EditorState& state, double seconds);

// Both steps of one frame, for callers without a main loop (the render command, tests, the
// benchmark mode).
void runFrame(EditorState& state);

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
