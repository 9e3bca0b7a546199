// Block textures, material swatches, brush footprints and the block texture refresh, read
// back from GL and compared with the texel-by-texel rule on small landscapes.
#include "render/Textures.h"

#include "landscape/LookupTables.h"
#include "landscape/TextureCells.h"
#include "landscape/WorkerPool.h"
#include "render/TextureSynthesis.h"
#include "support/GlTest.h"
#include "support/LandscapeFixtures.h"
#include "support/TextureReference.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kWhite = 0x7FFF;  // every 5-bit channel 31

std::vector<uint8_t> readTexture(unsigned name, GLenum format, int bytesPerTexel, int side)
{
    std::vector<uint8_t> texels(std::size_t(side * side * bytesPerTexel));
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

std::vector<uint8_t> readBlockTexture(unsigned name) { return readTexture(name, GL_RGBA, 4, 256); }

// Where a block texture's smaller levels are not each the box-filtered half of the one above
// (the mean of four texels, rounded), down to 1 x 1; empty when they all are.
std::string mipLevelMismatch(unsigned name)
{
    std::vector<uint8_t> above = readBlockTexture(name);
    for (int level = 1, side = 128; side >= 1; ++level, side /= 2) {
        std::vector<uint8_t> got(std::size_t(side * side * 4));
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const auto at = [&](int dx, int dy) {
                        return int(above[std::size_t(((2 * y + dy) * 2 * side + 2 * x + dx) * 4 + c)]);
                    };
                    const int expected = (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4;
                    const int texel = int(got[std::size_t((y * side + x) * 4 + c)]);
                    if (texel != expected)
                        return "level " + std::to_string(level) + " texel (" + std::to_string(x) + ", " +
                               std::to_string(y) + ") channel " + std::to_string(c) + ": " + std::to_string(texel) +
                               ", expected " + std::to_string(expected);
                }
            }
        }
        above = got;
    }
    return "";
}

// The texels of block `block` made from `record` with the edge words of its own neighbours.
std::vector<uint8_t> expectedBlockTexture(const LandscapeFile& file, const BlockGeometry& geometry,
                                          const LookupTables& tables, int block, const BlockRecord& record)
{
    BlockRecord cells;
    textureCells(file, geometry, block, record, cells);
    std::vector<uint8_t> texels(kBlockTextureBytes);
    reference::synthesizeBlockTexture(file, geometry, tables, block, cells, texels.data());
    return texels;
}

// "" when equal, else where they first differ.
std::string compareTexels(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want)
{
    if (got.size() != want.size())
        return "sizes differ";
    const auto mismatch = std::mismatch(got.begin(), got.end(), want.begin());
    if (mismatch.first == got.end())
        return "";
    const std::size_t at = std::size_t(mismatch.first - got.begin());
    return "byte " + std::to_string(at) + ": " + std::to_string(*mismatch.first) + " instead of " +
           std::to_string(*mismatch.second);
}

class TexturesGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        buildLookupTables(tables);
    }

    void load(const LandscapeBuilder& builder)
    {
        loadOrFail(file, builder);
        geometry = buildAndLink(file);
    }

    void buildTextures()
    {
        buildBlockTextures(file, *geometry, tables, blockTextures, [this] { ++swaps; });
    }

    LandscapeFile file;
    std::unique_ptr<BlockGeometry> geometry;
    LookupTables tables;
    unsigned blockTextures[kMaxBlocks] = {};
    int swaps = 0;
};

// Material 0: source 0 (white) alone. Material 1: white over black with weight = band, so a
// texel's colour tells its band: 248 * band / 256.
void fillBandMaterials(LandscapeBuilder& builder)
{
    std::fill(std::begin(builder.texture(0).texels), std::end(builder.texture(0).texels), kWhite);
    for (int n = 0; n < kBandCount; ++n) {
        builder.material(0).bands[n] = {0, 0, 255};
        builder.material(1).bands[n] = {0, 1, n};
    }
}

