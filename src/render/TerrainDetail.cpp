// Level choice for each block in a frame, and the display lists of the coarse levels and
// skirts: compiled the first time a frame draws a block at a level, dropped with its changes.
#include "render/TerrainDetail.h"

#include "landscape/Neighbours.h"
#include "render/DetailChoice.h"
#include "render/GlMatrices.h"
#include "render/TerrainLight.h"
#include "render/TerrainLists.h"

#include <GL/gl.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

namespace {

// The neighbour slots of a block's edges, in the order of LevelMesh::edgeCorners.
constexpr int kEdgeSlots[4] = {kSlotPlusX, kSlotMinusX, kSlotPlusZ, kSlotMinusZ};

// Draws `count` of the mesh's corners from `first` as separate triangles.
void emitMeshCorners(const LevelMesh& mesh, int first, int count)
{
    if (count <= 0)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.positions);
    glNormalPointer(GL_FLOAT, 0, mesh.normals);
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.texCoords);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, mesh.corners + first);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Draws the skirt along each edge whose bit (1 << e, edges as in kEdgeSlots) is set in `edges`.
void emitSkirtEdges(const LevelMesh& mesh, unsigned edges)
{
    int first = mesh.surfaceCorners;
    for (int e = 0; e < 4; ++e) {
        if ((edges & (1u << e)) != 0)
            emitMeshCorners(mesh, first, mesh.edgeCorners[e]);
        first += mesh.edgeCorners[e];
    }
}

// A level's lists from `names` on: the surface of a coarse level (empty at level 0, which the
// full-detail list draws), so that the kept samples carry their full-detail normals and
// texture coordinates; then the skirt along each edge in turn (as kEdgeSlots), so that a frame
// draws only the edges beside a neighbour at another level. Each binds the block's texture,
// and the skirts' lists leave the depth offset to the pass that calls them.
void compileLevelLists(const BlockGeometry& geometry, const unsigned* blockTextures, const BlockLevels& levels,
                       int level, unsigned names, int block)
{
    LevelMesh mesh;
    buildLevelMesh(geometry, levels, block, level, mesh);
    glNewList(names, GL_COMPILE);
    if (level > 0) {
        glBindTexture(GL_TEXTURE_2D, blockTextures[block]);
        emitMeshCorners(mesh, 0, mesh.surfaceCorners);
    }
    glEndList();
    for (int e = 0; e < 4; ++e) {
        glNewList(names + 1 + unsigned(e), GL_COMPILE);
        glBindTexture(GL_TEXTURE_2D, blockTextures[block]);
        emitSkirtEdges(mesh, 1u << e);
        glEndList();
    }
}

// Skirts are pushed back in depth by about a pixel's worth of their own slope. Where a skirt
// hangs just below a neighbour's surface the depth buffer cannot tell them apart far from the
// eye; pushed back, the skirt never shows through ground it lies under, and still covers the
// far background seen through a gap.
void beginSkirts()
{
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 4.0f);
}

void endSkirts() { glDisable(GL_POLYGON_OFFSET_FILL); }

// The edges (1 << e, edges as in kEdgeSlots) where some sample of `block` lies at another
// height than the neighbour's facing sample.
uint8_t edgesDiffer(const BlockGeometry& geometry, int block)
{
    const Vec3* own = geometry.vertexPositions[block];
    const int32_t* ring = geometry.blockInfo[block].neighbours;
    // Sample n of an edge: along a column edge at n * 17 (+x at i = 0, -x at i = 16), along a
    // row edge at n (+z at j = 0, -z at j = 16); the neighbour's facing edge is the other one.
    const auto differs = [&](int slot, int ownStart, int otherStart, int stride) {
        if (ring[slot] < 0)
            return false;
        const Vec3* other = geometry.vertexPositions[ring[slot]];
        for (int n = 0; n < kCellsPerSide; ++n)
            if (own[ownStart + stride * n].y != other[otherStart + stride * n].y)
                return true;
        return false;
    };
    return uint8_t((differs(kSlotPlusX, 0, 16, kCellsPerSide) ? 1 : 0) |
                   (differs(kSlotMinusX, 16, 0, kCellsPerSide) ? 2 : 0) |
                   (differs(kSlotPlusZ, 0, 16 * kCellsPerSide, 1) ? 4 : 0) |
                   (differs(kSlotMinusZ, 16 * kCellsPerSide, 0, 1) ? 8 : 0));
}

}  // namespace

