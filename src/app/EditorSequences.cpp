// The editor's sequences: start-up (data files, icons, then everything derived from the
// landscape), reload after another landscape was loaded, and unload.
#include "app/EditorSequences.h"

#include "app/EditorState.h"
#include "app/NewLayout.h"
#include "app/RulesCommands.h"
#include "app/Strokes.h"
#include "landscape/DataFiles.h"
#include "landscape/ResourceFile.h"
#include "render/FrameSteps.h"
#include "render/MenuIcons.h"
#include "render/MenuState.h"
#include "render/Textures.h"

#include <algorithm>
#include <iterator>
#include <memory>

// The data files are found and read first, and any failure returns before the cache is touched;
// each later build step reports through `done` as it ends.
bool startUp(EditorState& state, std::string& error, const std::function<void(const char* step)>& stepDone)
{
    // Wraps the optional callback so that each step can report without testing it.
    const auto done = [&stepDone](const char* step) {
        if (stepDone)
            stepDone(step);
    };
    // Both data files are read and checked before anything is built.
    const DataDirectories& directories = state.dataDirectories;
    // findDataFile gives an empty path and sets `error` when no directory holds the file; the
    // short-circuit then skips reading it.
    const std::string brushPath = findDataFile("Brushes.txt", directories, error);
    if (brushPath.empty() || !state.brushes.readBrushFile(brushPath, error))
        return false;
    const std::string resourcePath = findDataFile("Tellurix.dat", directories, error);
    if (resourcePath.empty())
        return false;
    // `resources` is freed when startUp returns, so the editor keeps only what the following lines
    // upload or copy into the cache.
    auto resources = std::make_unique<ResourceData>();
    if (!readResourceFile(resourcePath, *resources, error))
        return false;

    Landscape& landscape = state.landscape;
    RenderCache& cache = state.renderCache;
    uploadIcons(resources->menuIcons, kMenuIconCount, cache.menuTextures);
    uploadIcons(resources->chooserIcons, kChooserIconCount, cache.chooserMenuTextures);
    std::copy(std::begin(resources->swatchIndexMap), std::end(resources->swatchIndexMap), cache.swatchIndexMap);

    buildBrushTextures(state.brushes.table.get(), state.brushes.brushCount, landscape.tables, cache.brushTextures);
    buildMaterialTextures(landscape.file, cache.swatchIndexMap, cache.materialTextures);
    buildGroundIcon(landscape.file, cache.swatchIndexMap, cache.chooserMenuTextures[kGroundEntry]);
    selectProfile(state, 0);
    buildLookupTables(landscape.tables);
    done("data files, icons, brush and material textures");
    deriveLandscape(landscape);
    // The history is cleared after the landscape is derived, so the first entry starts from the
    // derived state.
    state.history.clear();
    done("blocks, neighbours, normals");
    deferBlockTextures(landscape.file, landscape.geometry, landscape.tables, cache.swatchIndexMap, cache.blockTextures);
    cache.texturesForNextFrame = true;
    done("block texture placeholders");
    cache.deferTerrainLists(landscape.geometry);
    cache.markHighlightListsStale(landscape.geometry);
    done("terrain list names");
    return true;
}

void reload(EditorState& state)
{
    deriveLandscape(state.landscape);
    state.history.clear();
    makeLandscapeObjects(state);
}

void unload(EditorState& state)
{
    // The display lists and textures are released using the current block count, before
    // releaseLandscape frees the landscape they were made for.
    state.renderCache.releaseLandscapeObjects(state.landscape.geometry.blockCount);
    releaseLandscape(state.landscape);
    state.history.clear();
    state.readouts.groundModelOf = nullptr;  // the next image may lie where this one did
    clearFrame();
}

bool loadAnother(EditorState& state, const std::string& path, std::string& error, FileStamp* opened)
{
    // load() replaces the image only once the new file passed every check; until then the
    // current landscape, its derived data and its GL objects are untouched.
    endStroke(state);
    if (!state.landscape.file.load(path, error, opened))
        return false;
    // The file now holds the new image, but the geometry still counts the old blocks; their GL
    // objects go, and the count is zeroed before reload derives the new ones.
    state.renderCache.releaseLandscapeObjects(state.landscape.geometry.blockCount);
    state.landscape.geometry.blockCount = 0;
    clearFrame();
    reload(state);
    checkRulesAgainstLandscape(state);
    return true;
}

bool saveLandscape(EditorState& state, const std::string& path, std::string& error, FileStamp* written)
{
    // Ending the stroke first puts its heights into the image before it is written.
    endStroke(state);
    if (!writeLandscape(state.landscape, path, error, written))
        return false;
    // Marked saved only after the write succeeded, so a failed save leaves the landscape counted
    // as modified.
    state.history.markSaved();
    return true;
}
