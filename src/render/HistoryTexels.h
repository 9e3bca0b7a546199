// The block textures as the edit history sees them: texels read back from GL and written
// into the render cache's texture objects.
#pragma once

#include "tools/EditHistory.h"

#include <utility>
#include <vector>

class RenderCache;
struct BlockGeometry;

class HistoryTexels : public BlockTexels {
public:
    HistoryTexels(RenderCache& cache, const BlockGeometry& geometry) : cache_(cache), geometry_(geometry) {}

    void readTexels(int block, std::vector<uint8_t>& texels) override;
    // A texture object that other blocks share is left to them and the block gets its own;
    // blocks given the same texels through one HistoryTexels (the twins of a linked stroke, as
    // one undo restores them) share one object again. The caller compiles the block's terrain
    // list again, as after any restore.
    void writeTexels(int block, const std::vector<uint8_t>& texels) override;

private:
    RenderCache& cache_;
    const BlockGeometry& geometry_;
    // The texels written so far, each content once, with the object that holds them.
    std::vector<std::pair<std::vector<uint8_t>, unsigned>> written_;
};
