// One frame of the editor: camera from the pointer, the view transform, the pick, at most one
// tool, the terrain, the overlay pass, the strength bar and the menu, then the buffer swap.
#pragma once

struct EditorState;

void drawFrame(EditorState& state);

// Composes the camera's view transform onto the current model-view matrix, as a frame does
// after loading the identity.
void applyViewTransform(const EditorState& state);