void TerrainDetail::clear()
{
    for (int block = 0; block < kMaxBlocks; ++block)
        dropLists(block);
    std::fill(std::begin(measured_), std::end(measured_), false);
    std::fill(std::begin(chosenIn_), std::end(chosenIn_), 0u);
    std::fill(std::begin(drawn_), std::end(drawn_), int8_t{-1});
    drawnCount_ = 0;
}

void TerrainDetail::blockChanged(const BlockGeometry& geometry, int block)
{
    assert(block >= 0 && block < geometry.blockCount);
    measured_[block] = false;
    chosenIn_[block] = 0;
    dropLists(block);
    // The neighbours' skirts hang down to this block's edge heights, and whether their edges
    // differ from this block's is part of their measure.
    for (const int slot : kEdgeSlots) {
        const int neighbour = geometry.blockInfo[block].neighbours[slot];
        if (neighbour < 0)
            continue;
        measured_[neighbour] = false;
        chosenIn_[neighbour] = 0;
        dropLists(neighbour);
    }
}

void TerrainDetail::beginFrame(bool enabled, bool keepShading, const bool* fullStale)
{
    keepShading_ = keepShading;
    // Frame 0 would match the blocks whose choice was forgotten.
    if (++frame_ == 0)
        frame_ = 1;
    std::fill(std::begin(drawnAtLevel), std::end(drawnAtLevel), 0);
    std::fill(std::begin(drawn_), std::end(drawn_), int8_t{-1});
    std::fill(std::begin(drawnDirect_), std::end(drawnDirect_), false);
    drawnCount_ = 0;
    fullStale_ = fullStale;

    const Matrix4 projection = currentGlMatrix(GL_PROJECTION_MATRIX);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A perspective projection has -1 in its last row's third column; its second diagonal
    // element is 1 / tan(fov / 2).
    const bool perspective = projection[11] == -1.0f && projection[15] == 0.0f && projection[5] > 0.0f;
    enabled_ = enabled && perspective && viewport[3] > 0;
    if (!enabled_)
        return;
    viewportHeight_ = viewport[3];
    fovDegrees_ = 2.0f * std::atan(1.0f / projection[5]) * 180.0f / 3.14159265f;
    eye_ = eyeOfModelview(currentGlMatrix(GL_MODELVIEW_MATRIX));
}

void TerrainDetail::measure(const BlockGeometry& geometry, int block)
{
    levels_[block] = measureBlockLevels(geometry, block, kTerrainLightDirection, kMaxShadingError);
    edgesDiffer_[block] = edgesDiffer(geometry, block);
    measured_[block] = true;
}

int TerrainDetail::level(const BlockGeometry& geometry, int block)
{
    assert(block >= 0 && block < geometry.blockCount);
    if (!enabled_ || (fullStale_ && fullStale_[block]))
        return 0;
    if (chosenIn_[block] == frame_)
        return chosen_[block];
    if (!measured_[block])
        measure(geometry, block);
    const int chosen = chooseBlockLevel(nearestBoxDistance(eye_, geometry.blockBoxCorners[block]), levels_[block],
                                        keepShading_, viewportHeight_, fovDegrees_);
    chosen_[block] = int8_t(chosen);
    chosenIn_[block] = frame_;
    return chosen;
}

void TerrainDetail::pinLevel(const BlockGeometry& geometry, int block, int level)
{
    assert(block >= 0 && block < geometry.blockCount);
    assert(level >= 0 && level < kDetailLevels);
    if (!measured_[block])
        measure(geometry, block);
    chosen_[block] = int8_t(level);
    chosenIn_[block] = frame_;
}

