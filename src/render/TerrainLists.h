// Per-block display lists: the lit, textured terrain and the material highlight.
#pragma once

#include <cstdint>

class LandscapeFile;
struct BlockGeometry;

// Compiles the terrain list of every block; deletes an earlier range first.
void buildTerrainLists(const BlockGeometry& geometry, const unsigned* blockTextures,
                       bool smoothShading, unsigned& terrainListBase);

// Recompiles one block's terrain list under its old name.
void rebuildTerrainList(const BlockGeometry& geometry, const unsigned* blockTextures,
                        bool smoothShading, unsigned terrainListBase, int block);

// Compiles the highlight list of every block for material `material`.
void buildHighlightLists(const BlockGeometry& geometry, const LandscapeFile& file,
                         uint8_t material, unsigned& highlightListBase);

// Recompiles one block's highlight list under its old name.
void rebuildHighlightList(const BlockGeometry& geometry, const LandscapeFile& file,
                          unsigned highlightListBase, int block, uint8_t material);
