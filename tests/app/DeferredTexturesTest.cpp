// Block textures left for later by start-up and loads: the first frame makes those it draws,
// a block drawn before its texture is made shows a placeholder from its materials' swatches,
// the textures made later are the bytes a full build makes, and a load drops the old map's.
#include "EditorFixture.h"
#include "app/Strokes.h"
#include "landscape/TextureCells.h"
#include "landscape/WorkerPool.h"
#include "render/StatusModel.h"
#include "render/Textures.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

using DeferredTexturesGl = EditorTest;

// Every level of a texture object as GL holds it, the largest first.
std::vector<uint8_t> allLevels(unsigned name)
{
    std::vector<uint8_t> bytes;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int level = 0;; ++level) {
        GLint side = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &side);
        if (side <= 0)
            break;
        const std::size_t at = bytes.size();
        bytes.resize(at + std::size_t(side) * std::size_t(side) * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data() + at);
    }
    return bytes;
}

int levelZeroSide(unsigned name)
{
    GLint side = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side);
    return side;
}

// Hills with some cells that let the ground behind show through, which the placeholder's
// alpha must follow.
LandscapeBuilder seeThroughHills()
{
    LandscapeBuilder builder = hills(4);
    for (int k = 0; k < kCellsPerSide; ++k) {
        builder.block(0).cells[k].attributes |= kAlpha128Bit;
        builder.block(5).cells[kCellsPerSide * k].attributes |= kAlpha15Bit;
    }
    return builder;
}

// Every block's texture, all levels, as a full build makes them now.
std::vector<std::vector<uint8_t>> fullBuild(EditorState& editor)
{
    Landscape& landscape = editor.landscape;
    buildBlockTextures(landscape.file, landscape.geometry, landscape.tables, editor.renderCache.blockTextures, [] {});
    std::vector<std::vector<uint8_t>> textures;
    for (int b = 0; b < landscape.geometry.blockCount; ++b)
        textures.push_back(allLevels(editor.renderCache.blockTextures[b]));
    return textures;
}

}  // namespace

TEST_F(DeferredTexturesGl, ABlockWhoseTextureIsNotMadeYetShowsItsCellsSwatchColours)
{
    startOn(seeThroughHills());
    const RenderCache& cache = editor->renderCache;
    const int blocks = editor->landscape.geometry.blockCount;
    // Each material's colour, as the status line's chip shows it.
    std::array<Rgb8, 4> swatch{};
    for (int m = 0; m < 4; ++m)
        swatch[std::size_t(m)] = swatchColour(editor->landscape.file, cache.swatchIndexMap, m).value();

    for (int b = 0; b < blocks; ++b) {
        SCOPED_TRACE(b);
        const unsigned name = cache.blockTextures[b];
        ASSERT_TRUE(blockTextureDeferred(name));
        ASSERT_EQ(levelZeroSide(name), 16) << "a placeholder, one texel per cell";
        std::vector<uint8_t> texels(16 * 16 * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // The cells the texture is made from: the edge words as the block's own neighbours
        // give them, fading out where the map ends.
        BlockRecord record;
        textureCells(editor->landscape.file, editor->landscape.geometry, b,
                     editor->landscape.file.blockRecords[editor->landscape.geometry.blockInfo[b].recordNumber - 1],
                     record);
        bool seeThrough = false;
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                const int corners[4] = {17 * row + column, 17 * (row + 1) + column, 17 * row + column + 1,
                                        17 * (row + 1) + column + 1};
                int expected[4] = {0, 0, 0, 0};
                for (const int corner : corners) {
                    const uint16_t attributes = record.cells[corner].attributes;
                    const Rgb8 colour = swatch[attributes & kMaterialMask];
                    expected[0] += colour.r;
                    expected[1] += colour.g;
                    expected[2] += colour.b;
                    expected[3] += (attributes & kAlpha128Bit) ? 128 : (attributes & kAlpha15Bit) ? 15 : 255;
                }
                // The mean of the four corners, scaled by 255 / 256 as the synthesis scales them.
                const uint8_t* texel = texels.data() + 4 * (16 * row + column);
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(texel[c], expected[c] * 255 / (4 * 256)) << row << ", " << column << " channel " << c;
                seeThrough = seeThrough || texel[3] < kSolidAlpha;
            }
        }
        EXPECT_EQ(blockTextureSeesThrough(name), seeThrough) << "drawn blended where the ground behind shows";
    }

    // A frame that did not make the view's textures first (as any frame after the first, once
    // the camera turns) draws the blocks with their placeholders and makes nothing.
    const int waiting = deferredBlockTextureCount();
    editor->renderCache.texturesForNextFrame = false;
    const std::vector<unsigned char> frame = drawnFrame();
    ASSERT_EQ(deferredBlockTextureCount(), waiting) << "drawing makes nothing";
    long lit = 0;
    for (std::size_t p = 0; p < frame.size(); p += 4)
        lit += (frame[p] | frame[p + 1] | frame[p + 2]) != 0;
    EXPECT_GT(lit, long(frame.size() / 4 / 4)) << "the landscape shows";
}

