#include "app/Strokes.h"

#include "app/EditorState.h"
#include "app/FileNames.h"
#include "render/HistoryTexels.h"
#include "render/Textures.h"

namespace {

// After an undo or a redo: the restored blocks' lists are compiled from the restored data
// (and from the texture objects that now hold their texels); highlights follow in paint mode.
void redrawRestored(EditorState& state, const RestoredBlocks& restored)
{
    RenderCache& cache = state.renderCache;
    const BlockGeometry& geometry = state.landscape.geometry;
    for (const std::vector<int>* blocks : {&restored.blocks, &restored.textures}) {
        for (const int block : *blocks) {
            cache.rebuildTerrainList(geometry, block);
            cache.highlightStale[block] = true;
        }
    }
}

}  // namespace

std::string strokeLabel(const EditorState& state)
{
    const ToolSettings& tools = state.tools;
    switch (tools.tool) {
    case Tool::Paint: return paintStrokeLabel(tools.material, std::string());
    case Tool::Smooth: return "Smooth ground";
    case Tool::Flatten: return "Flatten ground";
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

void endStroke(EditorState& state)
{
    StrokeState& stroke = state.stroke;
    if (stroke.refused) {
        const std::string& path = state.fileName;
        const std::string name = path.empty() ? std::string("The landscape") : quotedFileName(path);
        state.pendingNotice = name + " holds 255 block records, the most a map can name; this square shares its "
                              "ground with " + std::to_string(stroke.refusedSharing) +
                              (stroke.refusedSharing == 1 ? " other" : " others") + " and cannot be changed on its own";
    }
    stroke = StrokeState{};
    if (!state.history.strokeActive())
        return;

    Landscape& landscape = state.landscape;
    RenderCache& cache = state.renderCache;
    HistoryTexels texels(cache, landscape.geometry);
    for (const int block : state.history.blocksWithNewAttributes()) {
        state.history.beforeTextureChange(block, texels);
        // A block that had to leave a shared texture object binds its new one in a new list.
        if (refreshBlockTexture(landscape.file, landscape.geometry, landscape.tables, block, cache.blockTextures))
            cache.terrainStale[block] = true;
    }
    state.history.endStroke();
    cache.refreshStaleTerrainLists(landscape.geometry);
}

void beforeLiveTextureRefresh(EditorState& state, int block)
{
    HistoryTexels texels(state.renderCache, state.landscape.geometry);
    state.history.beforeTextureChange(block, texels);
}

void followToolFrame(EditorState& state)
{
    const EditResult& result = state.lastEdit;
    if (result.refused && !state.stroke.refused) {
        state.stroke.refused = true;
        state.stroke.refusedSharing = result.refusedSharing;
    }
    if (result.applied && state.renderCache.liveTextureUpdate && result.block >= 0 &&
        (result.kind == EditKind::Heights || result.kind == EditKind::Cells))
        beforeLiveTextureRefresh(state, result.block);
    state.renderCache.followEdit(state.landscape, state.tools.material, result);
}

namespace {

// Ends the stroke under way, then lets `step` (the history's undo or redo) copy its states
// back, and redraws what it restored.
bool stepHistory(EditorState& state, int* blocks,
                 bool (EditHistory::*step)(LandscapeFile&, BlockGeometry&, RestoredBlocks&, BlockTexels*))
{
    endStroke(state);
    HistoryTexels texels(state.renderCache, state.landscape.geometry);
    RestoredBlocks restored;
    if (!(state.history.*step)(state.landscape.file, state.landscape.geometry, restored, &texels))
        return false;
    redrawRestored(state, restored);
    if (blocks)
        *blocks = static_cast<int>(restored.blocks.size());
    return true;
}

}  // namespace

bool undoStroke(EditorState& state, int* blocks) { return stepHistory(state, blocks, &EditHistory::undo); }

bool redoStroke(EditorState& state, int* blocks) { return stepHistory(state, blocks, &EditHistory::redo); }

bool endStrokeAndCheckUnsaved(EditorState& state)
{
    endStroke(state);
    return state.history.modified();
}
