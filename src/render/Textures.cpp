// GL textures of the landscape: block textures with their progress bar, material swatches,
// brush footprints, and the in-place refresh of one block texture after an edit.
#include "render/Textures.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LookupTables.h"
#include "landscape/TextureCells.h"
#include "landscape/WorkerPool.h"
#include "render/TextureSynthesis.h"

#include <GL/gl.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

namespace {

void setLinearFilters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// One faint red layer over the progress bar after `columnsDone` of the 32 map columns. The
// colour buffer is not cleared, so the layers add up from pass to pass.
void drawProgressBar(int columnsDone)
{
    const float right = float(columnsDone) - 15.0f;
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -25.0f);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 0.0f, 0.0f, 0.1f);
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3f(-15.0f, -11.0f, 0.0f);
    glVertex3f(right, -11.0f, 0.0f);
    glVertex3f(-15.0f, -9.5f, 0.0f);
    glVertex3f(right, -9.5f, 0.0f);
    glEnd();
    glDisable(GL_BLEND);
}

// The record of a non-zero map entry, or null when the entry names no record (the loader
// refuses such files, so this only guards against a broken invariant).
const BlockRecord* recordOfEntry(const LandscapeFile& file, int entry)
{
    assert(entry >= 1 && entry <= file.blockRecordCount());
    if (entry < 1 || entry > file.blockRecordCount())
        return nullptr;
    return &file.blockRecords[entry - 1];
}

// The block textures with texels that let the ground behind show through (alpha below 254),
// by GL name, kept as their texels are sent.
std::unordered_set<unsigned>& seeThroughTextures()
{
    static std::unordered_set<unsigned> names;
    return names;
}

// A block texture with every smaller level down to 1 x 1, each the box-filtered half of the
// one above, one after the other from the full 256 x 256 level; made from the texels alone, so
// worker threads make them and the editor's thread sends them.
constexpr int kLastLevel = 8;  // 256 x 256 down to 1 x 1
static_assert(kTextureSide == 1 << kLastLevel);
constexpr std::size_t kAllLevelsBytes = std::size_t(kBlockTextureBytes) * 4 / 3 + 4;

struct BlockLevels {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kAllLevelsBytes);
    bool seeThrough = false;

    uint8_t* texels() { return bytes.data(); }  // the full level: fill it, then call finish
    void finish();
};

void BlockLevels::finish()
{
    uint8_t* above = bytes.data();
    for (int side = kTextureSide; side > 1; side /= 2) {
        const int half = side / 2;
        uint8_t* below = above + std::size_t(side) * std::size_t(side) * 4;
        for (int y = 0; y < half; ++y) {
            const uint8_t* top = above + std::size_t(2 * y) * std::size_t(side) * 4;
            const uint8_t* bottom = top + std::size_t(side) * 4;
            for (int x = 0; x < 4 * half; ++x) {
                // Byte x of the half row: channel x % 4 of texel x / 4.
                const int left = (x / 4) * 8 + x % 4;
                const unsigned sum = unsigned(top[left]) + top[left + 4] + bottom[left] + bottom[left + 4];
                below[std::size_t(y) * std::size_t(half) * 4 + std::size_t(x)] = uint8_t((sum + 2) / 4);
            }
        }
        above = below;
    }
    seeThrough = false;
    for (int t = 3; t < kBlockTextureBytes && !seeThrough; t += 4)
        seeThrough = bytes[std::size_t(t)] < kSolidAlpha;
}

// Sends a block texture's levels to the bound texture object `name`; `replace` writes into
// levels the object already has. Far blocks cover a few pixels each, and a minified lookup in
// the full 256 x 256 level reads texels scattered all over it; the nearest smaller level keeps
// each lookup to a few neighbouring texels and far ground free of shimmer. The filter and the
// number of levels are set before the first level is sent, so that GL makes room for the
// whole chain at once.
void sendBlockLevels(unsigned name, const BlockLevels& levels, bool replace)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kLastLevel);
    // A block's texture ends at the block's edge. Repeated, a lookup there would mix in the
    // texels of the opposite edge: half a texel at full size, but a visible line along every
    // block edge from the smaller levels that far ground uses.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const uint8_t* level = levels.bytes.data();
    int side = kTextureSide;
    for (int n = 0; n <= kLastLevel; ++n) {
        if (replace)
            glTexSubImage2D(GL_TEXTURE_2D, n, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, level);
        else
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
        level += std::size_t(side) * std::size_t(side) * 4;
        side /= 2;
    }
    if (levels.seeThrough)
        seeThroughTextures().insert(name);
    else
        seeThroughTextures().erase(name);
}

