#include "render/RenderCache.h"

#include "landscape/Landscape.h"
#include "render/TerrainLists.h"
#include "render/Textures.h"

#include <GL/gl.h>

#include <algorithm>
#include <iterator>

void RenderCache::buildTerrainLists(const BlockGeometry& geometry)
{
    ::buildTerrainLists(geometry, blockTextures, smoothShading, terrainListBase);
    std::fill(std::begin(terrainStale), std::end(terrainStale), false);
    std::fill(std::begin(terrainDeferred), std::end(terrainDeferred), false);
    detail.clear();
}

void RenderCache::deferTerrainLists(const BlockGeometry& geometry)
{
    // The GL state a full build leaves.
    glEnable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    if (terrainListBase != 0)
        glDeleteLists(terrainListBase, geometry.blockCount);
    terrainListBase = geometry.blockCount > 0 ? glGenLists(geometry.blockCount) : 0;
    std::fill(std::begin(terrainStale), std::end(terrainStale), false);
    std::fill(std::begin(terrainDeferred), std::end(terrainDeferred), false);
    std::fill(terrainDeferred, terrainDeferred + geometry.blockCount, terrainListBase != 0);
    detail.clear();
}

bool RenderCache::buildDeferredTerrainLists(const BlockGeometry& geometry, int most)
{
    int built = 0;
    for (int block = 0; block < geometry.blockCount && built < most; ++block) {
        if (!terrainDeferred[block])
            continue;
        compileTerrainList(geometry, blockTextures, smoothShading, terrainListBase + static_cast<unsigned>(block), block);
        terrainDeferred[block] = false;
        ++built;
    }
    return built > 0;
}

void RenderCache::rebuildTerrainList(const BlockGeometry& geometry, int block)
{
    ::rebuildTerrainList(geometry, blockTextures, smoothShading, terrainListBase, block);
    terrainStale[block] = false;
    terrainDeferred[block] = false;
    detail.blockChanged(geometry, block);
}

void RenderCache::refreshStaleTerrainLists(const BlockGeometry& geometry)
{
    for (int block = 0; block < geometry.blockCount; ++block)
        if (terrainStale[block])
            rebuildTerrainList(geometry, block);
}

void RenderCache::chooseDetailLevels()
{
    detail.beginFrame(levelOfDetail && smoothShading, detailKeepsShading, terrainStale);
}

void RenderCache::drawTerrainBlock(const BlockGeometry& geometry, int block)
{
    // A deferred list is needed only where the block is drawn at full detail from its list.
    if (terrainDeferred[block] && !terrainStale[block] && detail.level(geometry, block) == 0) {
        compileTerrainList(geometry, blockTextures, smoothShading, terrainListBase + static_cast<unsigned>(block), block);
        terrainDeferred[block] = false;
    }
    detail.drawSurface(geometry, blockTextures, smoothShading, terrainListBase + static_cast<unsigned>(block),
                       terrainStale[block], block);
}

void RenderCache::drawTerrainSkirts(const BlockGeometry& geometry, const std::function<void(int block)>& beforeBlock)
{
    detail.drawSkirts(geometry, blockTextures, beforeBlock);
}

void RenderCache::drawTerrain(const BlockGeometry& geometry, const bool* inView,
                              const std::function<void(int block)>& beforeBlock)
{
    // Solid ground first, without the blend, which would only read the frame back to move a
    // pixel by a step at most; then the ground that lets what lies behind show through,
    // blended over all of it. Blocks that share a texture are drawn one after the other, and
    // their skirts after them in the same order: at a distance a change of texture costs more
    // than the few triangles drawn with it.
    terrainOrder.clear();
    for (int block = 0; block < geometry.blockCount; ++block)
        if (inView[block])
            terrainOrder.emplace_back(blockTextures[block], block);
    std::sort(terrainOrder.begin(), terrainOrder.end());
    const auto solid = [](const std::pair<unsigned, int>& entry) { return !blockTextureSeesThrough(entry.first); };
    const auto seeThroughFirst = std::stable_partition(terrainOrder.begin(), terrainOrder.end(), solid);
    glDisable(GL_BLEND);
    for (auto entry = terrainOrder.begin(); entry != terrainOrder.end(); ++entry) {
        if (entry == seeThroughFirst)
            glEnable(GL_BLEND);
        if (beforeBlock)
            beforeBlock(entry->second);
        drawTerrainBlock(geometry, entry->second);
    }
    glEnable(GL_BLEND);
    drawTerrainSkirts(geometry, beforeBlock);
}

void RenderCache::markHighlightListsStale(const BlockGeometry& geometry)
{
    if (geometry.blockCount < 1)
        return;
    if (highlightListBase == 0)
        highlightListBase = glGenLists(geometry.blockCount);
    std::fill(highlightStale, highlightStale + geometry.blockCount, true);
}

