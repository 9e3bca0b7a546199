// Per-block geometry derived from the block records: positions, texture coordinates,
// attribute copies, triangles, normals, bounds and bounding boxes, sized for 1024 blocks.
#pragma once

#include "landscape/Records.h"
#include "landscape/Vec3.h"

#include <cstdint>

class LandscapeFile;

struct TexCoord {
    float u = 0.0f;
    float v = 0.0f;
};

struct BlockTriangle {
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
    uint8_t diagonalFlag = 0;
};

struct BlockInfo {
    int32_t neighbours[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t maxX = 0;
    int32_t minX = 0;
    int32_t maxZ = 0;
    int32_t minZ = 0;
    int32_t recordNumber = 0;  // 1-based number of the block record that holds this block
    int32_t mapColumn = 0;     // the block's map square (column a, row c)
    int32_t mapRow = 0;
};

// Everything is indexed by block index 0 .. blockCount - 1, in build order (map column by
// column, each column from row 0 to row 31). Entries at or above blockCount are stale.
struct BlockGeometry {
    int32_t blockCount = 0;
    int32_t trianglesPerBlock = kTrianglesPerBlock;
    int32_t verticesPerBlock = kCellsPerBlock;

    Vec3 vertexPositions[kMaxBlocks][kCellsPerBlock];
    TexCoord vertexTexCoords[kMaxBlocks][kCellsPerBlock];
    uint16_t vertexAttributes[kMaxBlocks][kCellsPerBlock];
    BlockTriangle blockTriangles[kMaxBlocks][kTrianglesPerBlock];
    Vec3 faceNormals[kMaxBlocks][kTrianglesPerBlock];
    Vec3 vertexNormals[kMaxBlocks][kCellsPerBlock];
    BlockInfo blockInfo[kMaxBlocks];
    Vec3 blockBoxCorners[kMaxBlocks][8];
    BlockTriangle blockBoxTriangles[kMaxBlocks][12];
};

// Builds one block per non-zero block map entry. Requires a loaded file whose map entries
// were checked by the loader, and geometry.blockCount == 0.
void buildBlocks(const LandscapeFile& file, BlockGeometry& geometry);

// Copies every built block's vertex heights (truncated toward zero, low 16 bits) into the
// cells of the block record named by its recordNumber. Run before writing the file.
void writeBackHeights(const BlockGeometry& geometry, LandscapeFile& file);

// The block record that holds block b's cells (by its recordNumber).
BlockRecord& recordOfBlock(LandscapeFile& file, const BlockGeometry& geometry, int block);
const BlockRecord& recordOfBlock(const LandscapeFile& file, const BlockGeometry& geometry, int block);
