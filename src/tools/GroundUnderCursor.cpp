/*
 * Turns the first hit of a pick into a ground point. It weights the hit triangle's corners by the
 * pick's barycentric u and v to get the position and height, takes the brush-centre vertex and
 * splits its index into cell column and row, and recovers the block's map square from vertex 0's
 * position. sampleGround builds on that point: it reads the centre vertex's height from the
 * geometry and the material from the file record the block names. Both return their default values
 * when the pick has no usable hit.
 */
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
    // These bounds checks keep the array lookups below inside this geometry, even when the pick
    // was made against another one.
    if (block < 0 || block >= geometry.blockCount || triangleIndex < 0 ||
        triangleIndex >= geometry.trianglesPerBlock)
        return point;

    const BlockTriangle& triangle = geometry.blockTriangles[block][triangleIndex];
    const Vec3* positions = geometry.vertexPositions[block];
    const float u = pick.pickU;
    const float v = pick.pickV;
    point.onLandscape = true;
    const Vec3& p0 = positions[triangle.first];
    const Vec3& p1 = positions[triangle.second];
    const Vec3& p2 = positions[triangle.third];
    // Corner 0 gets weight 1 - u - v. For example, u = 0.25 and v = 0.25 with corner heights 10,
    // 20 and 30 give 0.5*10 + 0.25*20 + 0.25*30 = 17.5.
    point.height = (1.0f - u - v) * p0.y + u * p1.y + v * p2.y;
    point.position = {(1.0f - u - v) * p0.x + u * p1.x + v * p2.x, point.height,
                      (1.0f - u - v) * p0.z + u * p1.z + v * p2.z};

    const int centre = brushCentreVertex(triangle, u, v);
    // A vertex index is i + 17 j, so the remainder and the quotient recover the column and row;
    // vertex 40 gives column 6, row 2.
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
    // Record numbers are 1-based. A block naming none in range leaves found false, although point
    // is already filled in.
    if (record < 1 || record > file.blockRecordCount())
        return sample;
    const int vertex = sample.point.cellRow * kCellsPerSide + sample.point.cellColumn;
    sample.found = true;
    // This is the centre vertex's own height, not the interpolated height held in point.height.
    sample.height = geometry.vertexPositions[block][vertex].y;
    sample.material = file.blockRecords[record - 1].cells[vertex].attributes & 0x0F;
    return sample;
}
