// Turns the block records named by the block map into per-block geometry, and writes the
// edited heights back into the records before a save.
#include "landscape/BlockGeometry.h"

#include "landscape/CellHeights.h"
#include "landscape/LandscapeFile.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// Corner numbers of the box's 12 triangles: the minZ, minX, maxZ and maxX sides, the top,
// then the bottom. Picking tests these before the terrain triangles.
constexpr int kBoxTriangles[12][3] = {{2, 6, 3}, {7, 3, 6}, {1, 5, 2}, {6, 2, 5}, {0, 4, 1}, {5, 1, 4},
                                      {3, 7, 0}, {4, 0, 7}, {6, 5, 7}, {4, 7, 5}, {1, 2, 0}, {3, 0, 2}};

// The trackers start at ±10000 rather than at the first vertex, so a block whose heights
// all lie above 10000 keeps minY = 10000. Stored boxes and picking depend on that.
struct Bounds {
    float minX = 10000.0f, minY = 10000.0f, minZ = 10000.0f;
    float maxX = -10000.0f, maxY = -10000.0f, maxZ = -10000.0f;

    void add(const Vec3& p)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        minZ = std::min(minZ, p.z);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
        maxZ = std::max(maxZ, p.z);
    }
};

void buildOneBlock(const BlockRecord& record, int a, int c, int b, BlockGeometry& g)
{
    Bounds bounds;
    // Every vertex is a corner of some square; the visit order does not change the result.
    for (int j = 0; j < kCellsPerSide; ++j) {
        for (int i = 0; i < kCellsPerSide; ++i) {
            const int k = i + kCellsPerSide * j;
            const CellRecord& cell = record.cells[k];
            Vec3& p = g.vertexPositions[b][k];
            p.x = float(-(kBlockSpan * a + kCellSpacing * i));
            p.y = float(cell.height);
            p.z = float(-(kBlockSpan * c + kCellSpacing * j));
            g.vertexTexCoords[b][k] = {float(i) / 16.0f, float(j) / 16.0f};
            g.vertexAttributes[b][k] = cell.attributes;
            bounds.add(p);
        }
    }

    // Triangles are numbered column-major, t = 2 * (16 * i + j), vertices row-major.
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            const int k = i + kCellsPerSide * j;
            const int t = 2 * (16 * i + j);
            BlockTriangle* tri = &g.blockTriangles[b][t];
            if (record.cells[k].attributes & kDiagonalBit) {
                // Diagonal from (i + 1, j) to (i, j + 1).
                tri[0] = {k, k + 17, k + 1, 0};
                tri[1] = {k + 18, k + 1, k + 17, 0};
            } else {
                // Diagonal from (i, j) to (i + 1, j + 1).
                tri[0] = {k + 1, k, k + 18, 1};
                tri[1] = {k + 17, k + 18, k, 1};
            }
        }
    }

    Vec3* box = g.blockBoxCorners[b];
    box[0] = {bounds.maxX, bounds.minY, bounds.maxZ};
    box[1] = {bounds.minX, bounds.minY, bounds.maxZ};
    box[2] = {bounds.minX, bounds.minY, bounds.minZ};
    box[3] = {bounds.maxX, bounds.minY, bounds.minZ};
    box[4] = {bounds.maxX, bounds.maxY, bounds.maxZ};
    box[5] = {bounds.minX, bounds.maxY, bounds.maxZ};
    box[6] = {bounds.minX, bounds.maxY, bounds.minZ};
    box[7] = {bounds.maxX, bounds.maxY, bounds.minZ};
    for (int n = 0; n < 12; ++n)
        g.blockBoxTriangles[b][n] = {kBoxTriangles[n][0], kBoxTriangles[n][1], kBoxTriangles[n][2], 0};

    BlockInfo& info = g.blockInfo[b];
    info.maxX = int32_t(bounds.maxX);
    info.minX = int32_t(bounds.minX);
    info.maxZ = int32_t(bounds.maxZ);
    info.minZ = int32_t(bounds.minZ);
    info.recordNumber = record.recordNumber;
    info.mapColumn = a;
    info.mapRow = c;
}

}  // namespace

void buildBlocks(const LandscapeFile& file, BlockGeometry& geometry)
{
    assert(file.isLoaded());
    assert(geometry.blockCount == 0);
    const uint8_t* map = file.header->blockMap;
    for (int a = 0; a < kMapSide; ++a) {
        for (int c = 0; c < kMapSide; ++c) {
            const int entry = map[kMapSide * c + a];
            if (entry == 0)
                continue;
            assert(entry <= file.blockRecordCount());  // checked by the loader
            const int b = geometry.blockCount;
            buildOneBlock(file.blockRecords[entry - 1], a, c, b, geometry);
            geometry.blockCount = b + 1;
        }
    }
}

const BlockRecord& recordOfBlock(const LandscapeFile& file, const BlockGeometry& geometry, int block)
{
    assert(block >= 0 && block < geometry.blockCount);
    const int number = geometry.blockInfo[block].recordNumber;
    assert(number >= 1 && number <= file.blockRecordCount());  // checked by the loader
    return file.blockRecords[number - 1];
}

BlockRecord& recordOfBlock(LandscapeFile& file, const BlockGeometry& geometry, int block)
{
    return const_cast<BlockRecord&>(recordOfBlock(static_cast<const LandscapeFile&>(file), geometry, block));
}

void writeBackHeights(const BlockGeometry& geometry, LandscapeFile& file)
{
    for (int b = 0; b < geometry.blockCount; ++b) {
        BlockRecord& record = recordOfBlock(file, geometry, b);
        // The recovery copy runs this inside a frame: storedHeight is two tests and a cast.
        for (int k = 0; k < kCellsPerBlock; ++k)
            record.cells[k].height = storedHeight(geometry.vertexPositions[b][k].y);
    }
}
