// GL textures of the landscape: block textures with their progress bar, material swatches,
// brush footprints, and the in-place refresh of one block texture after an edit.
#include "render/Textures.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LookupTables.h"
#include "landscape/TextureCells.h"
#include "landscape/Vec3.h"
#include "landscape/WorkerPool.h"
#include "render/StatusModel.h"
#include "render/TextureSynthesis.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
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

// Every smaller level of the `side` x `side` RGBA level at `above`, each the box-filtered half
// of the one before it, written one after the other behind it.
void makeSmallerLevels(uint8_t* above, int side)
{
    for (; side > 1; side /= 2) {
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
}

void BlockLevels::finish()
{
    makeSmallerLevels(bytes.data(), kTextureSide);
    seeThrough = false;
    for (int t = 3; t < kBlockTextureBytes && !seeThrough; t += 4)
        seeThrough = bytes[std::size_t(t)] < kSolidAlpha;
}

// The block textures start-up and loads leave for later, by texture object, each with what it
// is made from as it was when it was deferred: its first block's cells (the edge words
// stitched) and vertex positions. Made from these, a texture comes out as buildBlockTextures
// would have made it then, whatever was edited in between; an edit that changes a texture
// sends its texels, which ends the wait.
struct DeferredTexture {
    int block = 0;  // the first block drawn with it
    bool blank = false;  // no record to make it from: all texels 0, as buildBlockTextures leaves it
    BlockRecord cells;
    Vec3 positions[kCellsPerBlock];
};

struct DeferredTextures {
    const LandscapeFile* file = nullptr;
    const LookupTables* tables = nullptr;
    std::unordered_map<unsigned, std::unique_ptr<DeferredTexture>> byName;
};

DeferredTextures& deferred()
{
    static DeferredTextures textures;
    return textures;
}

// True when `name` was waiting: its texels are sent now, or the object goes.
bool forgetDeferred(unsigned name)
{
    DeferredTextures& d = deferred();
    const bool waited = d.byName.erase(name) > 0;
    if (d.byName.empty())
        d = DeferredTextures();
    return waited;
}

// Sends a block texture's levels to the bound texture object `name`; `replace` writes into
// levels the object already has. Far blocks cover a few pixels each, and a minified lookup in
// the full 256 x 256 level reads texels scattered all over it; the nearest smaller level keeps
// each lookup to a few neighbouring texels and far ground free of shimmer. The filter and the
// number of levels are set before the first level is sent, so that GL makes room for the
// whole chain at once.
void sendBlockLevels(unsigned name, const BlockLevels& levels, bool replace)
{
    // A deferred texture's placeholder has smaller levels than these: all are defined anew.
    if (forgetDeferred(name))
        replace = false;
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

// What a build of every block texture makes each from, and which blocks share one.
struct TexturePlan {
    std::vector<BlockRecord> cells;
    std::vector<const BlockRecord*> sources;  // null: no record to make the block's texture from
    std::vector<int> nextCopy;                // as nextBlockWithSameTexels
    std::vector<bool> isCopy;                 // an earlier block has the same texels
};

TexturePlan planBlockTextures(const LandscapeFile& file, const BlockGeometry& geometry)
{
    // The record of each block, in the order the blocks were built (column by column). Blocks
    // were built from the same map; more entries than built blocks means the geometry is
    // stale, and there are no texture names for the extra ones.
    std::vector<const BlockRecord*> records;
    for (int x = 0; x < kMapSide; ++x)
        for (int z = 0; z < kMapSide; ++z)
            if (const int entry = file.header->blockMap[x + kMapSide * z];
                entry != 0 && int(records.size()) < geometry.blockCount)
                records.push_back(recordOfEntry(file, entry));
    // Each texture is made from its block's cells with the edge words of its own neighbours.
    // Blocks with the same texels share one texture object: GL holds each distinct texture
    // once. A refresh gives a block its own object before changing it.
    TexturePlan plan;
    plan.cells.resize(records.size());
    plan.sources.assign(records.size(), nullptr);
    for (std::size_t b = 0; b < records.size(); ++b) {
        if (!records[b])
            continue;
        textureCells(file, geometry, int(b), *records[b], plan.cells[b]);
        plan.sources[b] = &plan.cells[b];
    }
    plan.nextCopy = nextBlockWithSameTexels(geometry, plan.sources);
    // A block whose texels an earlier block has takes that block's object.
    plan.isCopy.assign(records.size(), false);
    for (const int copy : plan.nextCopy)
        if (copy >= 0)
            plan.isCopy[std::size_t(copy)] = true;
    return plan;
}

// The mean colour of each material's swatch (the material chooser's picture of it), as the
// status line's chip shows it; black for a material without a record.
std::array<Rgb8, kMaxMaterials> swatchColours(const LandscapeFile& file, const uint8_t swatchIndexMap[65536])
{
    std::array<Rgb8, kMaxMaterials> colours{};
    for (int m = 0; m < kMaxMaterials; ++m)
        colours[std::size_t(m)] = swatchColour(file, swatchIndexMap, m).value_or(Rgb8{});
    return colours;
}

// A block texture's stand-in until it is made: one texel per cell of the block, the mean of its
// four corners' swatch colours and alphas, scaled as the synthesis scales its corners (an
// opaque cell comes out at kSolidAlpha). Linear filtering blends the cells into each other as
// the synthesis does. Black for a block without cells.
constexpr int kPlaceholderSide = 16;
constexpr int kPlaceholderLastLevel = 4;  // 16 x 16 down to 1 x 1
static_assert(kPlaceholderSide == 1 << kPlaceholderLastLevel);

void sendPlaceholder(unsigned name, const DeferredTexture& texture, const std::array<Rgb8, kMaxMaterials>& colours)
{
    std::array<uint8_t, kPlaceholderSide * kPlaceholderSide * 4 * 4 / 3 + 4> levels{};
    bool seeThrough = false;
    for (int row = 0; row < kPlaceholderSide && !texture.blank; ++row) {
        for (int column = 0; column < kPlaceholderSide; ++column) {
            const int corners[4] = {kCellsPerSide * row + column, kCellsPerSide * (row + 1) + column,
                                    kCellsPerSide * row + column + 1, kCellsPerSide * (row + 1) + column + 1};
            unsigned sum[4] = {0, 0, 0, 0};
            for (const int corner : corners) {
                const uint16_t attributes = texture.cells.cells[corner].attributes;
                const Rgb8 colour = colours[attributes & kMaterialMask];
                sum[0] += colour.r;
                sum[1] += colour.g;
                sum[2] += colour.b;
                sum[3] += cornerAlpha(attributes);
            }
            uint8_t* texel = levels.data() + 4 * (row * kPlaceholderSide + column);
            for (int channel = 0; channel < 4; ++channel)
                texel[channel] = uint8_t(sum[channel] * 255 / (4 * 256));
            seeThrough = seeThrough || texel[3] < kSolidAlpha;
        }
    }
    makeSmallerLevels(levels.data(), kPlaceholderSide);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kPlaceholderLastLevel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const uint8_t* level = levels.data();
    for (int n = 0, side = kPlaceholderSide; n <= kPlaceholderLastLevel; ++n, side /= 2) {
        glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
        level += std::size_t(side) * std::size_t(side) * 4;
    }
    if (seeThrough)
        seeThroughTextures().insert(name);
    else
        seeThroughTextures().erase(name);
}

// Names block `block`'s texture object, sends its placeholder and leaves the texture for later,
// made from the block's cells in `plan` and its vertex positions as they are now.
unsigned deferOneTexture(const TexturePlan& plan, const BlockGeometry& geometry, int block,
                         const std::array<Rgb8, kMaxMaterials>& colours)
{
    auto texture = std::make_unique<DeferredTexture>();
    texture->block = block;
    if (const BlockRecord* source = plan.sources[std::size_t(block)])
        texture->cells = *source;
    else
        texture->blank = true;
    std::copy(geometry.vertexPositions[block], geometry.vertexPositions[block] + kCellsPerBlock, texture->positions);
    unsigned name = 0;
    glGenTextures(1, &name);
    sendPlaceholder(name, *texture, colours);
    deferred().byName[name] = std::move(texture);
    return name;
}

// Makes the deferred textures `names` (in that order) on the worker threads, a batch of
// `perBatch` at a time, and sends them. After the first batch, a batch starts only when one as
// long as the last still ends before `deadline`. Names that no longer wait, or come again, are
// passed over.
void makeDeferred(const std::vector<unsigned>& names, int perBatch, std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    DeferredTextures& d = deferred();
    if (d.byName.empty() || names.empty())
        return;
    const BlockTextureSynthesizer synthesizer(*d.file, *d.tables, 0xFFFF);
    std::vector<BlockLevels> levels(std::size_t(std::clamp(perBatch, 1, int(names.size()))));
    std::vector<std::pair<unsigned, const DeferredTexture*>> batch;
    Clock::duration lastBatch{};
    for (std::size_t next = 0; next < names.size();) {
        const Clock::time_point start = Clock::now();
        if (next > 0 && (deadline - start < lastBatch))
            break;
        batch.clear();
        for (; next < names.size() && batch.size() < levels.size(); ++next) {
            const auto found = d.byName.find(names[next]);
            const auto inBatch = [&](const auto& entry) { return entry.first == names[next]; };
            if (found != d.byName.end() && std::none_of(batch.begin(), batch.end(), inBatch))
                batch.emplace_back(found->first, found->second.get());
        }
        parallelFor(int(batch.size()), [&](int i) {
            const DeferredTexture& texture = *batch[std::size_t(i)].second;
            BlockLevels& made = levels[std::size_t(i)];
            if (texture.blank)
                std::fill_n(made.texels(), kBlockTextureBytes, uint8_t(0));
            else
                synthesizer.synthesize(texture.positions, texture.cells, made.texels());
            made.finish();
        });
        // Sending a texture ends its wait (and frees what it was made from).
        for (std::size_t i = 0; i < batch.size(); ++i) {
            glBindTexture(GL_TEXTURE_2D, batch[i].first);
            sendBlockLevels(batch[i].first, levels[i], false);
        }
        lastBatch = Clock::now() - start;
    }
}

}  // namespace

void deferBlockTextures(const LandscapeFile& file, const BlockGeometry& geometry, const LookupTables& tables,
                        const uint8_t swatchIndexMap[65536], unsigned blockTextures[kMaxBlocks])
{
    const int blockCount = geometry.blockCount;
    dropDeferredBlockTextures();
    if (glIsTexture(blockTextures[0]))
        glDeleteTextures(blockCount, blockTextures);
    const TexturePlan plan = planBlockTextures(file, geometry);
    std::fill(blockTextures, blockTextures + blockCount, 0u);
    const std::array<Rgb8, kMaxMaterials> colours = swatchColours(file, swatchIndexMap);
    DeferredTextures& d = deferred();
    d.file = &file;
    d.tables = &tables;
    for (int b = 0; b < int(plan.sources.size()); ++b) {
        if (plan.isCopy[std::size_t(b)])
            continue;
        blockTextures[b] = deferOneTexture(plan, geometry, b, colours);
        for (int copy = plan.nextCopy[std::size_t(b)]; copy >= 0; copy = plan.nextCopy[std::size_t(copy)])
            blockTextures[copy] = blockTextures[b];
    }
}

BlockTextureSources blockTextureSources(const LandscapeFile& file, const BlockGeometry& geometry,
                                        const unsigned blockTextures[kMaxBlocks])
{
    const TexturePlan plan = planBlockTextures(file, geometry);
    const std::size_t count = plan.sources.size();
    BlockTextureSources sources;
    sources.squares.resize(count);
    sources.blank.resize(count);
    sources.attributes.resize(count * kCellsPerBlock);
    sources.positions.resize(count * kCellsPerBlock);
    sources.names.assign(blockTextures, blockTextures + count);
    for (std::size_t b = 0; b < count; ++b) {
        const BlockInfo& info = geometry.blockInfo[b];
        sources.squares[b] = kMapSide * info.mapRow + info.mapColumn;
        sources.blank[b] = plan.sources[b] == nullptr;
        for (int v = 0; v < kCellsPerBlock && plan.sources[b]; ++v)
            sources.attributes[b * kCellsPerBlock + std::size_t(v)] = plan.sources[b]->cells[v].attributes;
        std::copy(geometry.vertexPositions[b], geometry.vertexPositions[b] + kCellsPerBlock,
                  sources.positions.begin() + std::ptrdiff_t(b * kCellsPerBlock));
    }
    return sources;
}

std::vector<int> deferChangedBlockTextures(const BlockTextureSources& before, const LandscapeFile& file,
                                           const BlockGeometry& geometry, const LookupTables& tables,
                                           const uint8_t swatchIndexMap[65536], unsigned blockTextures[kMaxBlocks])
{
    const TexturePlan plan = planBlockTextures(file, geometry);
    const int count = int(plan.sources.size());
    std::vector<int> blockBefore(kMapSide * kMapSide, -1);
    for (std::size_t old = 0; old < before.squares.size(); ++old)
        if (before.squares[old] >= 0 && before.squares[old] < kMapSide * kMapSide)
            blockBefore[std::size_t(before.squares[old])] = int(old);

    // A texture is made from the block's stitched attribute words and its vertex positions
    // alone (the ground, materials and tables, stays): the same inputs give the same texels.
    const auto sameSources = [&](int block, int old) {
        const std::size_t first = std::size_t(old) * kCellsPerBlock;
        const BlockRecord* source = plan.sources[std::size_t(block)];
        if (before.blank[std::size_t(old)] != (source == nullptr))
            return false;
        for (int v = 0; v < kCellsPerBlock; ++v) {
            const Vec3& was = before.positions[first + std::size_t(v)];
            const Vec3& now = geometry.vertexPositions[block][v];
            if (std::memcmp(&was, &now, sizeof(Vec3)) != 0)
                return false;
            if (source && source->cells[v].attributes != before.attributes[first + std::size_t(v)])
                return false;
        }
        return true;
    };
    std::vector<int> keptFrom(std::size_t(geometry.blockCount), -1);
    std::unordered_set<unsigned> kept;
    for (int b = 0; b < count; ++b) {
        const BlockInfo& info = geometry.blockInfo[b];
        const int old = blockBefore[std::size_t(kMapSide * info.mapRow + info.mapColumn)];
        if (old >= 0 && before.names[std::size_t(old)] != 0 && sameSources(b, old)) {
            keptFrom[std::size_t(b)] = old;
            kept.insert(before.names[std::size_t(old)]);
        }
    }

    const std::size_t cleared = std::max(before.names.size(), std::size_t(geometry.blockCount));
    std::fill(blockTextures, blockTextures + std::min(cleared, std::size_t(kMaxBlocks)), 0u);
    for (int b = 0; b < count; ++b)
        if (const int old = keptFrom[std::size_t(b)]; old >= 0)
            blockTextures[b] = before.names[std::size_t(old)];

    // A kept texture still waiting is made in the order of its first block now.
    DeferredTextures& d = deferred();
    std::unordered_set<unsigned> renumbered;
    for (int b = 0; b < count; ++b)
        if (const auto found = d.byName.find(blockTextures[b]);
            blockTextures[b] != 0 && found != d.byName.end() && renumbered.insert(blockTextures[b]).second)
            found->second->block = b;

    // The others are named and left for later, those with the same texels on one object.
    const std::array<Rgb8, kMaxMaterials> colours = swatchColours(file, swatchIndexMap);
    d.file = &file;
    d.tables = &tables;
    for (int b = 0; b < count; ++b) {
        if (keptFrom[std::size_t(b)] >= 0 || blockTextures[b] != 0)
            continue;
        blockTextures[b] = deferOneTexture(plan, geometry, b, colours);
        for (int copy = plan.nextCopy[std::size_t(b)]; copy >= 0; copy = plan.nextCopy[std::size_t(copy)])
            if (keptFrom[std::size_t(copy)] < 0)
                blockTextures[copy] = blockTextures[b];
    }

    // The objects of the blocks that went or changed go last, each once (blocks share
    // objects), so that no new texture takes the name of one that went.
    std::unordered_set<unsigned> gone;
    for (const unsigned name : before.names)
        if (name != 0 && kept.count(name) == 0)
            gone.insert(name);
    for (const unsigned name : gone) {
        forgetDeferred(name);
        seeThroughTextures().erase(name);
        glDeleteTextures(1, &name);
    }
    if (d.byName.empty())
        d = DeferredTextures();
    return keptFrom;
}

void makeDeferredBlockTextures(const unsigned blockTextures[kMaxBlocks], const std::vector<int>& blocks)
{
    std::vector<unsigned> names;
    for (const int block : blocks)
        if (blockTextureDeferred(blockTextures[block]))
            names.push_back(blockTextures[block]);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    makeDeferred(names, kBlocksPerBatch, std::chrono::steady_clock::time_point::max());
}

bool makeSomeDeferredBlockTextures(const unsigned blockTextures[kMaxBlocks], const std::vector<int>& preferred,
                                   double seconds)
{
    const DeferredTextures& d = deferred();
    if (d.byName.empty())
        return false;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(std::max(seconds, 0.0)));
    // Those the preferred blocks draw with first, then the others in block order.
    std::vector<unsigned> names;
    for (const int block : preferred)
        if (blockTextureDeferred(blockTextures[block]))
            names.push_back(blockTextures[block]);
    std::vector<std::pair<int, unsigned>> rest;
    for (const auto& [name, texture] : d.byName)
        rest.emplace_back(texture->block, name);
    std::sort(rest.begin(), rest.end());
    for (const auto& entry : rest)
        names.push_back(entry.second);
    makeDeferred(names, workerThreads(), deadline);
    return true;
}

