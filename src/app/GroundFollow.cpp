#include "app/GroundFollow.h"

#include "app/EditorState.h"
#include "render/GroundTextures.h"

namespace {

// Stale textures remade in one rest or after one frame: a few milliseconds each, so that the
// view stays responsive while the rest of a large map follows.
constexpr int kTexturesPerStep = 12;

}  // namespace

void keepGroundPanelCurrent(EditorState& state)
{
    ReadoutState& readouts = state.readouts;
    const uint8_t* image = state.landscape.file.buffer.get();
    if (!readouts.groundOpen || readouts.groundModelOf == image)
        return;
    refreshGroundPanelModel(readouts.ground.model, state.landscape.file, state.renderCache.materialTextures);
    readouts.ground.fields.keepWithin(readouts.ground.model);
    readouts.groundModelOf = image;
}

void followGroundChange(EditorState& state)
{
    markBlockTexturesStale(state.renderCache, state.landscape.geometry.blockCount);
    remakeStaleBlockTextures(state.renderCache, state.landscape, 0);
    remakeMaterialSwatches(state.renderCache, state.landscape.file);
    keepGroundPanelCurrent(state);
}

bool remakeSomeStaleTextures(EditorState& state, int most)
{
    return remakeStaleBlockTextures(state.renderCache, state.landscape, most > 0 ? most : kTexturesPerStep) > 0;
}

