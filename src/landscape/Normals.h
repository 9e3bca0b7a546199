// Face and vertex normals of the terrain, with the shading carried across block seams.
#pragma once

#include <span>

struct BlockGeometry;

// Recomputes every face normal and adds the new face sums (and the seam contributions) to
// the vertex normals before normalising them.
void computeNormals(BlockGeometry& geometry);

// Adds the face normals of each neighbour's edge strip to the block's edge vertices.
// Called between accumulation and normalisation, on the not yet normalised face normals.
void addSeamNormals(BlockGeometry& geometry);

// Recomputes the face and vertex normals of the listed blocks (each once; -1 entries are
// skipped) from their heights as they are now: each vertex normal is the normalised sum of
// its block's faces round it and, on an edge, of the neighbour's edge strip, as
// computeNormals gives a freshly loaded landscape. So the two copies of a seam vertex shade
// alike after an edit, and an edited block shades as it will after the next load.
void recomputeBlockNormals(BlockGeometry& geometry, std::span<const int> blocks);
