/*
 * Keeps the render cache's block textures and material swatches in step with the ground.
 * markBlockTexturesStale flags the first blockCount blocks. remakeStaleBlockTextures clears those
 * flags batch by batch, passes each batch to refreshBlockTextures and recompiles the terrain lists
 * of the blocks it reports. blockTexturesStale says whether flags remain. remakeMaterialSwatches
 * stands apart from the flags and rebuilds the swatches and the ground chooser icon.
 */
#include "render/GroundTextures.h"

#include "landscape/Landscape.h"
#include "landscape/Records.h"
#include "render/RenderCache.h"
#include "render/MenuIcons.h"
#include "render/MenuState.h"
#include "render/Textures.h"

#include <GL/gl.h>

#include <algorithm>
#include <iterator>

void markBlockTexturesStale(RenderCache& cache, int blockCount)
{
    // Every flag is cleared first, so flags past blockCount left from earlier calls never stay
    // set; the clamp keeps the fill inside the array for negative or oversized counts.
    std::fill(std::begin(cache.textureStale), std::end(cache.textureStale), false);
    std::fill(cache.textureStale, cache.textureStale + std::clamp(blockCount, 0, kMaxBlocks), true);
}

int remakeStaleBlockTextures(RenderCache& cache, const Landscape& landscape, int most)
{
    const BlockGeometry& geometry = landscape.geometry;
    std::vector<int> blocks;
    // Blocks in view are taken in the first pass, so a limited batch fills with visible blocks
    // first. With most <= 0 only blocks in view are taken, all of them. With most = 3, two stale
    // blocks in view and five out, the batch is the two plus the first out of view.
    for (const bool inView : {true, false})
        for (int b = 0; b < geometry.blockCount; ++b)
            if (cache.textureStale[b] && cache.blockInView[b] == inView && (most <= 0 ? inView : int(blocks.size()) < most))
                blocks.push_back(b);
    if (blocks.empty())
        return 0;
    // Squares naming the same record mostly come out with the same texels, which the refresh
    // makes once for all of them: they go along, wherever they lie.
    bool recordChosen[kMaxBlockRecords + 1] = {};
    // Record numbers outside 0 ... kMaxBlockRecords fall onto the nearest end flag instead of
    // indexing past the array.
    for (const int b : blocks)
        recordChosen[std::clamp(geometry.blockInfo[b].recordNumber, 0, kMaxBlockRecords)] = true;
    // Cleared before the scan below, so the scan does not append chosen blocks a second time.
    for (const int b : blocks)
        cache.textureStale[b] = false;
    // This pass can grow the batch past `most`; the returned count includes these blocks.
    for (int b = 0; b < geometry.blockCount; ++b)
        if (cache.textureStale[b] && recordChosen[std::clamp(geometry.blockInfo[b].recordNumber, 0, kMaxBlockRecords)]) {
            cache.textureStale[b] = false;
            blocks.push_back(b);
        }
    for (const int block :
         refreshBlockTextures(landscape.file, geometry, landscape.tables, blocks, cache.blockTextures))
        cache.terrainStale[block] = true;
    cache.refreshStaleTerrainLists(geometry);
    return int(blocks.size());
}

bool blockTexturesStale(const RenderCache& cache, int blockCount)
{
    return std::any_of(cache.textureStale, cache.textureStale + std::clamp(blockCount, 0, kMaxBlocks),
                       [](bool stale) { return stale; });
}

void remakeMaterialSwatches(RenderCache& cache, const LandscapeFile& file)
{
    // Each deleted name is zeroed, so an entry holds 0, not a freed name, until the rebuild sets
    // it.
    for (unsigned& texture : cache.materialTextures)
        if (texture != 0) {
            glDeleteTextures(1, &texture);
            texture = 0;
        }
    buildMaterialTextures(file, cache.swatchIndexMap, cache.materialTextures);
    buildGroundIcon(file, cache.swatchIndexMap, cache.chooserMenuTextures[kGroundEntry]);
}