LandscapeBuilder bandLandscape()
{
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}}, 2, 2);
    fillBandMaterials(builder);
    return builder;
}

TEST_F(TexturesGl, BlockTextureTexelsAtCellCorners)
{
    LandscapeBuilder builder = bandLandscape();
    // Vertex (row, column) lies on cell 17 * row + column; its texel in tile (row, column) is
    // (16 * row) * 256 + 16 * column and takes that corner alone, scaled by 255 / 256.
    const auto cell = [&](int row, int column) -> CellRecord& { return builder.block(0).cells[17 * row + column]; };
    const auto texel = [](int row, int column) { return 16 * row * 256 + 16 * column; };
    cell(0, 1).attributes = 0x0010;          // alpha 15
    cell(0, 2).attributes = 0x0020;          // alpha 128
    cell(0, 3).attributes = 0x0030;          // both bits: 128
    for (int column = 4; column <= 7; ++column)
        cell(0, column).attributes = 1;      // material 1
    uint8_t* offsets = builder.trailingMapA();
    offsets[texel(0, 4)] = 250;
    offsets[texel(0, 5)] = 77;
    offsets[texel(0, 6)] = 5;
    offsets[texel(0, 7)] = 0;
    load(builder);
    Vec3* vertices = geometry->vertexPositions[0];
    vertices[4].y = 3.7f;    // truncates to 3; + 250 = band 253
    vertices[5].y = 300.0f;  // band clamped at 255
    vertices[6].y = -2.9f;   // truncates to -2; + 5 = band 3
    vertices[7].y = -40.0f;  // band clamped at 0

    buildTextures();
    const std::vector<uint8_t> got = readBlockTexture(blockTextures[0]);

    const struct {
        const char* what;
        int texel;
        uint8_t r, a;  // green and blue equal red here
    } cases[] = {
        {"white, alpha 255: 248 -> 247 -> 246, alpha 254", texel(0, 0), 246, 254},
        {"alpha bit 4: 15 -> 14", texel(0, 1), 246, 14},
        {"alpha bit 5: 128 -> 127", texel(0, 2), 246, 127},
        {"bits 4 and 5: bit 5 wins", texel(0, 3), 246, 127},
        {"height 3.7, offset 250: band 253 -> 245 -> 244", texel(0, 4), 244, 254},
        {"height 300: band 255 -> 247 -> 246", texel(0, 5), 246, 254},
        {"height -2.9, offset 5: band 3 -> 2 -> 1", texel(0, 6), 1, 254},
        {"negative band clamped to 0: black", texel(0, 7), 0, 254},
        {"far corner of the last tile, where the landscape ends: alpha 15 -> 14", texel(15, 15) + 15 * 256 + 15, 246, 14},
    };
    for (const auto& c : cases) {
        const uint8_t* rgba = &got[4 * std::size_t(c.texel)];
        EXPECT_EQ(rgba[0], c.r) << c.what;
        EXPECT_EQ(rgba[1], c.r) << c.what;
        EXPECT_EQ(rgba[2], c.r) << c.what;
        EXPECT_EQ(rgba[3], c.a) << c.what;
    }
    EXPECT_EQ(compareTexels(got, expectedBlockTexture(file, *geometry, tables, 0, file.blockRecords[0])), "");

    GLint minFilter = 0, magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(magFilter, GL_LINEAR);
    // Repeated, the smaller levels of far ground mix the opposite edge in: lines along block edges.
    GLint wrapS = 0, wrapT = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(mipLevelMismatch(blockTextures[0]), "");
}