unsigned TerrainDetail::skirtEdges(const BlockGeometry& geometry, int block, int drawnLevel, bool allDrawn)
{
    if (!enabled_)
        return 0;
    if (!measured_[block])
        measure(geometry, block);
    unsigned edges = edgesDiffer_[block];
    // Neighbours at the same level share their edge samples, so no gap opens between them.
    for (int e = 0; e < 4; ++e) {
        const int neighbour = geometry.blockInfo[block].neighbours[kEdgeSlots[e]];
        if (neighbour < 0)
            continue;
        // Once every block of the frame is drawn, one that was not drawn here may have been
        // drawn some other way: its edge counts as differing.
        const int beside = allDrawn ? drawn_[neighbour] : level(geometry, neighbour);
        if (beside != drawnLevel)
            edges |= 1u << e;
    }
    return edges;
}

void TerrainDetail::drawSurface(const BlockGeometry& geometry, const unsigned* blockTextures, bool smoothShading,
                                unsigned fullList, bool fullStale, int block)
{
    const int drawnLevel = fullStale ? 0 : level(geometry, block);
    if (drawn_[block] < 0)
        drawnOrder_[drawnCount_++] = block;
    drawn_[block] = int8_t(drawnLevel);
    drawnDirect_[block] = fullStale;
    ++drawnAtLevel[drawnLevel];
    if (drawnLevel > 0)
        glCallList(levelLists(geometry, blockTextures, drawnLevel, block));
    else if (fullStale)
        emitTerrainBlock(geometry, blockTextures, smoothShading, block);
    else
        glCallList(fullList);
}

void TerrainDetail::drawSkirt(const BlockGeometry& geometry, const unsigned* blockTextures, int block, unsigned edges)
{
    const int drawnLevel = drawn_[block];
    if (drawnDirect_[block]) {
        // The block changes from frame to frame; its skirt is sent directly as well.
        LevelMesh mesh;
        buildLevelMesh(geometry, levels_[block], block, 0, mesh);
        glBindTexture(GL_TEXTURE_2D, blockTextures[block]);
        emitSkirtEdges(mesh, edges);
        return;
    }
    const unsigned names = levelLists(geometry, blockTextures, drawnLevel, block);
    for (int e = 0; e < 4; ++e)
        if ((edges & (1u << e)) != 0)
            glCallList(names + 1 + unsigned(e));
}

void TerrainDetail::draw(const BlockGeometry& geometry, const unsigned* blockTextures, bool smoothShading,
                         unsigned fullList, bool fullStale, int block)
{
    drawSurface(geometry, blockTextures, smoothShading, fullList, fullStale, block);
    const unsigned edges = skirtEdges(geometry, block, drawn_[block], false);
    if (edges == 0)
        return;
    beginSkirts();
    drawSkirt(geometry, blockTextures, block, edges);
    endSkirts();
}

void TerrainDetail::drawSkirts(const BlockGeometry& geometry, const unsigned* blockTextures,
                              const std::function<void(int block)>& beforeBlock)
{
    bool begun = false;
    for (int k = 0; k < drawnCount_; ++k) {
        const int block = drawnOrder_[k];
        const unsigned edges = drawn_[block] < 0 ? 0 : skirtEdges(geometry, block, drawn_[block], true);
        if (edges == 0)
            continue;
        if (!begun)
            beginSkirts();
        begun = true;
        if (beforeBlock)
            beforeBlock(block);
        drawSkirt(geometry, blockTextures, block, edges);
    }
    if (begun)
        endSkirts();
}

unsigned TerrainDetail::levelLists(const BlockGeometry& geometry, const unsigned* blockTextures, int level, int block)
{
    unsigned& names = lists_[block][level];
    if (names == 0) {
        names = glGenLists(kListsPerLevel);
        compileLevelLists(geometry, blockTextures, levels_[block], level, names, block);
    }
    return names;
}

float TerrainDetail::drawnError(int block) const
{
    const int drawnLevel = drawn_[block];
    return drawnLevel > 0 && measured_[block] ? levels_[block].error[drawnLevel] : 0.0f;
}

int TerrainDetail::listCount() const
{
    int count = 0;
    for (const auto& lists : lists_)
        for (const unsigned list : lists)
            count += list != 0 ? 1 : 0;
    return count;
}

void TerrainDetail::dropLists(int block)
{
    for (unsigned& names : lists_[block]) {
        if (names != 0)
            glDeleteLists(names, kListsPerLevel);
        names = 0;
    }
}
