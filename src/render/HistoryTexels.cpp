/*
 * Gives the edit history its view of block textures through the render cache. It reads a block's
 * texels back from GL, writes texels back while letting blocks with identical content share one
 * texture object, tells whether given texels equal a fresh synthesis of some cells, and remakes
 * blocks through the renderer's own refresh. Every block whose texture name changes on the way is
 * appended to renamed_. The synthesizer and the made_ buffer are created on first use and reused
 * by later calls on the same object.
 */
#include "render/HistoryTexels.h"

#include "landscape/Landscape.h"
#include "landscape/TextureCells.h"
#include "render/RenderCache.h"
#include "render/Textures.h"

#include <cassert>
#include <cstring>

void HistoryTexels::readTexels(int block, std::vector<uint8_t>& texels)
{
    // Sized to one whole block texture before the buffer is handed to the read.
    texels.resize(kBlockTextureBytes);
    readBlockTexels(cache_.blockTextures[block], texels.data());
}

namespace {

// FNV-1a over the texels: which earlier writes may hold the same, before a byte comparison.
uint64_t texelsHash(const std::vector<uint8_t>& texels)
{
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t byte : texels)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

}  // namespace

void HistoryTexels::writeTexels(int block, const std::vector<uint8_t>& texels)
{
    assert(texels.size() == std::size_t(kBlockTextureBytes));
    const BlockGeometry& geometry = landscape_.geometry;
    const uint64_t hash = texelsHash(texels);
    // A matching hash is only a hint: the stored object's texels are read back and compared byte
    // by byte, and a collision with different bytes moves on to the next entry.
    for (const auto& [writtenHash, texture] : written_) {
        if (writtenHash != hash)
            continue;
        made_.resize(kBlockTextureBytes);
        readBlockTexels(texture, made_.data());
        if (made_ == texels) {
            // Equal content: the block takes the earlier object instead of a texture of its own,
            // and is noted only if its name changed.
            if (shareBlockTexture(geometry, block, cache_.blockTextures, texture))
                renamed_.push_back(block);
            return;
        }
    }
    // No earlier write matches: the block's texels are replaced, and the content is recorded with
    // its object so a later identical write can share it.
    if (replaceBlockTexels(geometry, block, cache_.blockTextures, texels.data()))
        renamed_.push_back(block);
    written_.emplace_back(hash, cache_.blockTextures[block]);
}

bool HistoryTexels::madeFrom(int block, const BlockRecord& cells, const std::vector<uint8_t>& texels)
{
    // Texels of the wrong size cannot match, and the compare below reads made_.size() bytes of
    // them.
    if (texels.size() != std::size_t(kBlockTextureBytes))
        return false;
    BlockRecord stitched;
    // Edge words are stitched from the neighbours first, as the refresh does, so the result is
    // comparable with a real block texture.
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
