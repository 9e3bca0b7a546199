/*
 * Makes the landscape's GL objects after a load and after the map squares change.
 * makeLandscapeObjects defers every block texture and then makes the materials, ground icon and
 * lists through the shared helper. followNewLayout reads a snapshot that layoutBefore took before
 * the squares changed. When that snapshot holds textures and the ground is unchanged, it keeps the
 * textures of unchanged blocks; otherwise it releases everything and rebuilds as a load does.
 * Either way it drops the pick hits and the ground panel's source image, both of which name blocks
 * by old index.
 */
#include "app/NewLayout.h"

#include "app/EditorState.h"
#include "render/MenuIcons.h"
#include "render/MenuState.h"
#include "render/Textures.h"

#include <algorithm>
#include <iterator>

namespace {

// The landscape's GL objects apart from the block textures.
void makeListsAndMaterials(EditorState& state)
{
    Landscape& landscape = state.landscape;
    RenderCache& cache = state.renderCache;
    buildMaterialTextures(landscape.file, cache.swatchIndexMap, cache.materialTextures);
    buildGroundIcon(landscape.file, cache.swatchIndexMap, cache.chooserMenuTextures[kGroundEntry]);
    // Terrain lists are only deferred, and the highlight lists are only marked stale; neither is
    // built here.
    cache.deferTerrainLists(landscape.geometry);
    cache.markHighlightListsStale(landscape.geometry);
}

}  // namespace

void makeLandscapeObjects(EditorState& state)
{
    Landscape& landscape = state.landscape;
    RenderCache& cache = state.renderCache;
    deferBlockTextures(landscape.file, landscape.geometry, landscape.tables, cache.swatchIndexMap, cache.blockTextures);
    // The block textures deferred above are flagged for the next frame.
    cache.texturesForNextFrame = true;
    makeListsAndMaterials(state);
}

LayoutBefore layoutBefore(const EditorState& state, bool withTextures)
{
    const Landscape& landscape = state.landscape;
    LayoutBefore before;
    before.blockCount = landscape.geometry.blockCount;
    // Without textures only blockCount is filled, and texturesKnown stays false, so
    // followNewLayout takes the full rebuild.
    if (!withTextures)
        return before;
    before.texturesKnown = true;
    before.ground = groundOf(landscape.file);
    before.textures = blockTextureSources(landscape.file, landscape.geometry, state.renderCache.blockTextures);
    // The first blockCount stale flags are copied by old block index; the cache's array must hold
    // at least that many.
    before.textureStale.assign(state.renderCache.textureStale, state.renderCache.textureStale + before.blockCount);
    return before;
}

void followNewLayout(EditorState& state, const LayoutBefore& before)
{
    Landscape& landscape = state.landscape;
    RenderCache& cache = state.renderCache;
    // Textures are reused only when the snapshot holds them and the file's ground set equals the
    // one before.
    if (before.texturesKnown && sameGround(before.ground, groundOf(landscape.file))) {
        // Only the old blocks' lists and materials go here; the block textures stay for
        // deferChangedBlockTextures to reuse.
        cache.releaseLandscapeListsAndMaterials(before.blockCount);
        const std::vector<int> keptFrom = deferChangedBlockTextures(
            before.textures, landscape.file, landscape.geometry, landscape.tables, cache.swatchIndexMap,
            cache.blockTextures);
        // A kept texture that waited for a ground change still waits, under its new index.
        std::fill(std::begin(cache.textureStale), std::end(cache.textureStale), false);
        // keptFrom[b] is the old index whose texture block b kept, or negative. For keptFrom {0,
        // -1, 1}, block 0 takes old block 0's flag, block 1 stays false, and block 2 takes old
        // block 1's flag.
        for (std::size_t b = 0; b < keptFrom.size(); ++b)
            if (const int old = keptFrom[b]; old >= 0 && std::size_t(old) < before.textureStale.size())
                cache.textureStale[b] = before.textureStale[std::size_t(old)];
        cache.texturesForNextFrame = true;
        makeListsAndMaterials(state);
    } else {
        // Every object of the old blockCount blocks is released, then all are made again as on
        // load.
        cache.releaseLandscapeObjects(before.blockCount);
        makeLandscapeObjects(state);
    }
    // Block indices kept from before the change name other blocks now.
    state.pick.hitCount = 0;
    state.readouts.groundModelOf = nullptr;
}
