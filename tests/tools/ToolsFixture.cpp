/*
 * Builds small landscape images in memory, loads them through the file loader and derives
 * geometry, tables, normals and border attributes in a fixed order. Helpers then find blocks by
 * map square, make picks at a vertex, gather every copy of each grid height for seam checks, and
 * run one tool frame.
 */
#include "ToolsFixture.h"

#include "landscape/Neighbours.h"
#include "landscape/Normals.h"
#include "render/ViewTransform.h"
#include "tools/BrushRings.h"
#include "tools/HeightTool.h"
#include "tools/TexturePaint.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

LandscapeBuilder toolsLandscape(std::initializer_list<MapBlock> blocks)
{
    LandscapeBuilder builder(static_cast<int>(blocks.size()), 1, 1);
    int record = 0;
    for (const MapBlock& b : blocks) {
        // Map entries hold one-based record numbers while block records are zero-based, so the
        // second block is record 1 and its map entry holds 2.
        builder.setMapEntry(b.column, b.row, record + 1);
        builder.setBlockHeights(record, b.height);
        ++record;
    }
    return builder;
}

bool loadInto(Landscape& landscape, const LandscapeBuilder& builder)
{
    const std::vector<uint8_t> bytes = builder.bytes();
    // loadFromBytes takes ownership of a buffer, so the builder's bytes are copied into a fresh
    // array.
    auto image = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(image.get(), bytes.data(), bytes.size());
    std::string error;
    if (!landscape.file.loadFromBytes(std::move(image), bytes.size(), "fixture.lnd", error)) {
        // ADD_FAILURE is non-fatal, so callers must check the false or null result themselves.
        ADD_FAILURE() << error;
        return false;
    }
    // Normals need the built blocks, and border attributes are stitched only after normals exist.
    rebuildGeometry(landscape);
    buildLookupTables(landscape.tables);
    computeNormals(landscape.geometry);
    stitchBorderAttributes(landscape.geometry, landscape.file);
    return true;
}

std::unique_ptr<Landscape> loadLandscape(const LandscapeBuilder& builder)
{
    auto landscape = std::make_unique<Landscape>();
    if (!loadInto(*landscape, builder))
        return nullptr;
    return landscape;
}

void rebuildGeometry(Landscape& state)
{
    // The block count is zeroed first so a re-derive does not keep the previous count; neighbours
    // are linked only once all blocks are built.
    state.geometry.blockCount = 0;
    buildBlocks(state.file, state.geometry);
    linkNeighbours(state.geometry);
}

int blockAt(const Landscape& state, int column, int row)
{
    // A block is matched by its box maximum: column 2, row 1 must have maxX = -2 * kBlockSpan and
    // maxZ = -kBlockSpan.
    const int x = -kBlockSpan * column;
    const int z = -kBlockSpan * row;
    for (int b = 0; b < state.geometry.blockCount; ++b)
        if (state.geometry.blockInfo[b].maxX == x && state.geometry.blockInfo[b].maxZ == z)
            return b;
    return -1;
}

void setFrameCamera(float distance, float pitch, float yaw, float panX, float panZ)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 640.0 / 480.0, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyCameraTransform(distance, pitch, yaw, panX, panZ);
}

PickResult pickAt(const Landscape& landscape, int block, int cell)
{
    return centredPick(landscape.geometry, block, cell);
}

std::map<GridPoint, std::vector<float>> gridHeights(const Landscape& landscape)
{
    std::map<GridPoint, std::vector<float>> heights;
    for (int b = 0; b < landscape.geometry.blockCount; ++b) {
        const BlockInfo& info = landscape.geometry.blockInfo[b];
        for (int k = 0; k < kCellsPerBlock; ++k)
            heights[{16 * info.mapColumn + k % kCellsPerSide, 16 * info.mapRow + k / kCellsPerSide}].push_back(
                landscape.geometry.vertexPositions[b][k].y);
    }
    return heights;
}

PickResult pickAtVertex(const Landscape& landscape, int block, int cell)
{
    PickResult pick;
    // Stops at the first triangle whose first corner is the cell; if none matches, the pick stays
    // empty after the non-fatal check.
    for (int t = 0; t < kTrianglesPerBlock && pick.hitCount == 0; ++t) {
        if (landscape.geometry.blockTriangles[block][t].first == cell) {
            pick.hitCount = 1;
            pick.hitBlocks[0] = block;
            pick.hitTriangles[0] = t;
        }
    }
    EXPECT_EQ(pick.hitCount, 1) << "no triangle starts at vertex " << cell;
    return pick;
}

ToolSettings brushSettings(Tool tool, float radius, float strength, uint8_t material)
{
    ToolSettings settings;
    settings.tool = tool;
    settings.radius = radius;
    settings.strength = strength;
    settings.material = material;
    // All profile samples are 1 so the falloff profile leaves the strength unchanged.
    std::fill(std::begin(settings.profile.samples), std::end(settings.profile.samples), 1.0f);
    return settings;
}

EditResult runToolFrame(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                        const BrushFrame& frame, EditRecorder* recorder)
{
    EditResult result;
    if (settings.painting())
        applyTextureBrush(landscape, settings, pick, frame, recorder, result);
    else
        applyHeightTool(landscape, settings, pick, frame, recorder, result);
    return result;
}