// Sends texels made on the editor's thread: their levels are made here.
void sendBlockTexels(unsigned name, const uint8_t* rgba, bool replace)
{
    static BlockLevels levels;
    std::memcpy(levels.texels(), rgba, kBlockTextureBytes);
    levels.finish();
    sendBlockLevels(name, levels, replace);
}

void uploadBlockTexture(unsigned name, const uint8_t* rgba)
{
    glBindTexture(GL_TEXTURE_2D, name);
    sendBlockTexels(name, rgba, false);
}

// Blocks whose textures the worker threads make at once, at most: the levels of each wait
// for the editor's thread to send them. A map column fits.
constexpr int kBlocksPerBatch = 32;
static_assert(kBlocksPerBatch >= kMapSide);

}  // namespace

void buildBlockTextures(const LandscapeFile& file, const BlockGeometry& geometry,
                        const LookupTables& tables, unsigned blockTextures[kMaxBlocks],
                        const std::function<void()>& swapBuffers)
{
    const int blockCount = geometry.blockCount;
    if (glIsTexture(blockTextures[0]))
        glDeleteTextures(blockCount, blockTextures);

    // The record of each block, in the order the blocks were built (column by column). Blocks
    // were built from the same map; more entries than built blocks means the geometry is
    // stale, and there are no texture names for the extra ones.
    std::vector<const BlockRecord*> records;
    for (int x = 0; x < kMapSide; ++x)
        for (int z = 0; z < kMapSide; ++z)
            if (const int entry = file.header->blockMap[x + kMapSide * z]; entry != 0 && int(records.size()) < blockCount)
                records.push_back(recordOfEntry(file, entry));
    // Each texture is made from its block's cells with the edge words of its own neighbours.
    // Blocks with the same texels share one texture object: GL holds each distinct texture
    // once. A refresh gives a block its own object before changing it. Name 0 marks a block
    // whose texture is not made yet.
    std::vector<BlockRecord> cells(records.size());
    std::vector<const BlockRecord*> sources(records.size(), nullptr);
    for (std::size_t b = 0; b < records.size(); ++b) {
        if (!records[b])
            continue;
        textureCells(file, geometry, int(b), *records[b], cells[b]);
        sources[b] = &cells[b];
    }
    const std::vector<int> nextCopy = nextBlockWithSameTexels(geometry, sources);
    std::fill(blockTextures, blockTextures + blockCount, 0u);
    // A block whose texels an earlier block has takes that block's object.
    std::vector<bool> isCopy(records.size(), false);
    for (const int copy : nextCopy)
        if (copy >= 0)
            isCopy[std::size_t(copy)] = true;

    const BlockTextureSynthesizer synthesizer(file, tables, 0xFFFF);
    std::vector<BlockLevels> levels(kBlocksPerBatch);
    std::vector<int> batch;  // blocks of one map column whose textures are made
    int block = 0;
    for (int x = 0; x < kMapSide; ++x) {
        drawProgressBar(x);
        swapBuffers();
        batch.clear();
        for (int z = 0; z < kMapSide && block < int(records.size()); ++z) {
            if (file.header->blockMap[x + kMapSide * z] == 0)
                continue;
            if (!isCopy[std::size_t(block)])
                batch.push_back(block);
            ++block;
        }
        parallelFor(int(batch.size()), [&](int i) {
            const int b = batch[std::size_t(i)];
            BlockLevels& made = levels[std::size_t(i)];
            if (const BlockRecord* source = sources[std::size_t(b)])
                synthesizer.synthesize(geometry, b, *source, made.texels());
            else
                std::fill_n(made.texels(), kBlockTextureBytes, uint8_t(0));
            made.finish();
        });
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const int b = batch[i];
            glGenTextures(1, &blockTextures[b]);
            glBindTexture(GL_TEXTURE_2D, blockTextures[b]);
            sendBlockLevels(blockTextures[b], levels[i], false);
            for (int copy = nextCopy[std::size_t(b)]; copy >= 0; copy = nextCopy[std::size_t(copy)])
                blockTextures[copy] = blockTextures[b];
        }
    }
    // Leave the last block's texture bound, as a build in block order does.
    if (block > 0)
        glBindTexture(GL_TEXTURE_2D, blockTextures[block - 1]);
}

