// GL textures of the landscape: one per block, one swatch per material, one footprint per
// brush profile.
#pragma once

#include "landscape/Records.h"
#include "landscape/Vec3.h"

#include <cstdint>
#include <functional>
#include <vector>

class LandscapeFile;
struct BlockGeometry;
struct LookupTables;

// Block textures carry every smaller level down to 1 x 1, each the box-filtered half of the
// one above, and are minified from the nearest of them; the functions below keep the levels
// up to date with the texels.

// (Re)creates all block textures, drawing a progress bar and calling `swapBuffers` once per
// block-map column (32 times). A block's texture is made from its record's cells with the edge
// words of its own neighbours (textureCells), so that its edge fades out only where the map
// ends beside it. Blocks whose texels come out the same (the same attribute words and heights)
// share one texture object, so their names in `blockTextures` are equal.
void buildBlockTextures(const LandscapeFile& file, const BlockGeometry& geometry,
                        const LookupTables& tables, unsigned blockTextures[kMaxBlocks],
                        const std::function<void()>& swapBuffers);

// Start-up and loads leave the block textures for later, so that the first frame waits only
// for those it draws. deferBlockTextures names every block's texture object as
// buildBlockTextures does (blocks with the same texels share one) and sends each a 16 x 16
// placeholder from the swatches of its cells' materials (one texel per cell, the mean colour
// of its corners' swatches), so that a block drawn before its texture is made shows the colours
// of its ground and nothing else. What each texture is made from (its cells and heights as they
// are now) is kept: the texels made later are the bytes buildBlockTextures makes now, whatever
// is edited in between. An edit that sends a texture's texels, reading a texture back
// (readBlockTexels, which makes it first), buildBlockTextures and a release of the objects end
// the wait of the textures they touch; `file` and `tables` must stay while any waits.
void deferBlockTextures(const LandscapeFile& file, const BlockGeometry& geometry, const LookupTables& tables,
                        const uint8_t swatchIndexMap[65536], unsigned blockTextures[kMaxBlocks]);
// What each block's texture is made from, by the block's map square, with its texture
// object: taken before the map changes (squares added or taken off), so that the blocks the
// change leaves as they were keep their textures.
struct BlockTextureSources {
    std::vector<int> squares;             // kMapSide * row + column of each block
    std::vector<bool> blank;              // no record to make the texture from
    std::vector<uint16_t> attributes;     // kCellsPerBlock per block, the edge words stitched
    std::vector<Vec3> positions;          // kCellsPerBlock per block
    std::vector<unsigned> names;          // the block's texture object
};
BlockTextureSources blockTextureSources(const LandscapeFile& file, const BlockGeometry& geometry,
                                        const unsigned blockTextures[kMaxBlocks]);

// After the map changed and the blocks were built again: each block whose square held a block
// before, made from the same cells' attribute words and vertex positions, keeps that block's
// texture object as it is (made, or still waiting to be made); the other blocks get new
// textures left for later as deferBlockTextures leaves them, and the objects no block uses any
// more are deleted. Returns, for each block, the block before whose texture it kept, or -1.
std::vector<int> deferChangedBlockTextures(const BlockTextureSources& before, const LandscapeFile& file,
                                           const BlockGeometry& geometry, const LookupTables& tables,
                                           const uint8_t swatchIndexMap[65536], unsigned blockTextures[kMaxBlocks]);
// Makes now the deferred textures that `blocks` draw with, several at once on the worker threads.
void makeDeferredBlockTextures(const unsigned blockTextures[kMaxBlocks], const std::vector<int>& blocks);
// Makes deferred textures for about `seconds` (at least one texture per worker thread): first
// those that the `preferred` blocks draw with, then the others in block order. False when none
// was left to make.
bool makeSomeDeferredBlockTextures(const unsigned blockTextures[kMaxBlocks], const std::vector<int>& preferred,
                                   double seconds);
// True while texture object `texture` holds a deferred texture's placeholder.
bool blockTextureDeferred(unsigned texture);
int deferredBlockTextureCount();
// Forgets every deferred texture, made or not (a load, an unload, a full build).
void dropDeferredBlockTextures();

// Creates one 256 x 256 RGB swatch per material record.
void buildMaterialTextures(const LandscapeFile& file, const uint8_t swatchIndexMap[65536],
                           unsigned materialTextures[kMaxMaterials]);

// (Re)creates one 64 x 64 footprint per brush profile; leaves the last profile selected.
void buildBrushTextures(const float* table, int brushCount, LookupTables& tables,
                        std::vector<unsigned>& brushTextures);

// Re-synthesises block `block`'s texture and replaces the texels of blockTextures[block] in
// place. When other blocks share that texture object, the block gets an object of its own
// instead (a new name in blockTextures[block]) and the function returns true: a display list
// that binds the block's old name must be compiled again.
bool refreshBlockTexture(const LandscapeFile& file, const BlockGeometry& geometry,
                         const LookupTables& tables, int block, unsigned blockTextures[kMaxBlocks]);

// Re-synthesises the textures of `blocks` as refreshBlockTexture does, each distinct texture
// once: blocks of the list whose texels come out the same share one texture object. An object
// that only the blocks of one such set use is updated in place; otherwise the set gets a new
// one, and objects that no block uses any more are deleted. Returns the blocks whose name in
// `blockTextures` changed: their display lists, which bind the old name, must be compiled again.
std::vector<int> refreshBlockTextures(const LandscapeFile& file, const BlockGeometry& geometry,
                                      const LookupTables& tables, const std::vector<int>& blocks,
                                      unsigned blockTextures[kMaxBlocks]);

// Replaces the texels of blockTextures[block] with `rgba` (kBlockTextureBytes, rows from the
// first). As in the refresh, a texture object that other blocks share stays theirs: the
// block gets an object of its own and the function returns true.
bool replaceBlockTexels(const BlockGeometry& geometry, int block, unsigned blockTextures[kMaxBlocks],
                        const uint8_t* rgba);

// Makes block `block` draw with texture object `texture`, another block's: the block's old
// object is deleted when no block uses it any more. True when the block's name changed (its
// display list binds the old one).
bool shareBlockTexture(const BlockGeometry& geometry, int block, unsigned blockTextures[kMaxBlocks], unsigned texture);

// Reads the texels of texture `texture` back from GL into `rgba` (kBlockTextureBytes).
void readBlockTexels(unsigned texture, uint8_t* rgba);

// The least alpha of a texel through which nothing behind it shows: the synthesis scales
// opaque corners to 254 of 255, whose blend moves a pixel by at most one step.
constexpr uint8_t kSolidAlpha = 254;

// True when block texture `texture` has a texel below kSolidAlpha, as its texels were last
// sent by the functions above: ground the cells ask to be seen through.
bool blockTextureSeesThrough(unsigned texture);
