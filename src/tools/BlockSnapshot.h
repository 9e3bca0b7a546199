// A copy of everything an edit can change in one block: its vertex positions, face and
// vertex normals and box (block geometry), and the cells of the block record it names in the
// file image. Restoring copies the stored values back; nothing is recomputed, since the
// normals are refreshed incrementally and could not be derived again from the heights.
#pragma once

#include "landscape/BlockGeometry.h"
#include "landscape/Records.h"
#include "landscape/Vec3.h"

#include <cstdint>

class LandscapeFile;

// Vectors are held as plain x, y, z floats: the members then have no initialisers, and a
// snapshot made for overwriting costs no clearing before the copy.
struct BlockSnapshot {
    int32_t record;  // 1-based number of the block record whose cells are held
    float positions[kCellsPerBlock][3];
    float faceNormals[kTrianglesPerBlock][3];
    float vertexNormals[kCellsPerBlock][3];
    float boxCorners[8][3];
    CellRecord cells[kCellsPerBlock];
};
static_assert(sizeof(Vec3) == 3 * sizeof(float));

// Copies block `block` and the cells of the record it names now.
void captureBlock(const LandscapeFile& file, const BlockGeometry& geometry, int block, BlockSnapshot& out);

// Writes the snapshot back into block `block` and into the cells of the record it was taken
// from (which must exist).
void restoreBlock(const BlockSnapshot& snapshot, int block, LandscapeFile& file, BlockGeometry& geometry);

// Whether block `block` and the cells of the record it names now hold exactly the snapshot's
// values, bit for bit (a NaN equals itself, -0 differs from +0).
bool matchesBlock(const BlockSnapshot& snapshot, const LandscapeFile& file, const BlockGeometry& geometry, int block);
