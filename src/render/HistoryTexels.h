// The block textures as the edit history sees them: texels read back from GL and written
// into the render cache's texture objects.
#pragma once

#include "tools/EditHistory.h"

class RenderCache;
struct BlockGeometry;

class HistoryTexels : public BlockTexels {
public:
    HistoryTexels(RenderCache& cache, const BlockGeometry& geometry) : cache_(cache), geometry_(geometry) {}

    void readTexels(int block, std::vector<uint8_t>& texels) override;
    // A texture object that other blocks share is left to them and the block gets its own;
    // the caller compiles the block's terrain list again, as after any restore.
    void writeTexels(int block, const std::vector<uint8_t>& texels) override;

private:
    RenderCache& cache_;
    const BlockGeometry& geometry_;
};
