// What is drawn from the ground following every change of it (an edit of the ground panel,
// an undo or a redo): the textures of the blocks in view at once, the rest while the editor
// would rest, the material swatches and the panel's model.
#pragma once

struct EditorState;

// Makes the ground panel's model again when the landscape's image was replaced since it was
// made (a load, an undo, a ground edit). Call before the frame lays out the panel.
void keepGroundPanelCurrent(EditorState& state);

// After the ground changed under the drawing: the textures of the blocks in view are made
// again now, the others are left stale for later, and the swatches and the panel follow.
void followGroundChange(EditorState& state);

// Remakes up to `most` stale block textures (a few when `most` is 0), those in view first;
// false when none was stale.
bool remakeSomeStaleTextures(EditorState& state, int most);
