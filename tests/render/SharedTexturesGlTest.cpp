// Block textures of squares that share records: seen from above, no tile of large.lnd lets the
// background through inside the landscape, texture objects stay shared among squares that look
// the same, and a refresh of several blocks synthesises each look once.
#include "landscape/Landscape.h"
#include "landscape/LookupTables.h"
#include "landscape/TextureCells.h"
#include "render/TerrainLists.h"
#include "render/TextureSynthesis.h"
#include "render/Textures.h"
#include "support/GlTest.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"
#include "support/TextureReference.h"

#include <GL/gl.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> readTexels(unsigned name)
{
    std::vector<uint8_t> texels(kBlockTextureBytes);
    readBlockTexels(name, texels.data());
    return texels;
}

class SharedTexturesGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        buildLookupTables(landscape->tables);
    }

    // The tests after this one find GL as they would have found it.
    void TearDown() override
    {
        if (landscape->geometry.blockCount > 0)
            glDeleteTextures(landscape->geometry.blockCount, blockTextures);
        glPopAttrib();
        for (const GLenum matrix : {GL_PROJECTION, GL_MODELVIEW}) {
            glMatrixMode(matrix);
            glLoadIdentity();
        }
    }

    // Draws the squares of map columns a0 .. a0 + 1 and rows c0 .. c0 + 1 straight from above,
    // filling the view, textured and blended over `background`, with no light.
    void drawFromAbove(int a0, int c0)
    {
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        lookStraightDown(-kBlockSpan * (a0 + 2.0), -kBlockSpan * double(a0), kBlockSpan * double(c0),
                         kBlockSpan * (c0 + 2.0), 4000.0);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        const BlockGeometry& geometry = landscape->geometry;
        for (int b = 0; b < geometry.blockCount; ++b) {
            const BlockInfo& info = geometry.blockInfo[b];
            if (info.mapColumn >= a0 && info.mapColumn < a0 + 2 && info.mapRow >= c0 && info.mapRow < c0 + 2)
                emitTerrainBlock(geometry, blockTextures, true, b);
        }
        glFinish();
    }

    // Pixels of the view drawn by drawFromAbove(a0, c0) where the background shows nearly
    // unblended (the ground's alpha there is at most about 40 of 255). The last cell before
    // the map's far edges, where the landscape really ends and fades out, is not counted.
    int seeThroughPixels(int a0, int c0)
    {
        std::vector<uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const double end = kMapSide * kBlockSpan - kCellSpacing;
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double across = kBlockSpan * (a0 + 2 - 2.0 * (x + 0.5) / kWidth);  // -x
                const double down = kBlockSpan * (c0 + 2.0 * (y + 0.5) / kHeight);       // -z
                const uint8_t* p = &pixels[4 * (std::size_t(y) * kWidth + std::size_t(x))];
                if (across < end && down < end)
                    count += p[0] >= 215 && p[1] <= 40 && p[2] >= 215 ? 1 : 0;
            }
        return count;
    }

    std::unique_ptr<Landscape> landscape = std::make_unique<Landscape>();
    unsigned blockTextures[kMaxBlocks] = {};
};