bool blockTextureDeferred(unsigned texture) { return deferred().byName.count(texture) != 0; }

int deferredBlockTextureCount() { return int(deferred().byName.size()); }

void dropDeferredBlockTextures() { deferred() = DeferredTextures(); }

void buildBlockTextures(const LandscapeFile& file, const BlockGeometry& geometry,
                        const LookupTables& tables, unsigned blockTextures[kMaxBlocks],
                        const std::function<void()>& swapBuffers)
{
    const int blockCount = geometry.blockCount;
    // Every texture is made now; those still waiting go with their objects.
    dropDeferredBlockTextures();
    if (glIsTexture(blockTextures[0]))
        glDeleteTextures(blockCount, blockTextures);

    const TexturePlan plan = planBlockTextures(file, geometry);
    const std::vector<const BlockRecord*>& sources = plan.sources;
    const std::vector<int>& nextCopy = plan.nextCopy;
    const std::size_t recordCount = sources.size();
    // Name 0 marks a block whose texture is not made yet.
    std::fill(blockTextures, blockTextures + blockCount, 0u);

    const BlockTextureSynthesizer synthesizer(file, tables, 0xFFFF);
    std::vector<BlockLevels> levels(kBlocksPerBatch);
    std::vector<int> batch;  // blocks of one map column whose textures are made
    int block = 0;
    for (int x = 0; x < kMapSide; ++x) {
        drawProgressBar(x);
        swapBuffers();
        batch.clear();
        for (int z = 0; z < kMapSide && block < int(recordCount); ++z) {
            if (file.header->blockMap[x + kMapSide * z] == 0)
                continue;
            if (!plan.isCopy[std::size_t(block)])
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
    for (const unsigned object : left) {
        if (users[object] == 0 && glIsTexture(object)) {
            forgetDeferred(object);
            glDeleteTextures(1, &object);
        }
    }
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
        glIsTexture(old)) {
        forgetDeferred(old);
        glDeleteTextures(1, &old);
    }
    return true;
}

void readBlockTexels(unsigned texture, uint8_t* rgba)
{
    // Never the placeholder: what is read back is kept (undo steps) and compared.
    if (blockTextureDeferred(texture))
        makeDeferred({texture}, 1, std::chrono::steady_clock::time_point::max());
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

bool blockTextureSeesThrough(unsigned texture) { return seeThroughTextures().count(texture) != 0; }
