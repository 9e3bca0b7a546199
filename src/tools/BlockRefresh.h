// What follows a change of heights in any set of blocks: their boxes and their normals.
#pragma once

#include <span>

struct BlockGeometry;

// Refreshes the face and vertex normals of the listed blocks (each once; -1 entries are skipped): every face normal
// is computed again, and each vertex normal becomes the normalised sum of its previous unit
// value and the unnormalised normals of its own block's faces round it.
void refreshNormalsOfBlocks(BlockGeometry& geometry, std::span<const int> blocks);

// Refits the box heights of each listed block (-1 entries are skipped) to its own vertices; the bottom never lies
// above 300 and the top never below -100, as the brush's refit keeps them.
void refitBoxesOfBlocks(BlockGeometry& geometry, std::span<const int> blocks);

// Refits the box heights of the blocks of a focus set (-1 entries are skipped); the bottom runs
// on across the set.
void refitFocusBoxes(BlockGeometry& geometry, std::span<const int> focus);

// Refits the box heights of the block's ring focus set (focusSet without a reach).
void refitBlockBoxes(BlockGeometry& geometry, int block);

// Refreshes the face and vertex normals of the block's ring focus set.
void refreshBlockNormals(BlockGeometry& geometry, int block);
