#include "app/NewLayout.h"

#include "app/EditorState.h"
#include "render/MenuIcons.h"
#include "render/MenuState.h"
#include "render/Textures.h"

void makeLandscapeObjects(EditorState& state)
{
    Landscape& landscape = state.landscape;
    RenderCache& cache = state.renderCache;
    deferBlockTextures(landscape.file, landscape.geometry, landscape.tables, cache.swatchIndexMap, cache.blockTextures);
    cache.texturesForNextFrame = true;
    buildMaterialTextures(landscape.file, cache.swatchIndexMap, cache.materialTextures);
    buildGroundIcon(landscape.file, cache.swatchIndexMap, cache.chooserMenuTextures[kGroundEntry]);
    cache.deferTerrainLists(landscape.geometry);
    cache.markHighlightListsStale(landscape.geometry);
}

void followNewLayout(EditorState& state, int oldBlockCount)
{
    state.renderCache.releaseLandscapeObjects(oldBlockCount);
    makeLandscapeObjects(state);
    // Block indices kept from before the change name other blocks now.
    state.pick.hitCount = 0;
    state.readouts.groundModelOf = nullptr;
}
