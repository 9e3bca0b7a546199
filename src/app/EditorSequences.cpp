// The editor's sequences: start-up (data files, icons, then everything derived from the
// landscape), reload after another landscape was loaded, and unload.
#include "app/EditorState.h"

#include "app/DataFiles.h"
#include "app/ResourceFile.h"
#include "landscape/Neighbours.h"
#include "landscape/Normals.h"
#include "render/TerrainLists.h"
#include "render/Textures.h"

#include <GL/gl.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

void uploadIcons(const uint8_t (*icons)[kIconBytes], int count, unsigned* names)
{
    glGenTextures(count, names);
    for (int i = 0; i < count; ++i) {
        glBindTexture(GL_TEXTURE_2D, names[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kIconSide, kIconSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     icons[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
}

}  // namespace

bool EditorState::startUp(std::string& error)
{
    // Both data files are read and checked before anything is built.
    const DataDirectories directories{startDirectory, configDirectory, programDirectory};
    const std::string brushPath = findDataFile("Brushes.txt", directories, error);
    if (brushPath.empty() || !readBrushFile(brushPath, error))
        return false;
    const std::string resourcePath = findDataFile("Tellurix.dat", directories, error);
    if (resourcePath.empty())
        return false;
    auto resources = std::make_unique<ResourceData>();
    if (!readResourceFile(resourcePath, *resources, error))
        return false;

    uploadIcons(resources->menuIcons, kMenuIconCount, menuTextures);
    uploadIcons(resources->chooserIcons, kChooserIconCount, chooserMenuTextures);
    std::copy(std::begin(resources->swatchIndexMap), std::end(resources->swatchIndexMap), swatchIndexMap);

    buildBrushTextures(table.get(), brushCount, tables, brushTextures);
    buildMaterialTextures(*this, swatchIndexMap, materialTextures);
    selectBrushProfile(table.get(), brushCount, 0, tables);
    buildBlocks(*this, geometry);
    linkNeighbours(geometry);
    buildLookupTables(tables);
    computeNormals(geometry);
    stitchBorderAttributes(geometry, *this);
    buildBlockTextures(*this, geometry, tables, blockTextures, [this] { swapBuffers(); });
    buildTerrainLists();
    markHighlightListsStale();
    return true;
}

void EditorState::reload()
{
    buildBlocks(*this, geometry);
    linkNeighbours(geometry);
    computeNormals(geometry);
    stitchBorderAttributes(geometry, *this);
    buildBlockTextures(*this, geometry, tables, blockTextures, [this] { swapBuffers(); });
    buildMaterialTextures(*this, swatchIndexMap, materialTextures);
    buildTerrainLists();
    markHighlightListsStale();
}

void EditorState::releaseLandscapeObjects()
{
    const int count = geometry.blockCount;
    if (terrainListBase != 0 && count > 0)
        glDeleteLists(terrainListBase, count);
    if (highlightListBase != 0 && count > 0)
        glDeleteLists(highlightListBase, count);
    terrainListBase = 0;
    highlightListBase = 0;
    std::fill(std::begin(terrainStale), std::end(terrainStale), false);
    std::fill(std::begin(highlightStale), std::end(highlightStale), false);

    if (count > 0)
        glDeleteTextures(count, blockTextures);
    std::fill(blockTextures, blockTextures + count, 0u);
    // Every material texture that exists, whatever the count in the header says.
    glDeleteTextures(kMaxMaterials, materialTextures);
    std::fill(std::begin(materialTextures), std::end(materialTextures), 0u);
    geometry.blockCount = 0;
}

void EditorState::unload()
{
    releaseLandscapeObjects();
    release();
    landscapeModified = false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool EditorState::loadAnother(const std::string& path, std::string& error)
{
    // load() replaces the image only once the new file passed every check; until then the
    // current landscape, its derived data and its GL objects are untouched.
    if (!load(path, error))
        return false;
    releaseLandscapeObjects();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    reload();
    landscapeModified = false;
    return true;
}

bool EditorState::saveLandscape(const std::string& path, std::string& error)
{
    writeBackHeights(geometry, *this);
    if (!writeFile(path, error))
        return false;
    landscapeModified = false;
    return true;
}

void EditorState::buildTerrainLists()
{
    ::buildTerrainLists(geometry, blockTextures, smoothShading, terrainListBase);
    std::fill(std::begin(terrainStale), std::end(terrainStale), false);
}

void EditorState::rebuildTerrainList(int block)
{
    ::rebuildTerrainList(geometry, blockTextures, smoothShading, terrainListBase, block);
    terrainStale[block] = false;
}

void EditorState::drawTerrainBlock(int block) const
{
    if (terrainStale[block])
        emitTerrainBlock(geometry, blockTextures, smoothShading, block);
    else
        glCallList(terrainListBase + static_cast<unsigned>(block));
}

void EditorState::refreshStaleTerrainLists()
{
    for (int block = 0; block < geometry.blockCount; ++block)
        if (terrainStale[block])
            rebuildTerrainList(block);
}

void EditorState::markHighlightListsStale()
{
    if (geometry.blockCount < 1)
        return;
    if (highlightListBase == 0)
        highlightListBase = glGenLists(geometry.blockCount);
    std::fill(highlightStale, highlightStale + geometry.blockCount, true);
}

void EditorState::drawHighlightBlock(int block)
{
    if (highlightStale[block])
        rebuildHighlightList(block);
    glCallList(highlightListBase + static_cast<unsigned>(block));
}

void EditorState::rebuildHighlightList(int block)
{
    ::rebuildHighlightList(geometry, *this, highlightListBase, block, currentTexture);
    highlightStale[block] = false;
}