TEST_F(TexturesGl, EmptyMapEntriesDoNotAdvanceTheBlockCounter)
{
    // Records 1..3 at (0, 0), (0, 2) and (1, 0); (0, 1) is empty. Each record its own height,
    // so each texture its own colour.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 10}, {0, 2, 100}, {1, 0, 200}}, 2, 2);
    for (int n = 0; n < kBandCount; ++n)
        builder.material(0).bands[n] = {0, 1, n};
    std::fill(std::begin(builder.texture(0).texels), std::end(builder.texture(0).texels), kWhite);
    load(builder);
    ASSERT_EQ(geometry->blockCount, 3);

    buildTextures();
    for (int b = 0; b < 3; ++b) {
        EXPECT_TRUE(glIsTexture(blockTextures[b])) << "block " << b;
        EXPECT_EQ(compareTexels(readBlockTexture(blockTextures[b]),
                                expectedBlockTexture(file, *geometry, tables, b, file.blockRecords[b])),
                  "")
            << "block " << b;
    }
    EXPECT_EQ(blockTextures[3], 0u);
}

// Map entries that name the same record give blocks with the same texels, synthesised once
// and held once; a block whose heights were edited since, or another record with the same
// heights, does not take them over.
TEST_F(TexturesGl, BlocksWithTheSameTexelsShareOneTextureUntilOneIsRefreshed)
{
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 40}, {0, 2, 40}}, 2, 2);
    fillBandMaterials(builder);
    for (CellRecord& cell : builder.block(0).cells)
        cell.attributes = 1;  // material 1: the colour follows the band
    // Record 1 also at (2, 0), (4, 0) and (6, 1): blocks 0, 2, 3 and 4 share it, each without
    // neighbours; block 1 is record 2, whose cells are material 0.
    builder.setMapEntry(2, 0, 1);
    builder.setMapEntry(4, 0, 1);
    builder.setMapEntry(6, 1, 1);
    load(builder);
    ASSERT_EQ(geometry->blockCount, 5);
    geometry->vertexPositions[3][100].y += 30.0f;  // block 3 edited, not yet saved

    buildTextures();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(unsigned(bound), blockTextures[4]) << "the last block's texture is left bound";
    const BlockRecord* records[] = {&file.blockRecords[0], &file.blockRecords[1], &file.blockRecords[0],
                                    &file.blockRecords[0], &file.blockRecords[0]};
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(compareTexels(readBlockTexture(blockTextures[b]),
                                expectedBlockTexture(file, *geometry, tables, b, *records[b])),
                  "")
            << "block " << b;
    EXPECT_NE(compareTexels(readBlockTexture(blockTextures[3]), readBlockTexture(blockTextures[0])), "")
        << "the edited block has texels of its own";
    // GL holds each distinct texture once: blocks 0, 2 and 4 share one object.
    const unsigned twins = blockTextures[0];
    EXPECT_EQ(blockTextures[2], twins);
    EXPECT_EQ(blockTextures[4], twins);
    EXPECT_NE(blockTextures[1], twins);
    EXPECT_NE(blockTextures[3], twins);

    // A refresh after an edit gives block 2 an object of its own and leaves its twins' alone;
    // the next refresh changes that object in place.
    const std::vector<uint8_t> twinTexels = readBlockTexture(twins);
    geometry->vertexPositions[2][50].y += 60.0f;
    EXPECT_TRUE(refreshBlockTexture(file, *geometry, tables, 2, blockTextures));
    EXPECT_NE(blockTextures[2], twins);
    EXPECT_EQ(blockTextures[0], twins);
    EXPECT_EQ(blockTextures[4], twins);
    EXPECT_EQ(compareTexels(readBlockTexture(blockTextures[2]),
                            expectedBlockTexture(file, *geometry, tables, 2, file.blockRecords[0])),
              "");
    EXPECT_EQ(compareTexels(readBlockTexture(twins), twinTexels), "") << "the twins keep their texels";
    const unsigned own = blockTextures[2];
    geometry->vertexPositions[2][51].y += 60.0f;
    EXPECT_FALSE(refreshBlockTexture(file, *geometry, tables, 2, blockTextures));
    EXPECT_EQ(blockTextures[2], own);
    EXPECT_EQ(compareTexels(readBlockTexture(own), expectedBlockTexture(file, *geometry, tables, 2, file.blockRecords[0])),
              "");
}