void RenderCache::rebuildHighlightList(const BlockGeometry& geometry, const LandscapeFile& file, uint8_t material,
                                       int block)
{
    ::rebuildHighlightList(geometry, file, highlightListBase, block, material);
    highlightStale[block] = false;
}

void RenderCache::drawHighlightBlock(const BlockGeometry& geometry, const LandscapeFile& file, uint8_t material,
                                     int block)
{
    if (highlightStale[block])
        rebuildHighlightList(geometry, file, material, block);
    // Over a coarse level the highlight is lifted by that level's error, so that the ground
    // drawn never rises through it.
    const float lift = detail.drawnError(block);
    if (lift > 0.0f) {
        glPushMatrix();
        glTranslatef(0.0f, lift, 0.0f);
    }
    // A tint over the ground, two units above it: it writes no depth, so the brush's ring and
    // footprint drawn after it on the ground are not hidden under it.
    glDepthMask(GL_FALSE);
    glCallList(highlightListBase + static_cast<unsigned>(block));
    glDepthMask(GL_TRUE);
    if (lift > 0.0f)
        glPopMatrix();
}

void RenderCache::followEdit(const Landscape& landscape, uint8_t material, const EditResult& result)
{
    if (!result.applied || (result.kind != EditKind::Heights && result.kind != EditKind::Cells))
        return;
    const BlockGeometry& geometry = landscape.geometry;
    const int block = result.block;
    // An edit over an area (a ramp, rules over the landscape) can reach hundreds of blocks:
    // their lists are only marked, and compiled when the stroke ends or a frame draws them.
    for (const int c : result.areaChanged) {
        highlightStale[c] = true;
        if (result.kind == EditKind::Heights)
            terrainStale[c] = true;
    }
    // Only the picked block's texture follows live; the neighbours, and the blocks that changed
    // with it under linked editing, catch up when the stroke ends. A block whose texture object
    // its twins shared gets an object of its own, and its list, which binds the old object, is
    // compiled again unless it goes stale anyway.
    const bool ownTexture = liveTextureUpdate && block >= 0 &&
                            refreshBlockTexture(landscape.file, geometry, landscape.tables, block, blockTextures);
    const int* linked = result.linked;
    const int* linkedEnd = result.linked + result.linkedCount;
    if (result.kind == EditKind::Heights) {
        if (ownTexture && std::find(std::begin(result.changed), std::end(result.changed), block) == std::end(result.changed))
            rebuildTerrainList(geometry, block);
        // Recompiled once the stroke ends; until then the frames draw these blocks directly.
        const auto markStale = [this](int c) {
            if (c >= 0)
                terrainStale[c] = highlightStale[c] = true;
        };
        std::for_each(std::begin(result.changed), std::end(result.changed), markStale);
        std::for_each(linked, linkedEnd, markStale);
        return;
    }
    // Painted neighbours show the new material in their highlight lists at once and in their
    // textures after the next full build.
    if (ownTexture)
        rebuildTerrainList(geometry, block);
    for (const int c : result.changed)
        if (c >= 0)
            rebuildHighlightList(geometry, landscape.file, material, c);
    // Linked blocks can be many: each is compiled when a paint-mode frame draws it.
    for (const int* c = linked; c != linkedEnd; ++c)
        highlightStale[*c] = true;
}

void RenderCache::releaseLandscapeObjects(int blockCount)
{
    releaseLandscapeListsAndMaterials(blockCount);
    std::fill(std::begin(textureStale), std::end(textureStale), false);
    // Textures still waiting to be made would be made for the landscape that goes.
    dropDeferredBlockTextures();
    texturesForNextFrame = false;
    if (blockCount > 0)
        glDeleteTextures(blockCount, blockTextures);
    std::fill(blockTextures, blockTextures + blockCount, 0u);
}

void RenderCache::releaseLandscapeListsAndMaterials(int blockCount)
{
    if (terrainListBase != 0 && blockCount > 0)
        glDeleteLists(terrainListBase, blockCount);
    if (highlightListBase != 0 && blockCount > 0)
        glDeleteLists(highlightListBase, blockCount);
    terrainListBase = 0;
    highlightListBase = 0;
    detail.clear();
    std::fill(std::begin(terrainStale), std::end(terrainStale), false);
    std::fill(std::begin(terrainDeferred), std::end(terrainDeferred), false);
    std::fill(std::begin(highlightStale), std::end(highlightStale), false);
    // Every material texture that exists, whatever the count in the header says.
    glDeleteTextures(kMaxMaterials, materialTextures);
    std::fill(std::begin(materialTextures), std::end(materialTextures), 0u);
}
