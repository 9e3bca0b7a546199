#include "tools/GroundUnderCursor.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"
#include "tools/BrushRings.h"

#include <cmath>

GroundPoint groundUnderCursor(const BlockGeometry& geometry, const PickResult& pick)
{
    GroundPoint point;
    if (pick.hitCount <= 0)
        return point;
    const int block = pick.hitBlocks[0];
    const int triangleIndex = pick.hitTriangles[0];
    if (block < 0 || block >= geometry.blockCount || triangleIndex < 0 ||
        triangleIndex >= geometry.trianglesPerBlock)
        return point;

    const BlockTriangle& triangle = geometry.blockTriangles[block][triangleIndex];
    const Vec3* positions = geometry.vertexPositions[block];
    const float u = pick.pickU;
    const float v = pick.pickV;
    point.onLandscape = true;
    point.height = (1.0f - u - v) * positions[triangle.first].y + u * positions[triangle.second].y +
                   v * positions[triangle.third].y;

    const int centre = brushCentreVertex(triangle, u, v);
    point.cellColumn = centre % kCellsPerSide;
    point.cellRow = centre / kCellsPerSide;
    // Vertex 0 of block (a, c) lies at x = -272 a, z = -272 c.
    point.blockColumn = static_cast<int>(std::lround(-positions[0].x / float(kBlockSpan)));
    point.blockRow = static_cast<int>(std::lround(-positions[0].z / float(kBlockSpan)));
    return point;
}

GroundSample sampleGround(const LandscapeFile& file, const BlockGeometry& geometry, const PickResult& pick)
{
    GroundSample sample;
    sample.point = groundUnderCursor(geometry, pick);
    if (!sample.point.onLandscape)
        return sample;
    const int block = pick.hitBlocks[0];
    const int record = geometry.blockInfo[block].recordNumber;
    if (record < 1 || record > file.blockRecordCount())
        return sample;
    const int vertex = sample.point.cellRow * kCellsPerSide + sample.point.cellColumn;
    sample.found = true;
    sample.height = geometry.vertexPositions[block][vertex].y;
    sample.material = file.blockRecords[record - 1].cells[vertex].attributes & 0x0F;
    return sample;
}
