// The block textures as the edit history sees them: texels read back from GL and written
// into the render cache's texture objects, and textures made again from the landscape.
#pragma once

#include "render/TextureSynthesis.h"
#include "tools/EditHistory.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class RenderCache;
struct Landscape;

class HistoryTexels : public BlockTexels {
public:
    HistoryTexels(RenderCache& cache, const Landscape& landscape) : cache_(cache), landscape_(landscape) {}

    void readTexels(int block, std::vector<uint8_t>& texels) override;
    // A texture object that other blocks share is left to them and the block gets its own;
    // blocks given the same texels through one HistoryTexels (the twins of a linked stroke, as
    // one undo restores them) share one object again.
    void writeTexels(int block, const std::vector<uint8_t>& texels) override;
    // Synthesises as the refresh does (the edge words stitched from the block's neighbours).
    bool madeFrom(int block, const BlockRecord& cells, const std::vector<uint8_t>& texels) override;
    // The refresh of those blocks, each distinct texture made once.
    void remake(const std::vector<int>& blocks) override;
    void synthesize(int block, const BlockRecord& stitched, std::vector<uint8_t>& rgba) override;

    // Blocks whose name in the render cache's blockTextures changed through the two above:
    // their terrain lists bind the old name and must be compiled again.
    const std::vector<int>& renamed() const { return renamed_; }

private:
    RenderCache& cache_;
    const Landscape& landscape_;
    // Made at the first comparison and kept for the others of one undo, redo or stroke end.
    std::unique_ptr<BlockTextureSynthesizer> synthesizer_;
    std::vector<uint8_t> made_;
    // The texels written so far, each content once (by its hash), with the object that holds them.
    std::vector<std::pair<uint64_t, unsigned>> written_;
    std::vector<int> renamed_;
};
