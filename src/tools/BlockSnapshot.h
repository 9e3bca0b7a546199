// Copies of what an edit can change in one block, in two parts kept apart so that a history
// holds only the part a stroke changed: the block's shape (vertex positions, face and vertex
// normals and box, block geometry) and the cells of the block record it names in the file
// image. Restoring copies the stored values back; nothing is recomputed, since the normals are
// refreshed incrementally and could not be derived again from the heights.
#pragma once

#include "landscape/BlockGeometry.h"
#include "landscape/Records.h"
#include "landscape/Vec3.h"

#include <cstdint>

class LandscapeFile;

// Vectors are held as plain x, y, z floats: the members then have no initialisers, and a
// copy made for overwriting costs no clearing before the copy.
struct BlockShape {
    float positions[kCellsPerBlock][3];
    float faceNormals[kTrianglesPerBlock][3];
    float vertexNormals[kCellsPerBlock][3];
    float boxCorners[8][3];
};
static_assert(sizeof(Vec3) == 3 * sizeof(float));

struct BlockCells {
    int32_t record;  // 1-based number of the block record whose cells are held
    CellRecord cells[kCellsPerBlock];
};

// Copies block `block`'s shape, or the cells of the record it names now.
void captureShape(const BlockGeometry& geometry, int block, BlockShape& out);
void captureCells(const LandscapeFile& file, const BlockGeometry& geometry, int block, BlockCells& out);

// Writes a copy back: the shape into block `block`, the cells into the record they were taken
// from (which must exist).
void restoreShape(const BlockShape& shape, int block, BlockGeometry& geometry);
void restoreCells(const BlockCells& cells, LandscapeFile& file);

// Whether block `block`, or the record it names now, holds exactly the copy's values, bit for
// bit (a NaN equals itself, -0 differs from +0).
bool shapeMatches(const BlockShape& shape, const BlockGeometry& geometry, int block);
bool cellsMatch(const BlockCells& cells, const LandscapeFile& file, const BlockGeometry& geometry, int block);
