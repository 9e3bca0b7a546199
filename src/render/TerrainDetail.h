// Distance level of detail for the terrain: the level each block is drawn at in a frame, the
// measured coarse levels, and their display lists, compiled when a frame first draws a block
// at a level and dropped when the block changes. The full-detail lists stay RenderCache's.
#pragma once

#include "landscape/DetailLevels.h"
#include "landscape/Records.h"

#include <cstdint>
#include <functional>

struct BlockGeometry;

class TerrainDetail {
public:
    TerrainDetail() = default;
    TerrainDetail(const TerrainDetail&) = delete;
    TerrainDetail& operator=(const TerrainDetail&) = delete;

    // Deletes every list this object compiled and forgets every measure: after the full-detail
    // lists were built again, and on unload.
    void clear();

    // `block`'s heights, normals or texture changed: its measure and lists go, and so do the
    // skirts of its edge neighbours, which hang down to its edge.
    void blockChanged(const BlockGeometry& geometry, int block);

    // Starts a frame with GL's current projection, model-view matrix and viewport. With
    // `enabled` false (it needs smooth shading, whose normals the coarse levels share), or
    // without a perspective projection, every block is drawn at full detail with no skirt,
    // exactly as its full-detail list draws it. `keepShading` leaves out the levels whose light
    // and shade stray too far (chooseBlockLevel). The blocks marked in `fullStale` (kMaxBlocks
    // flags that must outlive the frame: lists that no longer match their blocks) are drawn at
    // full detail in any case. Resets the counts of blocks drawn at each level.
    void beginFrame(bool enabled, bool keepShading, const bool* fullStale);

    // The level `block` is drawn at in this frame, measuring the block first if it changed.
    int level(const BlockGeometry& geometry, int block);

    // Draws `block`'s terrain at its level in this frame. Full detail is `fullList`, or the
    // same GL calls sent directly while `fullStale` (the list does not match the block), with
    // the skirt when a neighbour along an edge is drawn at another level or its edge heights
    // differ; a coarse level is its own list, with its skirt on the same terms.
    void draw(const BlockGeometry& geometry, const unsigned* blockTextures, bool smoothShading, unsigned fullList,
              bool fullStale, int block);

    // The same in two passes, for a frame that draws many blocks: drawSurface draws a block as
    // draw does but leaves its skirt out, and drawSkirts then draws the skirts of every block
    // drawSurface drew in this frame, in the order it drew them, with the depth offset they
    // need set once for all. A neighbour that drawSurface did not draw counts as drawn at
    // another level. A frame uses one way or the other. `beforeBlock`, when given, is called
    // with each block before its skirt is drawn, so that per-block state set for its surface
    // can be set again.
    void drawSurface(const BlockGeometry& geometry, const unsigned* blockTextures, bool smoothShading,
                     unsigned fullList, bool fullStale, int block);
    void drawSkirts(const BlockGeometry& geometry, const unsigned* blockTextures,
                    const std::function<void(int block)>& beforeBlock = {});

    // The level `block` was drawn at in this frame, -1 when it was not drawn by draw().
    int drawnLevel(int block) const { return drawn_[block]; }

    // Draws `block` at `level` in this frame whatever its distance: for tests and comparisons
    // that need neighbours at given levels. Lasts until the next beginFrame.
    void pinLevel(const BlockGeometry& geometry, int block, int level);

    // How far the surface `block` was drawn with in this frame may lie from the full surface
    // (0 at full detail or not drawn), so that what is drawn over the ground can be lifted
    // clear of it.
    float drawnError(int block) const;

    // Blocks drawn at each level since the frame began.
    int drawnAtLevel[kDetailLevels] = {};

    // The levels of blocks whose lists are compiled and alive: the coarse levels, and the
    // full-detail skirts.
    int listCount() const;

private:
    void measure(const BlockGeometry& geometry, int block);
    // The edges along which `block`, drawn at `drawnLevel`, needs its skirt in this frame (bit
    // 1 << e for the e-th of the +x, -x, +z and -z edges): its samples differ from the
    // neighbour's, or the neighbour is drawn at another level, by the levels chosen so far or,
    // with `allDrawn`, by the levels the frame drew.
    unsigned skirtEdges(const BlockGeometry& geometry, int block, int drawnLevel, bool allDrawn);
    // Draws the skirt along `edges` of a block drawn in this frame, at the level it was drawn at.
    void drawSkirt(const BlockGeometry& geometry, const unsigned* blockTextures, int block, unsigned edges);
    void dropLists(int block);
    // The first of the lists of `block` at `level` (its surface, then its skirt along each
    // edge), compiled first if it has none.
    unsigned levelLists(const BlockGeometry& geometry, const unsigned* blockTextures, int level, int block);

    bool enabled_ = false;
    bool keepShading_ = true;
    int viewportHeight_ = 0;
    float fovDegrees_ = 0.0f;
    Vec3 eye_;
    uint32_t frame_ = 1;

    BlockLevels levels_[kMaxBlocks];
    bool measured_[kMaxBlocks] = {};
    // Set with the measure: the edges whose heights differ from the neighbour's facing edge.
    uint8_t edgesDiffer_[kMaxBlocks] = {};
    const bool* fullStale_ = nullptr;
    uint32_t chosenIn_[kMaxBlocks] = {};  // the frame `chosen_` was set in
    int8_t chosen_[kMaxBlocks] = {};
    int8_t drawn_[kMaxBlocks] = {};
    bool drawnDirect_[kMaxBlocks] = {};  // drawn without its full-detail list, which is stale
    // The blocks drawn in this frame in the order they were first drawn, which their skirts
    // follow: a frame that groups its blocks by texture changes textures as seldom for them.
    int drawnOrder_[kMaxBlocks] = {};
    int drawnCount_ = 0;
    // lists_[b][l]: the first of kListsPerLevel list names: block b's surface at level l
    // (empty at level 0), then its skirt along each edge.
    static constexpr int kListsPerLevel = 5;
    unsigned lists_[kMaxBlocks][kDetailLevels] = {};
};
