// Everything GL holds for the landscape and the menu: display lists, textures and which of
// them went stale, with the window's GL side and the display choices. Created at start-up,
// released on unload; the landscape data it draws from belongs to Landscape.
#pragma once

#include "landscape/Records.h"
#include "landscape/ResourceFile.h"
#include "render/GlWindow.h"
#include "render/Lighting.h"
#include "render/TerrainDetail.h"
#include "tools/EditResult.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class LandscapeFile;
struct BlockGeometry;
struct Landscape;

// Deferred terrain lists the editor compiles in one rest: a few milliseconds, so that input
// is seen between the pieces.
constexpr int kDeferredListsPerRest = 8;

class RenderCache {
public:
    GlWindow window;  // viewport, projection, fixed GL state, point size

    // Display choices.
    bool smoothShading = true;
    bool boxOverlay = false;
    bool brushOverlay = false;      // the focus view round the brush
    bool liveTextureUpdate = false;  // the picked block's texture follows each edit
    LightMode light = LightMode::Game;
    bool shareTint = false;          // squares tinted by the record they share (ShareTint.h)
    // Frames skip the lists of blocks whose box lies wholly outside the view. Off only to
    // compare against drawing every list (benchmark mode, tests); the pixels are the same.
    bool viewCulling = true;
    // Distance level of detail: far blocks are drawn with fewer triangles, within a pixel of
    // the full surface. Flat shading always draws full detail (its facets are what it shows).
    bool levelOfDetail = true;
    // Coarse levels only where they keep the ground's light and shade (off only to compare).
    bool detailKeepsShading = true;

    // GL object names.
    unsigned terrainListBase = 0;
    unsigned highlightListBase = 0;
    // Blocks whose highlight list no longer matches their heights or the current material.
    // Height strokes, start-up, reload and material selections only mark them, since the
    // highlight is drawn in paint mode alone; a paint-mode frame recompiles those it draws.
    bool highlightStale[kMaxBlocks] = {};
    // Blocks whose terrain list no longer matches their geometry. A height stroke changes the
    // same blocks frame after frame, so it marks them instead of recompiling their lists in
    // every frame; frames draw them directly until the first frame without the left button,
    // which recompiles them.
    bool terrainStale[kMaxBlocks] = {};
    // Blocks whose terrain list start-up left for later: a frame that draws one at full detail
    // compiles it first, and the editor compiles the others while it would otherwise rest
    // (buildDeferredTerrainLists). Their lists have names but nothing in them.
    bool terrainDeferred[kMaxBlocks] = {};
    // Blocks whose texture was made from another ground (materials, source images, band
    // offsets) than the landscape has now; remade a few at a time, those in view first
    // (GroundTextures.h).
    bool textureStale[kMaxBlocks] = {};
    // Blocks whose box the last frame's view reached.
    bool blockInView[kMaxBlocks] = {};
    // Set by start-up and loads, which leave the block textures for later (deferBlockTextures):
    // the next frame makes the textures of the blocks it draws before it draws, and the editor
    // the others between frames and while it would otherwise rest.
    bool texturesForNextFrame = false;
    // The coarse levels of the blocks and the level each is drawn at in the current frame.
    TerrainDetail detail;
    unsigned blockTextures[kMaxBlocks] = {};
    unsigned materialTextures[kMaxMaterials] = {};
    std::vector<unsigned> brushTextures;  // one per brush profile
    unsigned menuTextures[4] = {};
    // The chooser menu's icons: those of Tellurix.dat, then the ground entry's, made from the
    // landscape's materials (MenuIcons.h).
    unsigned chooserMenuTextures[kChooserIconCount + 1] = {};
    // From Tellurix.dat: the band index of each material swatch texel.
    uint8_t swatchIndexMap[65536] = {};

    // drawTerrain's order of the blocks: texture object and block, kept to spare the
    // allocation in every frame.
    std::vector<std::pair<unsigned, int>> terrainOrder;

    // Set when this frame's terrain was drawn by the focus view.
    bool terrainDrawnThisFrame = false;

