// The height brush: raises or lowers the vertices round the picked vertex by the selected
// profile, and keeps attributes, boxes, normals, textures and lists up to date.
#pragma once

#include "landscape/BlockGeometry.h"

class EditorState;

// One frame of the brush at hit `hitIndex` of block `block` (the frame driver passes 0 and
// the chosen hit's block).
void applyHeightBrush(EditorState& state, int hitIndex, int block);

// Vertex of the triangle that holds more than half of the barycentric weight, else `first`.
int brushCentreVertex(const BlockTriangle& triangle, float u, float v);

// Refits the box heights of the block's focus set.
void refitBlockBoxes(BlockGeometry& geometry, int block);

// Refreshes the face and vertex normals of the block's focus set.
void refreshBlockNormals(BlockGeometry& geometry, int block);