void buildMaterialTextures(const LandscapeFile& file, const uint8_t swatchIndexMap[65536],
                           unsigned materialTextures[kMaxMaterials])
{
    // Cells can name only 16 materials, and there are 16 names to fill.
    const int materialCount = std::clamp(file.header->materialCount, 0, kMaxMaterials);
    glEnable(GL_TEXTURE_2D);
    glGenTextures(materialCount, materialTextures);
    std::vector<uint8_t> image(kTextureSide * kTextureSide * 3);
    for (int m = 0; m < materialCount; ++m) {
        for (int t = 0; t < kTextureSide * kTextureSide; ++t) {
            const Rgb8 colour = materialColour(file, m, swatchIndexMap[t], t);
            image[3 * t] = colour.r;
            image[3 * t + 1] = colour.g;
            image[3 * t + 2] = colour.b;
        }
        glBindTexture(GL_TEXTURE_2D, materialTextures[m]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTextureSide, kTextureSide, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, image.data());
        setLinearFilters();
    }
}

void buildBrushTextures(const float* table, int brushCount, LookupTables& tables,
                        std::vector<unsigned>& brushTextures)
{
    if (!brushTextures.empty())
        glDeleteTextures(GLsizei(brushTextures.size()), brushTextures.data());
    glEnable(GL_TEXTURE_2D);
    brushTextures.assign(std::size_t(std::max(brushCount, 0)), 0u);
    if (brushCount <= 0)
        return;
    glGenTextures(brushCount, brushTextures.data());

    constexpr int kSide = 64;
    uint8_t image[kSide * kSide];
    for (int i = 0; i < brushCount; ++i) {
        std::memset(image, 0, sizeof image);
        selectBrushProfile(table, brushCount, i, tables);
        for (int r = 0; r < 32; ++r) {
            const float scaled = 255.0f * tables.currentProfile[int(float(r) * 0.3125f)];
            // Samples lie in 0..1; anything outside is pinned rather than wrapped.
            const uint8_t value = scaled >= 255.0f ? 255 : scaled > 0.0f ? uint8_t(scaled) : 0;
            // The angle steps are whole radians, so the 360 rays land in scattered directions.
            for (int a = 0; a < 360; ++a) {
                const int row = int(double(r) * std::cos(double(a)) + 32.0);
                const int column = int(double(r) * std::sin(double(a)) + 32.0);
                image[row * kSide + column] = value;
            }
        }
        glBindTexture(GL_TEXTURE_2D, brushTextures[std::size_t(i)]);
        glTexImage2D(GL_TEXTURE_2D, 0, 1, kSide, kSide, 0, GL_RED, GL_UNSIGNED_BYTE, image);
        setLinearFilters();
    }
}

namespace {

// The record a refresh of block `block` synthesises from: the last map entry (column by column)
// whose record carries the block's record number; null when none does.
const BlockRecord* recordToRefresh(const LandscapeFile& file, const BlockGeometry& geometry, int block)
{
    const int32_t recordNumber = geometry.blockInfo[block].recordNumber;
    const BlockRecord* record = nullptr;
    for (int x = 0; x < kMapSide; ++x) {
        for (int z = 0; z < kMapSide; ++z) {
            const int entry = file.header->blockMap[x + kMapSide * z];
            if (entry == 0)
                continue;
            const BlockRecord* candidate = recordOfEntry(file, entry);
            if (candidate && candidate->recordNumber == recordNumber)
                record = candidate;
        }
    }
    return record;
}

}  // namespace

bool refreshBlockTexture(const LandscapeFile& file, const BlockGeometry& geometry,
                         const LookupTables& tables, int block, unsigned blockTextures[kMaxBlocks])
{
    assert(block >= 0 && block < geometry.blockCount);
    const BlockRecord* record = recordToRefresh(file, geometry, block);
    if (!record)
        return false;

    static BlockRecord cells;
    textureCells(file, geometry, block, *record, cells);
    static std::vector<uint8_t> image(kBlockTextureBytes);
    synthesizeBlockTexture(file, geometry, tables, block, cells, image.data());
    return replaceBlockTexels(geometry, block, blockTextures, image.data());
}

