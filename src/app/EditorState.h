// The one object that holds the editor's state for the whole run: the loaded landscape,
// the window's GL side and the brush table as bases, and everything derived from them.
#pragma once

#include "app/BrushReader.h"
#include "app/GlWindow.h"
#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LookupTables.h"
#include "landscape/Vec3.h"
#include "tools/Picking.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CursorPoint {
    int x = 0;
    int y = 0;
};

// The editor's view transform, composed onto the current modelview matrix: the camera's
// distance, the fixed 45-degree tilt, pitch, yaw and the landscape's pan.
void applyCameraTransform(float distance, float pitch, float yaw, float panX, float panZ);

class EditorState : public LandscapeFile, public GlWindow, public BrushReader {
public:
    EditorState();

    // --- Sequences (EditorSequences.cpp) ---

    // Reads Brushes.txt and Tellurix.dat (each from the first data directory below that holds
    // it), uploads the menu icons and builds everything that is drawn and edited from the
    // loaded landscape. False, with `error` naming the file and where it was looked for, when a
    // data file is missing or damaged; nothing has been built then.
    bool startUp(std::string& error);

    // Rebuilds the derived data after another landscape was loaded into an unloaded
    // state. Brushes, icons, brush textures, profile, tables and tool settings are kept.
    void reload();

    // Deletes the landscape's display lists and textures, frees the file image and
    // clears the screen. Icons, swatch map, brush textures and tool settings stay.
    void unload();

    // Loads another landscape in place of the current one. The file is read and checked
    // completely first: on failure the current landscape stays as it was (edits included)
    // and `error` names the file and the problem. On success the old GL objects go and
    // the reload sequence builds the new landscape's.
    bool loadAnother(const std::string& path, std::string& error);

    // Writes the edited heights into the image and the image to `path`. On failure the
    // reason is in `error` and the file on disk is unchanged.
    bool saveLandscape(const std::string& path, std::string& error);

    // --- Display lists of this state's blocks (see render/TerrainLists.h) ---
    void buildTerrainLists();
    void rebuildTerrainList(int block);
    // Names the highlight lists if they have no names yet and marks every block's list stale,
    // so that paint-mode frames compile them for the current material as the blocks come into
    // view. Start-up, reload and a material selection call it; a session that never paints
    // never compiles them.
    void markHighlightListsStale();
    // Recompiles one block's highlight list for the current material.
    void rebuildHighlightList(int block);
    // Draws one block's highlight list, compiling it first when it is stale.
    void drawHighlightBlock(int block);
    // Draws one block's terrain: its list, or the same GL calls sent directly while the list
    // is stale.
    void drawTerrainBlock(int block) const;
    // Recompiles the terrain lists marked stale.
    void refreshStaleTerrainLists();

    // --- Frame (FrameDriver.cpp) ---

    // Draws one frame: camera, pick, at most one tool, terrain, overlays, menu, swap.
    void drawFrame();

    // Composes the camera's view transform onto the current model-view matrix, as a frame
    // does after loading the identity.
    void applyViewTransform() const;

    // --- Desktop services, set by the entry point (tests set their own) ---
    std::function<CursorPoint()> cursorSource;  // cursor in client pixels
    std::function<void()> swapSource;           // presents the back buffer

    CursorPoint readCursor() const { return cursorSource ? cursorSource() : CursorPoint{}; }
    void swapBuffers() const
    {
        if (swapSource)
            swapSource();
    }

    // Block geometry, normals (per block, sized for 1024 blocks).
    BlockGeometry geometry;
    // Distance ramp, blend weights, selected brush profile.
    LookupTables tables;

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
    unsigned blockTextures[kMaxBlocks] = {};
    unsigned materialTextures[kMaxMaterials] = {};
    std::vector<unsigned> brushTextures;  // one per brush profile
    unsigned menuTextures[4] = {};
    unsigned chooserMenuTextures[3] = {};

    // From Tellurix.dat: the band index of each material swatch texel.
    uint8_t swatchIndexMap[65536] = {};

    // View and input.
    CursorPoint cursorPos;
    CursorPoint lastCursorPos;
    float cameraPitch = 0.0f;
    float cameraYaw = 0.0f;
    float cameraDistance = -2000.0f;
    float cameraPanX = 4600.0f;
    float cameraPanZ = 4400.0f;
    bool terrainDrawnThisFrame = false;
    // Frames skip the lists of blocks whose box lies wholly outside the view. Off only to
    // compare against drawing every list (benchmark mode, tests); the pixels are the same.
    bool viewCulling = true;
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    bool middleButtonDown = false;
    bool ctrlDown = false;

    // Picking: hitCount, hitTriangles, hitBlocks (entry 0 = chosen hit), pickU, pickV.
    PickResult pick;
    Vec3 panAnchor;  // grabbed point of drag panning

    // Menu.
    bool menuOpen = false;
    bool chooserMenuOpen = false;
    bool chooserOpen = false;
    bool brushChooserOpen = false;
    bool textureChooserOpen = false;
    int chooserStep = 0;
    int chooserIndex = 0;
    bool loadRequested = false;
    bool saveAsRequested = false;
    bool quitRequested = false;
    float menuSpin = 0.0f;
    float menuSpinVelocity = 0.0f;
    float chooserSpin = 0.0f;
    float chooserTurnAngle = 0.0f;
    bool chooserTurning = false;
    bool chooserSettling = false;

    // True while the landscape differs from what was last loaded or saved: set by the height
    // brush and the texture brush when they change something, cleared by a successful save
    // or load. Camera moves and display toggles leave it alone.
    bool landscapeModified = false;

    // Tool settings.
    float brushRadius = 53.0f;
    float brushStrength = 2.0f;
    bool paintMode = false;
    bool boxOverlay = false;
    bool smoothShading = true;
    bool brushOverlay = false;
    bool liveTextureUpdate = false;
    uint8_t currentTexture = 2;

    // Where Brushes.txt and Tellurix.dat are looked for, in this order: the directory that was
    // current at start, the user's settings folder (empty: none), the directory of the
    // executable, and the installed data beside it (DataFiles.h).
    std::string startDirectory;
    std::string configDirectory;
    std::string programDirectory;

private:
    void releaseLandscapeObjects();
    void drawBoxOverlay();
    void drawStrengthBar();
    void drawMenu();
};
