// The GL objects of a landscape whose blocks were just built, made as a load makes them, and
// the same after the map itself changed (squares added or taken off) while editing goes on.
#pragma once

#include "landscape/GroundSet.h"
#include "render/Textures.h"

#include <vector>

struct EditorState;

// What followNewLayout needs of the landscape as it was before its map changed.
struct LayoutBefore {
    int blockCount = 0;
    // Without these (an undo or redo that turned out to change the map) every block texture
    // is made again.
    bool texturesKnown = false;
    GroundSet ground;
    BlockTextureSources textures;
    std::vector<bool> textureStale;  // RenderCache::textureStale of each block
};

// Taken just before the squares change; `withTextures` false takes only the block count.
LayoutBefore layoutBefore(const EditorState& state, bool withTextures = true);

// Textures and terrain lists named and left for later (deferBlockTextures,
// RenderCache::deferTerrainLists), the material swatches made, highlight lists marked stale.
void makeLandscapeObjects(EditorState& state);

// After the landscape took an image with other map squares and its blocks were built again
// (the squares tool, or an undo or redo of it): the terrain and highlight lists of the blocks
// before go and the new blocks' are named and left for later, as makeLandscapeObjects leaves
// them. A block whose square held a block made from the same attribute words and heights keeps
// that block's texture (the ground being the same); the changed square's block and the
// neighbours whose stitched edges or heights moved get new ones. What the editor kept per
// block index is let go. Camera, tools and history stay.
void followNewLayout(EditorState& state, const LayoutBefore& before);