TEST_F(DeferredTexturesGl, TheFirstFrameMakesTheTexturesItDrawsAndTheRestEndAsAFullBuildMakesThem)
{
    startOn(seeThroughHills());
    editor->camera.distance = -900.0f;
    centreViewOn(0, 0);
    const std::vector<int> inView = visibleBlocks(*editor);
    const int blocks = editor->landscape.geometry.blockCount;
    ASSERT_LT(int(inView.size()), blocks) << "the camera must leave some blocks out";
    ASSERT_FALSE(inView.empty());

    // Several threads for the deferred textures, one for the full build: the bytes do not
    // depend on the count.
    setWorkerThreads(3);
    runFrame(*editor);
    const unsigned* names = editor->renderCache.blockTextures;
    for (int b = 0; b < blocks; ++b) {
        const bool drawn = std::find(inView.begin(), inView.end(), b) != inView.end();
        EXPECT_EQ(blockTextureDeferred(names[b]), !drawn) << "block " << b;
    }
    finishDeferredWork();
    EXPECT_EQ(deferredBlockTextureCount(), 0);
    std::vector<std::vector<uint8_t>> deferred;
    std::vector<unsigned> deferredNames(names, names + blocks);
    for (int b = 0; b < blocks; ++b)
        deferred.push_back(allLevels(names[b]));

    setWorkerThreads(1);
    const std::vector<std::vector<uint8_t>> built = fullBuild(*editor);
    setWorkerThreads(0);
    for (int b = 0; b < blocks; ++b) {
        EXPECT_EQ(deferred[std::size_t(b)].size(), built[std::size_t(b)].size()) << "block " << b << ": every level";
        EXPECT_TRUE(deferred[std::size_t(b)] == built[std::size_t(b)]) << "block " << b;
        // Blocks share an object where a full build shares one.
        for (int other = 0; other < b; ++other)
            EXPECT_EQ(deferredNames[std::size_t(b)] == deferredNames[std::size_t(other)],
                      names[b] == names[other])
                << b << " and " << other;
    }
}

TEST_F(DeferredTexturesGl, AStrokeOnABlockWhoseTextureWaitsKeepsItsRealTexelsForTheUndo)
{
    // A texture read back while it waits is made first: the history never keeps a placeholder.
    startOn(seeThroughHills());
    const std::vector<std::vector<uint8_t>> built = fullBuild(*editor);
    unload(*editor);
    EditorTest::SetUp();
    startOn(seeThroughHills());
    editor->camera.distance = -900.0f;
    centreViewOn(1, 1);
    const int block = blockAt(1, 1);
    editor->renderCache.texturesForNextFrame = false;  // nothing made before the stroke
    editor->cursorSource = [] { return CursorPoint{kWidth / 2, kHeight / 2}; };
    editor->tools.tool = Tool::Paint;
    editor->tools.material = 3;
    ASSERT_TRUE(blockTextureDeferred(editor->renderCache.blockTextures[block]));
    stroke(2);
    ASSERT_TRUE(editor->history.canUndo());
    EXPECT_FALSE(blockTextureDeferred(editor->renderCache.blockTextures[block])) << "the stroke sent its texels";

    ASSERT_TRUE(undoStroke(*editor));
    finishDeferredWork();
    for (int b = 0; b < editor->landscape.geometry.blockCount; ++b)
        EXPECT_TRUE(allLevels(editor->renderCache.blockTextures[b]) == built[std::size_t(b)]) << "block " << b;
}

TEST_F(DeferredTexturesGl, ALoadWhileTexturesWaitLeavesNoneOfTheOldMap)
{
    startOn(seeThroughHills());
    ASSERT_GT(deferredBlockTextureCount(), 0);
    TempDir files;
    const std::string other = files.file("other.lnd");
    ASSERT_TRUE(threeByThree().writeTo(other));
    std::string error;
    ASSERT_TRUE(loadAnother(*editor, other, error)) << error;

    const int blocks = editor->landscape.geometry.blockCount;
    ASSERT_EQ(blocks, 9);
    const unsigned* names = editor->renderCache.blockTextures;
    const std::set<unsigned> distinct(names, names + blocks);
    EXPECT_EQ(deferredBlockTextureCount(), int(distinct.size())) << "only the new map's textures wait";
    EXPECT_TRUE(editor->renderCache.texturesForNextFrame) << "its first frame makes those it draws";
    runFrame(*editor);
    finishDeferredWork();
    std::vector<std::vector<uint8_t>> deferred;
    for (int b = 0; b < blocks; ++b)
        deferred.push_back(allLevels(names[b]));
    const std::vector<std::vector<uint8_t>> built = fullBuild(*editor);
    for (int b = 0; b < blocks; ++b)
        EXPECT_TRUE(deferred[std::size_t(b)] == built[std::size_t(b)]) << "block " << b;
}
