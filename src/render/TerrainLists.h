// Per-block display lists: the lit, textured terrain and the material highlight.
#pragma once

#include <cstdint>

class LandscapeFile;
struct BlockGeometry;

// One terrain triangle inside glBegin(GL_TRIANGLES): the face normal once (flat shading) or a
// vertex normal per corner (smooth), and each corner's texture coordinates and position.
void emitTerrainTriangle(const BlockGeometry& geometry, int block, int triangle, bool smoothShading);

// The GL calls of one block's terrain: its texture binding and one array draw of its triangles
// that sends what emitTerrainTriangle sends for each of them in turn. A terrain list records
// exactly these; a block whose list is out of date is drawn with them directly, so both draw
// the same pixels. Leaves the client vertex arrays disabled.
void emitTerrainBlock(const BlockGeometry& geometry, const unsigned* blockTextures, bool smoothShading,
                      int block);

// Compiles block `block`'s terrain list into the (named) list `list`; GL state is untouched,
// so a frame may compile a list between two draws.
void compileTerrainList(const BlockGeometry& geometry, const unsigned* blockTextures, bool smoothShading,
                        unsigned list, int block);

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
