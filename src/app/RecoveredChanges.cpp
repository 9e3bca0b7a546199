#include "app/RecoveredChanges.h"

#include "app/EditorState.h"
#include "app/Strokes.h"
#include "tools/FileReplay.h"

#include <memory>
#include <vector>

bool replayRecoveredChanges(EditorState& state, const std::string& copyPath)
{
    // The copy is a few megabytes; it is read beside the landscape, not into the state.
    const auto copy = std::make_unique<LandscapeFile>();
    std::string error;
    if (!copy->load(copyPath, error))
        return false;
    // Edits replay as edits; a copy whose records were laid out again (a compaction) replaces
    // the image, which the history keeps whole for the undo.
    const bool asEdits = replayableOver(state.landscape.file, *copy);
    if (!asEdits && !relaidOver(state.landscape.file, *copy))
        return false;
    endStroke(state);
    state.history.beginStroke(state.landscape.file, state.landscape.geometry, "Recovered changes");
    const std::vector<int> changed = asEdits ? replayFile(state.landscape, *copy, state.history)
                                             : replayFileImage(state.landscape, *copy, state.history);
    RenderCache& cache = state.renderCache;
    for (const int block : changed) {
        cache.terrainStale[block] = true;
        cache.highlightStale[block] = true;
    }
    // Ends the entry as a stroke ends: new textures where materials or low-height bits changed.
    endStroke(state);
    // The replay must give the copy exactly; anything else is not what was recovered.
    std::vector<uint8_t> replayed, recovered;
    copyLandscapeFileBytes(state.landscape, replayed);
    copy->copyFileBytes(recovered);
    return replayed == recovered;
}
