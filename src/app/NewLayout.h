// The GL objects of a landscape whose blocks were just built, made as a load makes them, and
// the same after the map itself changed (squares added or taken off) while editing goes on.
#pragma once

struct EditorState;

// Textures and terrain lists named and left for later (deferBlockTextures,
// RenderCache::deferTerrainLists), the material swatches made, highlight lists marked stale.
void makeLandscapeObjects(EditorState& state);

// After the landscape took an image with other map squares and its blocks were built again
// (the squares tool, or an undo or redo of it): the GL objects of the `oldBlockCount` blocks
// before go and the new blocks' are made by makeLandscapeObjects; what the editor kept per
// block index is let go. Camera, tools and history stay.
void followNewLayout(EditorState& state, int oldBlockCount);
