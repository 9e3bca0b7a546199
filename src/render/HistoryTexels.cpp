#include "render/HistoryTexels.h"

#include "landscape/Landscape.h"
#include "landscape/TextureCells.h"
#include "render/RenderCache.h"
#include "render/Textures.h"

#include <cassert>
#include <cstring>

void HistoryTexels::readTexels(int block, std::vector<uint8_t>& texels)
{
    texels.resize(kBlockTextureBytes);
    readBlockTexels(cache_.blockTextures[block], texels.data());
}

void HistoryTexels::writeTexels(int block, const std::vector<uint8_t>& texels)
{
    assert(texels.size() == std::size_t(kBlockTextureBytes));
    const BlockGeometry& geometry = landscape_.geometry;
    for (const auto& [content, texture] : written_) {
        if (content == texels) {
            if (shareBlockTexture(geometry, block, cache_.blockTextures, texture))
                renamed_.push_back(block);
            return;
        }
    }
    if (replaceBlockTexels(geometry, block, cache_.blockTextures, texels.data()))
        renamed_.push_back(block);
    written_.emplace_back(texels, cache_.blockTextures[block]);
}

bool HistoryTexels::madeFrom(int block, const BlockRecord& cells, const std::vector<uint8_t>& texels)
{
    if (texels.size() != std::size_t(kBlockTextureBytes))
        return false;
    BlockRecord stitched;
    textureCells(landscape_.file, landscape_.geometry, block, cells, stitched);
    synthesize(block, stitched, made_);
    return std::memcmp(made_.data(), texels.data(), made_.size()) == 0;
}

void HistoryTexels::synthesize(int block, const BlockRecord& stitched, std::vector<uint8_t>& rgba)
{
    if (!synthesizer_)
        synthesizer_ = std::make_unique<BlockTextureSynthesizer>(landscape_.file, landscape_.tables);
    rgba.resize(kBlockTextureBytes);
    synthesizer_->synthesize(landscape_.geometry, block, stitched, rgba.data());
}

void HistoryTexels::remake(const std::vector<int>& blocks)
{
    for (const int block :
         refreshBlockTextures(landscape_.file, landscape_.geometry, landscape_.tables, blocks, cache_.blockTextures))
        renamed_.push_back(block);
}