    // Compiles every block's terrain list; nothing is stale afterwards. The coarse levels are
    // measured and compiled again as frames need them.
    void buildTerrainLists(const BlockGeometry& geometry);
    // Names every block's terrain list and compiles none: start-up and a load leave them to
    // the frames that draw the blocks at full detail and to the editor's rests, so that the
    // first frame waits only for the lists it draws.
    void deferTerrainLists(const BlockGeometry& geometry);
    // Compiles up to `most` of the lists deferTerrainLists left, in block order. False when
    // none was left.
    bool buildDeferredTerrainLists(const BlockGeometry& geometry, int most);
    // Recompiles one block's terrain list, and drops its coarse levels and its neighbours'
    // skirts.
    void rebuildTerrainList(const BlockGeometry& geometry, int block);
    // Recompiles the terrain lists marked stale.
    void refreshStaleTerrainLists(const BlockGeometry& geometry);
    // Starts choosing, with GL's current matrices and viewport, the level each block's terrain
    // is drawn at in this frame. A stroke's changed blocks (those whose list is stale) stay at
    // full detail. Nothing else follows the pointer: the ground round the brush keeps the
    // levels of its distance, within a pixel, so hovering changes no pixel of it. With
    // levelOfDetail off, or before the first call, every block is drawn at full detail.
    void chooseDetailLevels();
    // Draws one block's terrain at its level in this frame: at full detail its list (compiled
    // first when it was deferred), or the same GL calls sent directly while the list is stale.
    // Its skirt waits for drawTerrainSkirts.
    void drawTerrainBlock(const BlockGeometry& geometry, int block);
    // Draws the skirts the blocks drawn in this frame need, after the last drawTerrainBlock;
    // `beforeBlock` as TerrainDetail::drawSkirts.
    void drawTerrainSkirts(const BlockGeometry& geometry, const std::function<void(int block)>& beforeBlock = {});
    // Draws the terrain of the blocks marked in `inView` (kMaxBlocks flags) and then their
    // skirts, as drawTerrainBlock and drawTerrainSkirts do, in the terrain pass's blending:
    // first the blocks whose textures are solid (blockTextureSeesThrough), unblended, then
    // the others, blended over them; each group by texture object, so that the bound texture
    // changes once for each. `beforeBlock`, when given, is called with each block before its
    // surface and before its skirt are drawn. Leaves blending on.
    void drawTerrain(const BlockGeometry& geometry, const bool* inView,
                     const std::function<void(int block)>& beforeBlock = {});

    // Names the highlight lists if they have no names yet and marks every block's list stale,
    // so that paint-mode frames compile them for the current material as the blocks come into
    // view. Start-up, reload and a material selection call it; a session that never paints
    // never compiles them.
    void markHighlightListsStale(const BlockGeometry& geometry);
    // Recompiles one block's highlight list for `material`.
    void rebuildHighlightList(const BlockGeometry& geometry, const LandscapeFile& file, uint8_t material,
                              int block);
    // Draws one block's highlight list, compiling it first when it is stale; over a block
    // drawn at a coarse level, lifted clear of it. It writes no depth, so what is drawn on
    // the ground after it stays in sight.
    void drawHighlightBlock(const BlockGeometry& geometry, const LandscapeFile& file, uint8_t material,
                            int block);

    // Brings lists and textures up to date with what a tool frame changed: a height frame
    // leaves the changed blocks' lists stale (recompiled when the stroke ends), a paint frame
    // recompiles their highlight lists at once; the blocks a linked frame changed beyond the
    // focus set are marked stale the same way. The blocks of an area edit (`areaChanged`) are
    // only marked stale, terrain and highlights. With the live refresh on, the picked block's
    // texture (if the result names one) is synthesised again. `material` is the one painting
    // highlights.
    void followEdit(const Landscape& landscape, uint8_t material, const EditResult& result);

    // Deletes the landscape's lists, block textures and material textures (not the menu
    // icons, swatch map or brush footprints).
    void releaseLandscapeObjects(int blockCount);
    // The same, leaving the block textures, their names and stale marks (a change of the map's
    // squares keeps the textures of the blocks it leaves as they were).
    void releaseLandscapeListsAndMaterials(int blockCount);
};