TEST_F(TexturesGl, SecondBuildDeletesTheFirstNames)
{
    load(fixtureLandscape({{0, 0, 0}, {3, 4, 0}}));
    buildTextures();
    const std::vector<unsigned> first(blockTextures, blockTextures + 2);
    // Mark the first objects: a rebuilt object starts with the default wrap mode again.
    for (unsigned name : first) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    }
    buildTextures();
    for (unsigned name : first) {
        if (!glIsTexture(name))
            continue;
        EXPECT_TRUE(std::count(blockTextures, blockTextures + 2, name) == 1)
            << "texture " << name << " of the first build is still there";
        glBindTexture(GL_TEXTURE_2D, name);
        GLint wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(wrap, GL_REPEAT) << "texture " << name << " was not made anew";
    }
}

TEST_F(TexturesGl, ProgressBarLaysOneFaintLayerPerColumnWithoutClearing)
{
    load(fixtureLandscape({{5, 5, 0}}));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-16.0, 16.0, -12.0, 12.0, -100.0, 100.0);  // one world unit = 20 pixels
    glMatrixMode(GL_MODELVIEW);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);

    buildTextures();  // the swap callback only counts, so every layer stays in the back buffer
    EXPECT_EQ(swaps, 32);

    const struct {
        const char* what;
        int x, y;
        int layers;
    } cases[] = {
        {"left end, under every pass but the first", 30, 35, 31},
        {"middle, under passes 16..31", 330, 35, 16},
        {"right end, under the last pass only", 630, 35, 1},
        {"left of the bar", 10, 35, 0},
        {"above the bar", 330, 60, 0},
    };
    for (const auto& c : cases) {
        uint8_t pixel[4] = {};
        glReadPixels(c.x, c.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const double red = 255.0 * (1.0 - std::pow(0.9, c.layers));
        EXPECT_NEAR(pixel[0], red, 6.0) << c.what;
        EXPECT_EQ(pixel[1], 0) << c.what;
        EXPECT_EQ(pixel[2], 0) << c.what;
    }

    // State left behind: the bar's translation and colour, blending, lighting and texturing off.
    GLfloat modelview[16], colour[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(modelview[14], -25.0f);
    EXPECT_FLOAT_EQ(modelview[12], 0.0f);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[3], 0.1f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(TexturesGl, MaterialSwatchesFollowTheSwatchIndexMap)
{
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}}, 2, 3);
    for (int i = 0; i < 3; ++i)
        for (int t = 0; t < 65536; ++t)
            builder.texture(i).texels[t] = uint16_t(t * (7 + 13 * i));
    for (int n = 0; n < kBandCount; ++n) {
        builder.material(0).bands[n] = {0, 1, n};
        builder.material(1).bands[n] = {2, n % 3, 255 - n};
    }
    load(builder);
    std::vector<uint8_t> swatchIndexMap(65536);
    for (int t = 0; t < 65536; ++t)
        swatchIndexMap[std::size_t(t)] = uint8_t((t / 256 + t % 256) / 2);
    unsigned materialTextures[kMaxMaterials] = {};

    buildMaterialTextures(file, swatchIndexMap.data(), materialTextures);

    EXPECT_EQ(materialTextures[2], 0u) << "only two materials";
    for (int m = 0; m < 2; ++m) {
        std::vector<uint8_t> want(65536 * 3);
        for (int t = 0; t < 65536; ++t) {
            const reference::Colour c = reference::materialColour(file, m, swatchIndexMap[std::size_t(t)], t);
            want[3 * std::size_t(t)] = uint8_t(c.r);
            want[3 * std::size_t(t) + 1] = uint8_t(c.g);
            want[3 * std::size_t(t) + 2] = uint8_t(c.b);
        }
        EXPECT_EQ(compareTexels(readTexture(materialTextures[m], GL_RGB, 3, 256), want), "") << "material " << m;
    }
}

