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
#include <string>
#include <vector>

struct CursorPoint {
    int x = 0;
    int y = 0;
};

class EditorState : public LandscapeFile, public GlWindow, public BrushReader {
public:
    EditorState();

    // Block geometry, normals (per block, sized for 1024 blocks).
    BlockGeometry geometry;
    // Distance ramp, blend weights, selected brush profile.
    LookupTables tables;

    // GL object names.
    unsigned terrainListBase = 0;
    unsigned highlightListBase = 0;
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

    // Tool settings.
    float brushRadius = 53.0f;
    float brushStrength = 2.0f;
    bool paintMode = false;
    bool boxOverlay = false;
    bool smoothShading = true;
    bool brushOverlay = false;
    bool liveTextureUpdate = false;
    uint8_t currentTexture = 2;

    // Directory that was current at start; Brushes.txt and Tellurix.dat are looked for there.
    std::string startDirectory;
};
