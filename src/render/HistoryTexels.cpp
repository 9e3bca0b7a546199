#include "render/HistoryTexels.h"

#include "render/RenderCache.h"
#include "render/TextureSynthesis.h"
#include "render/Textures.h"

#include <cassert>

void HistoryTexels::readTexels(int block, std::vector<uint8_t>& texels)
{
    texels.resize(kBlockTextureBytes);
    readBlockTexels(cache_.blockTextures[block], texels.data());
}

void HistoryTexels::writeTexels(int block, const std::vector<uint8_t>& texels)
{
    assert(texels.size() == std::size_t(kBlockTextureBytes));
    for (const auto& [content, texture] : written_) {
        if (content == texels) {
            shareBlockTexture(geometry_, block, cache_.blockTextures, texture);
            return;
        }
    }
    replaceBlockTexels(geometry_, block, cache_.blockTextures, texels.data());
    written_.emplace_back(texels, cache_.blockTextures[block]);
}
