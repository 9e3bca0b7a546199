/*
 * Copies one block's shape between the geometry arrays and a BlockShape, and one block record's
 * cells between the file image and a BlockCells, with memcpy, and compares them with memcmp.
 * Capture and match read the record the block names at the time of the call. restoreCells instead
 * writes into the record number stored in the copy, so after the block has moved to another record
 * a restore returns the cells to the old one.
 */
#include "tools/BlockSnapshot.h"

#include "landscape/LandscapeFile.h"

#include <cassert>
#include <cstring>

void captureShape(const BlockGeometry& geometry, int block, BlockShape& out)
{
    assert(block >= 0 && block < geometry.blockCount);
    // Each size is taken from the BlockShape array, so exactly one block's vertices, triangles or
    // eight corners are copied.
    std::memcpy(out.positions, geometry.vertexPositions[block], sizeof out.positions);
    std::memcpy(out.faceNormals, geometry.faceNormals[block], sizeof out.faceNormals);
    std::memcpy(out.vertexNormals, geometry.vertexNormals[block], sizeof out.vertexNormals);
    std::memcpy(out.boxCorners, geometry.blockBoxCorners[block], sizeof out.boxCorners);
}

void captureCells(const LandscapeFile& file, const BlockGeometry& geometry, int block, BlockCells& out)
{
    assert(block >= 0 && block < geometry.blockCount);
    out.record = geometry.blockInfo[block].recordNumber;
    assert(out.record >= 1 && out.record <= file.blockRecordCount());
    // Record numbers are 1-based, so record 3 is element 2 of blockRecords.
    std::memcpy(out.cells, file.blockRecords[out.record - 1].cells, sizeof out.cells);
}

void restoreShape(const BlockShape& shape, int block, BlockGeometry& geometry)
{
    assert(block >= 0 && block < geometry.blockCount);
    std::memcpy(geometry.vertexPositions[block], shape.positions, sizeof shape.positions);
    std::memcpy(geometry.faceNormals[block], shape.faceNormals, sizeof shape.faceNormals);
    std::memcpy(geometry.vertexNormals[block], shape.vertexNormals, sizeof shape.vertexNormals);
    std::memcpy(geometry.blockBoxCorners[block], shape.boxCorners, sizeof shape.boxCorners);
}

void restoreCells(const BlockCells& cells, LandscapeFile& file)
{
    assert(cells.record >= 1 && cells.record <= file.blockRecordCount());
    std::memcpy(file.blockRecords[cells.record - 1].cells, cells.cells, sizeof cells.cells);
}

bool shapeMatches(const BlockShape& shape, const BlockGeometry& geometry, int block)
{
    assert(block >= 0 && block < geometry.blockCount);
    return std::memcmp(shape.positions, geometry.vertexPositions[block], sizeof shape.positions) == 0 &&
           std::memcmp(shape.faceNormals, geometry.faceNormals[block], sizeof shape.faceNormals) == 0 &&
           std::memcmp(shape.vertexNormals, geometry.vertexNormals[block], sizeof shape.vertexNormals) == 0 &&
           std::memcmp(shape.boxCorners, geometry.blockBoxCorners[block], sizeof shape.boxCorners) == 0;
}

bool cellsMatch(const BlockCells& cells, const LandscapeFile& file, const BlockGeometry& geometry, int block)
{
    assert(block >= 0 && block < geometry.blockCount);
    const int32_t record = geometry.blockInfo[block].recordNumber;
    // The record number is compared first: a block that now names a different record, for example
    // after a split, fails without its cells being read.
    return cells.record == record &&
           std::memcmp(cells.cells, file.blockRecords[record - 1].cells, sizeof cells.cells) == 0;
}
