#include "app/Strokes.h"

#include "app/EditorState.h"
#include "app/FileNames.h"
#include "app/GroundFollow.h"
#include "app/NewLayout.h"
#include "landscape/GroundSet.h"
#include "render/HistoryTexels.h"
#include "render/Textures.h"

#include <cstdlib>

namespace {

// After an undo or a redo: the lists of blocks whose shape was restored, or whose texture
// moved to another texture object, are compiled again, once each; a terrain list does not
// show the cells, so blocks whose cells alone came back keep theirs. Highlights follow in
// paint mode.
void redrawRestored(EditorState& state, const RestoredBlocks& restored, const std::vector<int>& renamed)
{
    RenderCache& cache = state.renderCache;
    const BlockGeometry& geometry = state.landscape.geometry;
    for (const int block : restored.blocks)
        cache.highlightStale[block] = true;
    for (const std::vector<int>* blocks : {&restored.shapes, &renamed})
        for (const int block : *blocks)
            cache.terrainStale[block] = true;
    cache.refreshStaleTerrainLists(geometry);
}

}  // namespace

std::string strokeLabel(const EditorState& state)
{
    const ToolSettings& tools = state.tools;
    switch (tools.tool) {
    case Tool::Paint: return paintStrokeLabel(tools.material, std::string());
    case Tool::Smooth: return "Smooth ground";
    case Tool::Flatten: return "Flatten ground";
    case Tool::Erode: return "Erode ground";
    case Tool::Noise: return "Roughen ground";
    case Tool::Terrace: return "Terrace ground";
    case Tool::Sharpen: return tools.strength < 0.0f ? "Soften ground" : "Sharpen ground";
    case Tool::Road: return "Road";
    case Tool::Squares: return squaresStrokeLabel(state.squares.pressAction);
    case Tool::Select: return state.selection.strokeLabel;
    // The ramp's stroke begins on release, when Shift says which it is.
    case Tool::Ramp: return state.pointer.shift ? "Cut road" : "Ramp";
    case Tool::Rules: return "Rules brush (" + fileDisplayName(state.rules.path) + ")";
    case Tool::RaiseLower: break;
    }
    return heightStrokeLabel(tools.strength);
}

void beginStroke(EditorState& state)
{
    state.history.beginStroke(state.landscape.file, state.landscape.geometry, strokeLabel(state));
}

std::string seamWarning(int squares)
{
    return "This change opens seams at " + std::to_string(squares) + (squares == 1 ? " square" : " squares") +
           " elsewhere";
}

void endStroke(EditorState& state)
{
    const int seams = state.stroke.seams.count();
    state.stroke = StrokeState{};
    if (seams > 0)
        state.readouts.post(seamWarning(seams));
    if (!state.history.strokeActive())
        return;

    Landscape& landscape = state.landscape;
    RenderCache& cache = state.renderCache;
    HistoryTexels texels(cache, landscape);
    // The history looks at every texture the refresh replaces first; then each distinct texture
    // is made once, so that squares sharing a record a linked stroke changed share one object.
    const std::vector<int> blocks = state.history.blocksWithNewAttributes();
    // The history keeps the textures these blocks had: those still deferred are made first,
    // all at once.
    makeDeferredBlockTextures(cache.blockTextures, blocks);
    for (const int block : blocks)
        state.history.beforeTextureChange(block, texels, true);
    // A block that moved to another texture object binds it in a new list.
    for (const int block :
         refreshBlockTextures(landscape.file, landscape.geometry, landscape.tables, blocks, cache.blockTextures))
        cache.terrainStale[block] = true;
    state.history.endStroke();
    cache.refreshStaleTerrainLists(landscape.geometry);
    if (const std::size_t dropped = state.history.takeDroppedCount())
        state.readouts.post(droppedStepsMessage(dropped));
}

std::string droppedStepsMessage(std::size_t steps)
{
    return steps == 1 ? std::string("The oldest undo step was dropped")
                      : "The oldest " + std::to_string(steps) + " undo steps were dropped";
}

void discardStroke(EditorState& state)
{
    const uint64_t before = state.history.revision();
    endStroke(state);
    if (state.history.revision() == before)
        return;
    undoStroke(state);
    state.history.dropRedoEntries();
}

void beforeLiveTextureRefresh(EditorState& state, int block)
{
    HistoryTexels texels(state.renderCache, state.landscape);
    state.history.beforeTextureChange(block, texels);
}

void followToolFrame(EditorState& state, const EditResult& result)
{
    if (result.refused && !state.stroke.budgetAsked && !state.refusedEdit)
        state.refusedEdit = RefusedEdit{result.refusedSharing, result.refusedNeeds, std::nullopt, std::nullopt, std::nullopt};
    state.stroke.seams.add(result);
    if (result.applied && state.renderCache.liveTextureUpdate && result.block >= 0 &&
        (result.kind == EditKind::Heights || result.kind == EditKind::Cells))
        beforeLiveTextureRefresh(state, result.block);
    state.renderCache.followEdit(state.landscape, state.tools.material, result);
}

namespace {

// Ends the stroke under way, then lets `step` (the history's undo or redo) copy its states
// back, and redraws what it restored.
bool stepHistory(EditorState& state, int* blocks,
                 bool (EditHistory::*step)(LandscapeFile&, BlockGeometry&, RestoredBlocks&, BlockTexels*),
                 bool (EditHistory::*changesLayout)() const)
{
    endStroke(state);
    // Only a step that puts back other squares needs what the block textures were made from.
    const LayoutBefore before = layoutBefore(state, (state.history.*changesLayout)());
    HistoryTexels texels(state.renderCache, state.landscape);
    RestoredBlocks restored;
    // An entry that put back a whole file image may have changed the ground too.
    const GroundSet groundBefore = groundOf(state.landscape.file);
    const int blocksBefore = before.blockCount;
    if (!(state.history.*step)(state.landscape.file, state.landscape.geometry, restored, &texels))
        return false;
    if (restored.layoutChanged) {
        // The blocks were built again for another map: what was drawn of them goes whole.
        followNewLayout(state, before);
        if (blocks)
            *blocks = std::abs(state.landscape.geometry.blockCount - blocksBefore);
        return true;
    }
    redrawRestored(state, restored, texels.renamed());
    if (restored.recordsChanged && !sameGround(groundBefore, groundOf(state.landscape.file)))
        followGroundChange(state);
    if (blocks)
        *blocks = static_cast<int>(restored.blocks.size());
    return true;
}

}  // namespace

bool undoStroke(EditorState& state, int* blocks) { return stepHistory(state, blocks, &EditHistory::undo, &EditHistory::undoChangesLayout); }

bool redoStroke(EditorState& state, int* blocks) { return stepHistory(state, blocks, &EditHistory::redo, &EditHistory::redoChangesLayout); }

bool endStrokeAndCheckUnsaved(EditorState& state)
{
    endStroke(state);
    return state.history.modified();
}
