#include "tools/BlockSnapshot.h"

#include "landscape/LandscapeFile.h"

#include <cassert>
#include <cstring>

void captureBlock(const LandscapeFile& file, const BlockGeometry& geometry, int block, BlockSnapshot& out)
{
    assert(block >= 0 && block < geometry.blockCount);
    out.record = geometry.blockInfo[block].recordNumber;
    assert(out.record >= 1 && out.record <= file.blockRecordCount());
    std::memcpy(out.positions, geometry.vertexPositions[block], sizeof out.positions);
    std::memcpy(out.faceNormals, geometry.faceNormals[block], sizeof out.faceNormals);
    std::memcpy(out.vertexNormals, geometry.vertexNormals[block], sizeof out.vertexNormals);
    std::memcpy(out.boxCorners, geometry.blockBoxCorners[block], sizeof out.boxCorners);
    std::memcpy(out.cells, file.blockRecords[out.record - 1].cells, sizeof out.cells);
}

void restoreBlock(const BlockSnapshot& snapshot, int block, LandscapeFile& file, BlockGeometry& geometry)
{
    assert(block >= 0 && block < geometry.blockCount);
    assert(snapshot.record >= 1 && snapshot.record <= file.blockRecordCount());
    std::memcpy(geometry.vertexPositions[block], snapshot.positions, sizeof snapshot.positions);
    std::memcpy(geometry.faceNormals[block], snapshot.faceNormals, sizeof snapshot.faceNormals);
    std::memcpy(geometry.vertexNormals[block], snapshot.vertexNormals, sizeof snapshot.vertexNormals);
    std::memcpy(geometry.blockBoxCorners[block], snapshot.boxCorners, sizeof snapshot.boxCorners);
    std::memcpy(file.blockRecords[snapshot.record - 1].cells, snapshot.cells, sizeof snapshot.cells);
}

bool matchesBlock(const BlockSnapshot& snapshot, const LandscapeFile& file, const BlockGeometry& geometry, int block)
{
    assert(block >= 0 && block < geometry.blockCount);
    const int32_t record = geometry.blockInfo[block].recordNumber;
    return snapshot.record == record &&
           std::memcmp(snapshot.positions, geometry.vertexPositions[block], sizeof snapshot.positions) == 0 &&
           std::memcmp(snapshot.faceNormals, geometry.faceNormals[block], sizeof snapshot.faceNormals) == 0 &&
           std::memcmp(snapshot.vertexNormals, geometry.vertexNormals[block], sizeof snapshot.vertexNormals) == 0 &&
           std::memcmp(snapshot.boxCorners, geometry.blockBoxCorners[block], sizeof snapshot.boxCorners) == 0 &&
           std::memcmp(snapshot.cells, file.blockRecords[record - 1].cells, sizeof snapshot.cells) == 0;
}
