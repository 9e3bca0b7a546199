// Face and vertex normals of the terrain, with the shading carried across block seams.
#pragma once

struct BlockGeometry;

// Recomputes every face normal and adds the new face sums (and the seam contributions) to
// the vertex normals before normalising them.
void computeNormals(BlockGeometry& geometry);

// Adds the face normals of each neighbour's edge strip to the block's edge vertices.
// Called between accumulation and normalisation, on the not yet normalised face normals.
void addSeamNormals(BlockGeometry& geometry);
