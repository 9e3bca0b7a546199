// The GL steps of an editor frame around the drawing of any one thing: the start of the
// frame, the state of each pass (untextured tools, the lit and textured terrain, the screen
// overlays), and the end, with the picture read back for an image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Depth test and back-face culling on, a white diffuse material, cleared colour and depth,
// and the identity model-view matrix.
void beginFrame();

// The identity model-view matrix, for a view transform to be composed on before anything is
// drawn (the pick ray is read from it).
void loadIdentityView();

// Neither textures nor lighting: the tools' footprint, the focus view, the highlights.
void beginUnlitPass();

// Lighting, textures and alpha blending: the terrain.
void beginTerrainPass();

// Unlit and untextured, with the identity model-view: the strength bar and the menu.
void beginScreenPass();

// Clears colour and depth, as between two landscapes.
void clearFrame();

// Waits until GL has finished every command given so far.
void finishFrame();

// The picture of the last frame, width x height pixels from the lower left corner of the
// viewport, as RGB rows with the top row first (as an image file stores it).
std::vector<uint8_t> readFramePixels(int width, int height);

// The GL renderer's name ("llvmpipe (LLVM 15.0.6, 256 bits)"), or "unknown".
std::string rendererName();