// large.lnd repeats 225 records over 1,024 squares; a record's edge words were stitched from
// the neighbours of its last square, which for some records lies at the map's far edge.
TEST_F(SharedTexturesGl, NoBackgroundShowsThroughInsideLarge)
{
    const std::string path = std::string(TELLURIX_BINARY_DIR) + "/large.lnd";
    std::string error;
    ASSERT_TRUE(landscape->file.load(path, error)) << error;
    deriveLandscape(*landscape);
    buildBlockTextures(landscape->file, landscape->geometry, landscape->tables, blockTextures, [] {});

    // Two by two squares a view, each square about 320 x 240 pixels: every texel shows.
    int seeThrough = 0;
    std::string where;
    for (int a0 = 0; a0 < kMapSide; a0 += 2)
        for (int c0 = 0; c0 < kMapSide; c0 += 2) {
            drawFromAbove(a0, c0);
            const int here = seeThroughPixels(a0, c0);
            if (here > 0 && where.empty())
                where = "first at squares " + std::to_string(a0) + "," + std::to_string(c0);
            seeThrough += here;
        }
    EXPECT_EQ(seeThrough, 0) << where;

    // Squares that look the same still share their texture object.
    const std::set<unsigned> objects(blockTextures, blockTextures + landscape->geometry.blockCount);
    EXPECT_LT(objects.size(), 300u);

    // What the file holds did not change: an unedited save keeps every byte.
    TempDir dir;
    ASSERT_TRUE(writeLandscape(*landscape, dir.file("saved.lnd"), error)) << error;
    EXPECT_TRUE(readFileBytes(dir.file("saved.lnd")) == readFileBytes(path));
}

// Four squares of one record, none with a neighbour, share one texture object. Refreshing all
// of them changes it in place; refreshing two of them after an edit only they show moves
// those two to one new object, and the other two keep theirs.
TEST_F(SharedTexturesGl, ARefreshOfSeveralBlocksSynthesisesEachLookOnce)
{
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 30}}, 2, 1);
    for (const auto& [a, c] : {std::pair{3, 0}, std::pair{6, 0}, std::pair{9, 0}})
        builder.setMapEntry(a, c, 1);
    for (int t = 0; t < kTextureSide * kTextureSide; ++t)
        builder.texture(0).texels[t] = uint16_t((t * 37) & 0x7FFF);
    for (int n = 0; n < kBandCount; ++n)
        builder.material(1).bands[n] = {0, 0, n};
    loadOrFail(landscape->file, builder);
    deriveLandscape(*landscape);
    BlockGeometry& geometry = landscape->geometry;
    ASSERT_EQ(geometry.blockCount, 4);
    buildBlockTextures(landscape->file, geometry, landscape->tables, blockTextures, [] {});
    const unsigned shared = blockTextures[0];
    ASSERT_EQ(std::set<unsigned>(blockTextures, blockTextures + 4), std::set<unsigned>{shared});

    const auto expected = [&](int block) {
        BlockRecord cells;
        textureCells(landscape->file, geometry, block, landscape->file.blockRecords[0], cells);
        std::vector<uint8_t> texels(kBlockTextureBytes);
        reference::synthesizeBlockTexture(landscape->file, geometry, landscape->tables, block, cells, texels.data());
        return texels;
    };

    // Painted through the shared record: every square shows it, still in one object.
    for (int k = 0; k < 60; ++k)
        landscape->file.blockRecords[0].cells[k].attributes = 1;
    EXPECT_TRUE(refreshBlockTextures(landscape->file, geometry, landscape->tables, {0, 1, 2, 3}, blockTextures).empty());
    EXPECT_EQ(std::set<unsigned>(blockTextures, blockTextures + 4), std::set<unsigned>{shared});
    EXPECT_TRUE(readTexels(shared) == expected(0));

    // Heights of blocks 1 and 3 edited alike: they move to one new object together.
    const std::vector<uint8_t> before = readTexels(shared);
    for (const int b : {1, 3})
        geometry.vertexPositions[b][100].y += 40.0f;
    const std::vector<int> renamed = refreshBlockTextures(landscape->file, geometry, landscape->tables, {1, 3}, blockTextures);
    EXPECT_EQ(renamed, (std::vector<int>{1, 3}));
    EXPECT_NE(blockTextures[1], shared);
    EXPECT_EQ(blockTextures[3], blockTextures[1]);
    EXPECT_EQ(blockTextures[0], shared);
    EXPECT_EQ(blockTextures[2], shared);
    EXPECT_TRUE(readTexels(blockTextures[1]) == expected(1));
    EXPECT_TRUE(readTexels(shared) == before) << "the squares not refreshed keep their texels";
    EXPECT_TRUE(glIsTexture(shared));
}

}  // namespace