TEST_F(TexturesGl, BrushFootprints)
{
    // Profile 0: every sample 1.0. Profile 1: 0.5 inside, 0.2 in the outermost sample.
    float table[20];
    std::fill(table, table + 10, 1.0f);
    std::fill(table + 10, table + 20, 0.5f);
    table[19] = 0.2f;
    std::vector<unsigned> brushTextures;

    buildBrushTextures(table, 2, tables, brushTextures);

    ASSERT_EQ(brushTextures.size(), 2u);
    const std::vector<uint8_t> full = readTexture(brushTextures[0], GL_RED, 1, 64);
    const std::vector<uint8_t> half = readTexture(brushTextures[1], GL_RED, 1, 64);
    EXPECT_EQ(full[32 * 64 + 32], 255) << "centre of a profile whose sample 0 is 1.0";
    EXPECT_EQ(half[32 * 64 + 32], 127) << "centre: 255 * 0.5 truncated";
    // Radius 31 at angle 0 lands on row 63, column 32 and nowhere else does.
    EXPECT_EQ(half[63 * 64 + 32], 51) << "outermost ring: 255 * 0.2 truncated";
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(full[std::size_t(i)], 0) << "row 0, column " << i;
        EXPECT_EQ(full[std::size_t(64 * i)], 0) << "column 0, row " << i;
    }
    EXPECT_FLOAT_EQ(tables.currentProfile[9], 0.2f) << "the last profile stays selected";

    // A rebuild replaces the names; with no profiles there are none.
    buildBrushTextures(table, 0, tables, brushTextures);
    EXPECT_TRUE(brushTextures.empty());
}

TEST_F(TexturesGl, RefreshGivesTheFullBuildsTexelsInPlace)
{
    load(bandLandscape());
    buildTextures();
    const unsigned name = blockTextures[0];

    // Edit after the build: a material, an alpha bit and a height.
    file.blockRecords[0].cells[40].attributes = 0x0011;
    geometry->vertexPositions[0][41].y = 77.5f;
    EXPECT_FALSE(refreshBlockTexture(file, *geometry, tables, 0, blockTextures));
    EXPECT_EQ(blockTextures[0], name) << "a texture of its own is changed in place";

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(unsigned(bound), name) << "the refreshed texture stays bound";
    const std::vector<uint8_t> refreshed = readBlockTexture(name);
    EXPECT_EQ(mipLevelMismatch(name), "") << "the smaller levels follow the refresh";
    buildTextures();
    EXPECT_EQ(compareTexels(refreshed, readBlockTexture(blockTextures[0])), "");
}

// Which textures let the ground behind show through follows their texels: the landscape's
// edge fades out, ground inside it is solid until a cell asks to be seen through, and a
// refresh in place changes it both ways.
TEST_F(TexturesGl, SeeThroughFollowsTheTexels)
{
    load(fixtureLandscape(
        {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}}));
    buildTextures();
    const auto blockAt = [&](int column, int row) {
        for (int b = 0; b < geometry->blockCount; ++b)
            if (geometry->blockInfo[b].mapColumn == column && geometry->blockInfo[b].mapRow == row)
                return b;
        return -1;
    };
    const int centre = blockAt(1, 1);
    ASSERT_GE(centre, 0);
    EXPECT_TRUE(blockTextureSeesThrough(blockTextures[blockAt(2, 2)])) << "the landscape's far corner fades out";
    EXPECT_FALSE(blockTextureSeesThrough(blockTextures[centre]));

    CellRecord& cell = file.blockRecords[geometry->blockInfo[centre].recordNumber - 1].cells[140];
    cell.attributes |= kAlpha128Bit;
    refreshBlockTexture(file, *geometry, tables, centre, blockTextures);
    EXPECT_TRUE(blockTextureSeesThrough(blockTextures[centre])) << "a cell of water";
    cell.attributes &= uint16_t(~kAlpha128Bit);
    refreshBlockTexture(file, *geometry, tables, centre, blockTextures);
    EXPECT_FALSE(blockTextureSeesThrough(blockTextures[centre])) << "the water gone again";
}