std::vector<int> refreshBlockTextures(const LandscapeFile& file, const BlockGeometry& geometry,
                                      const LookupTables& tables, const std::vector<int>& blocks,
                                      unsigned blockTextures[kMaxBlocks])
{
    // The cells of each listed block; the others stay out of the comparison.
    std::vector<BlockRecord> cells(blocks.size());
    std::vector<const BlockRecord*> sources(std::size_t(geometry.blockCount), nullptr);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const int block = blocks[i];
        assert(block >= 0 && block < geometry.blockCount);
        if (const BlockRecord* record = recordToRefresh(file, geometry, block)) {
            textureCells(file, geometry, block, *record, cells[i]);
            sources[std::size_t(block)] = &cells[i];
        }
    }
    const std::vector<int> nextCopy = nextBlockWithSameTexels(geometry, sources);
    std::map<unsigned, int> users;
    for (int b = 0; b < geometry.blockCount; ++b)
        ++users[blockTextures[b]];

    // The sets of blocks with the same texels, each by its first block.
    std::vector<std::vector<int>> sets;
    std::vector<bool> done(std::size_t(geometry.blockCount), false);
    for (int first = 0; first < geometry.blockCount; ++first) {
        if (!sources[std::size_t(first)] || done[std::size_t(first)])
            continue;
        std::vector<int>& set = sets.emplace_back();
        for (int b = first; b >= 0; b = nextCopy[std::size_t(b)]) {
            set.push_back(b);
            done[std::size_t(b)] = true;
        }
    }

    std::vector<int> renamed;
    std::vector<unsigned> left;  // objects some blocks of the list stopped using
    std::vector<BlockLevels> levels(std::min<std::size_t>(sets.size(), kBlocksPerBatch));
    for (std::size_t batch = 0; batch < sets.size(); batch += kBlocksPerBatch) {
        const int inBatch = int(std::min<std::size_t>(sets.size() - batch, kBlocksPerBatch));
        parallelFor(inBatch, [&](int i) {
            const int first = sets[batch + std::size_t(i)].front();
            synthesizeBlockTexture(file, geometry, tables, first, *sources[std::size_t(first)],
                                   levels[std::size_t(i)].texels());
            levels[std::size_t(i)].finish();
        });
        for (int i = 0; i < inBatch; ++i) {
            const std::vector<int>& set = sets[batch + std::size_t(i)];
            // An object that only blocks of the set use is updated in place and taken by the
            // whole set; otherwise the set gets a new one.
            std::map<unsigned, int> usersInSet;
            for (const int b : set)
                ++usersInSet[blockTextures[b]];
            unsigned name = 0;
            for (const auto& [object, count] : usersInSet)
                if (name == 0 && glIsTexture(object) && users[object] == count)
                    name = object;
            const bool replace = name != 0;
            if (!replace)
                glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            sendBlockLevels(name, levels[std::size_t(i)], replace);
            for (const int b : set) {
                if (blockTextures[b] == name)
                    continue;
                if (--users[blockTextures[b]] == 0)
                    left.push_back(blockTextures[b]);
                blockTextures[b] = name;
                ++users[name];
                renamed.push_back(b);
            }
        }
    }
    for (const unsigned object : left)
        if (users[object] == 0 && glIsTexture(object))
            glDeleteTextures(1, &object);
    return renamed;
}

bool replaceBlockTexels(const BlockGeometry& geometry, int block, unsigned blockTextures[kMaxBlocks],
                        const uint8_t* rgba)
{
    assert(block >= 0 && block < geometry.blockCount);
    // A texture object that other blocks share stays theirs; this block gets one of its own.
    bool shared = false;
    for (int other = 0; other < geometry.blockCount && !shared; ++other)
        shared = other != block && blockTextures[other] == blockTextures[block];
    if (!shared) {
        glBindTexture(GL_TEXTURE_2D, blockTextures[block]);
        sendBlockTexels(blockTextures[block], rgba, true);
        return false;
    }
    glGenTextures(1, &blockTextures[block]);
    uploadBlockTexture(blockTextures[block], rgba);
    return true;
}

bool shareBlockTexture(const BlockGeometry& geometry, int block, unsigned blockTextures[kMaxBlocks], unsigned texture)
{
    assert(block >= 0 && block < geometry.blockCount);
    const unsigned old = blockTextures[block];
    if (old == texture)
        return false;
    blockTextures[block] = texture;
    if (std::find(blockTextures, blockTextures + geometry.blockCount, old) == blockTextures + geometry.blockCount &&
        glIsTexture(old))
        glDeleteTextures(1, &old);
    return true;
}

void readBlockTexels(unsigned texture, uint8_t* rgba)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

bool blockTextureSeesThrough(unsigned texture) { return seeThroughTextures().count(texture) != 0; }