TEST_F(TexturesGl, RefreshUsesTheLaterRecordWhenTwoShareARecordNumber)
{
    // Record 2 carries record number 1 too. Column 1 comes after column 0, so the entry at
    // (1, 0) is the later one.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}, {1, 0, 0}}, 2, 2);
    fillBandMaterials(builder);
    for (CellRecord& cell : builder.block(1).cells)
        cell.attributes = 0x0021;  // material 1, alpha 128
    builder.block(1).recordNumber = 1;
    load(builder);
    buildTextures();

    refreshBlockTexture(file, *geometry, tables, 0, blockTextures);

    EXPECT_EQ(compareTexels(readBlockTexture(blockTextures[0]),
                            expectedBlockTexture(file, *geometry, tables, 0, file.blockRecords[1])),
              "");
}

// The worker threads make the textures of a build and of a refresh: with one thread and with
// several every bundled landscape gets the same texels, the same sharing and the same
// see-through marks.
TEST_F(TexturesGl, TheNumberOfThreadsChangesNoTexel)
{
    // Per block: a hash of its full level and its see-through mark; which blocks share.
    const auto state = [this] {
        std::map<unsigned, uint64_t> hashes;  // each texture object read once
        std::vector<uint64_t> blocks;
        for (int b = 0; b < geometry->blockCount; ++b) {
            const unsigned name = blockTextures[b];
            if (!hashes.count(name)) {
                const std::vector<uint8_t> texels = readBlockTexture(name);
                uint64_t hash = 0xCBF29CE484222325ull;
                for (std::size_t i = 0; i < texels.size(); i += 8) {
                    uint64_t word = 0;
                    std::memcpy(&word, texels.data() + i, 8);
                    hash = (hash ^ word) * 0x100000001B3ull;
                }
                hashes[name] = hash ^ uint64_t(blockTextureSeesThrough(name));
            }
            const int sharesWith = int(std::find(blockTextures, blockTextures + b, name) - blockTextures);
            blocks.push_back(hashes[name] ^ uint64_t(sharesWith) << 40);
        }
        return blocks;
    };
    for (const char* name : {"sample.lnd", "large.lnd", "tiny.lnd"}) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(file.load(std::string(TELLURIX_BINARY_DIR) + "/" + name, error)) << error;
        geometry = buildAndLink(file);
        std::vector<int> every(std::size_t(geometry->blockCount));
        for (int b = 0; b < geometry->blockCount; ++b)
            every[std::size_t(b)] = b;
        std::vector<uint64_t> built[2], refreshed[2];
        for (int run = 0; run < 2; ++run) {
            setWorkerThreads(run == 0 ? 1 : 3);
            buildTextures();
            built[run] = state();
            // One height of every block raised, every block refreshed at once, then put back.
            const auto raise = [&](float by) {
                for (int b = 0; b < geometry->blockCount; ++b)
                    geometry->vertexPositions[b][(b * 37) % kCellsPerBlock].y += by;
            };
            raise(40.0f);
            refreshBlockTextures(file, *geometry, tables, every, blockTextures);
            refreshed[run] = state();
            raise(-40.0f);
        }
        setWorkerThreads(0);
        EXPECT_TRUE(built[0] == built[1]);
        EXPECT_TRUE(refreshed[0] == refreshed[1]);
        // (tiny.lnd's one material has the same colour at every height.)
        if (geometry->blockCount > 1) {
            EXPECT_NE(built[0], refreshed[0]) << "the refresh followed the heights it was given";
        }
    }
}

}  // namespace
