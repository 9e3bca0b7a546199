#include "FeedbackCapture.h"
#include "ToolsFixture.h"
#include "render/TerrainLists.h"
#include "render/Textures.h"
#include "support/GlTest.h"
#include "tools/HeightBrush.h"
#include "tools/TexturePaint.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

// Two blocks side by side (map (0, 0) and (1, 0)) on uneven ground, two materials whose
// bands blend two patterned source images by height, cells alternating between them, and a
// band offset map: every texel of a block texture depends on heights and materials.
LandscapeBuilder texturedLandscape()
{
    LandscapeBuilder builder(2, 2, 2);
    builder.setMapEntry(0, 0, 1);
    builder.setMapEntry(1, 0, 2);
    for (int b = 0; b < 2; ++b) {
        for (int k = 0; k < kCellsPerBlock; ++k) {
            builder.block(b).cells[k].height = static_cast<uint16_t>(100 + (7 * k + 3 * b) % 23);
            builder.block(b).cells[k].attributes = static_cast<uint16_t>(k % 3 == 0 ? 1 : 0);
        }
    }
    for (int t = 0; t < kTextureSide * kTextureSide; ++t) {
        builder.texture(0).texels[t] = static_cast<uint16_t>((t * 37) & 0x7FFF);
        builder.texture(1).texels[t] = static_cast<uint16_t>((t * 91 + 5000) & 0x7FFF);
        builder.trailingMapA()[t] = static_cast<uint8_t>(t % 16);
    }
    for (int n = 0; n < kBandCount; ++n) {
        builder.material(0).bands[n] = {0, 1, n};
        builder.material(1).bands[n] = {1, 1, 255 - n};
    }
    return builder;
}

const float kRingProfile[10] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};

// Triangle 464 is the lower half of square (14, 8); its first vertex is cell (15, 8).
constexpr int kPickedTriangle = 464;

class BrushGlTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        prepare(texturedLandscape());
    }

    // The editor on `builder`'s landscape with its textures and lists, the ring profile and a
    // pick of triangle kPickedTriangle of block 0.
    void prepare(const LandscapeBuilder& builder)
    {
        TearDown();
        state = loadEditor(builder);
        ASSERT_TRUE(state);
        EditorState& s = *state;
        s.glReady = true;
        buildBlockTextures(s, s.geometry, s.tables, s.blockTextures, [] {});
        buildTerrainLists(s.geometry, s.blockTextures, s.smoothShading, s.terrainListBase);
        buildHighlightLists(s.geometry, s, s.currentTexture, s.highlightListBase);
        for (int k = 0; k < 10; ++k) {
            s.tables.currentProfile[k] = kRingProfile[k];
            s.tables.profileColours[k] = {0.1f * k, 1.0f - 0.1f * k, 0.5f};
        }
        s.brushRadius = 53.0f;
        s.brushStrength = 10.0f;
        s.pick.hitCount = 1;
        s.pick.hitBlocks[0] = 0;
        s.pick.hitTriangles[0] = kPickedTriangle;
        s.pick.pickU = 0.0f;
        s.pick.pickV = 0.0f;
    }

    void TearDown() override
    {
        if (!state)
            return;
        glDeleteLists(state->terrainListBase, state->geometry.blockCount);
        glDeleteLists(state->highlightListBase, state->geometry.blockCount);
        glDeleteTextures(state->geometry.blockCount, state->blockTextures);
        state.reset();
    }

    // The texture a terrain list binds.
    static unsigned textureBoundBy(unsigned list)
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glCallList(list);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return unsigned(bound);
    }

    static std::vector<uint8_t> readTexture(unsigned texture)
    {
        std::vector<uint8_t> texels(kTextureSide * kTextureSide * 4);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    // The texture a full build makes now, in a texture of its own.
    std::vector<uint8_t> fullBuildTexture(int block)
    {
        unsigned fresh[kMaxBlocks] = {};
        buildBlockTextures(*state, state->geometry, state->tables, fresh, [] {});
        std::vector<uint8_t> texels = readTexture(fresh[block]);
        glDeleteTextures(state->geometry.blockCount, fresh);
        return texels;
    }

    // Looking straight down on the two blocks; window z follows the height.
    static void topView()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-600, 50, -50, 600, -3000, 3000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
    }

    std::vector<FeedbackPrimitive> listFeedback(unsigned list)
    {
        topView();
        return captureFeedback([&] { glCallList(list); });
    }

    // The block's current triangles sent directly, for comparison with its list.
    std::vector<FeedbackPrimitive> geometryFeedback(int block)
    {
        topView();
        return captureFeedback([&] {
            glBegin(GL_TRIANGLES);
            for (int t = 0; t < state->geometry.trianglesPerBlock; ++t) {
                const BlockTriangle& tri = state->geometry.blockTriangles[block][t];
                for (const int v : {tri.first, tri.second, tri.third}) {
                    const Vec3& p = state->geometry.vertexPositions[block][v];
                    glVertex3f(p.x, p.y, p.z);
                }
            }
            glEnd();
        });
    }

    static bool samePositions(const std::vector<FeedbackPrimitive>& a, const std::vector<FeedbackPrimitive>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].vertices.size() != b[i].vertices.size())
                return false;
            for (std::size_t k = 0; k < a[i].vertices.size(); ++k) {
                const FeedbackVertex& p = a[i].vertices[k];
                const FeedbackVertex& q = b[i].vertices[k];
                if (p.x != q.x || p.y != q.y || p.z != q.z)
                    return false;
            }
        }
        return true;
    }

    // A list or a direct draw, lit and seen from above: the colours follow the normals.
    static std::vector<FeedbackPrimitive> litFeedback(const std::function<void()>& draw)
    {
        topView();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        auto primitives = captureFeedback(draw);
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        return primitives;
    }

    static bool sameLit(const std::vector<FeedbackPrimitive>& a, const std::vector<FeedbackPrimitive>& b)
    {
        if (!samePositions(a, b))
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t k = 0; k < a[i].vertices.size(); ++k)
                if (a[i].vertices[k].r != b[i].vertices[k].r || a[i].vertices[k].g != b[i].vertices[k].g)
                    return false;
        return true;
    }

    std::unique_ptr<EditorState> state;
};

TEST_F(BrushGlTest, HeightStrokeRefreshesTextureListsBoxesAndNormals)
{
    EditorState& s = *state;
    const std::vector<uint8_t> textureBefore = readTexture(s.blockTextures[0]);
    const auto neighbourListBefore = listFeedback(s.terrainListBase + 1);
    const Vec3 normalBefore = s.geometry.vertexNormals[0][cellIndex(15, 6)];
    s.leftButtonDown = true;
    s.liveTextureUpdate = true;

    applyHeightBrush(s, 0, 0);

    // The picked block's texture was re-synthesised in place and matches a full build.
    const std::vector<uint8_t> textureAfter = readTexture(s.blockTextures[0]);
    EXPECT_TRUE(textureAfter != textureBefore);
    EXPECT_TRUE(textureAfter == fullBuildTexture(0));

    // Both blocks' lists are stale until the stroke ends; then they are recompiled under
    // their names and draw the new heights.
    EXPECT_TRUE(s.terrainStale[0]);
    EXPECT_TRUE(s.terrainStale[1]);
    s.refreshStaleTerrainLists();
    for (int block = 0; block < 2; ++block)
        EXPECT_TRUE(samePositions(listFeedback(s.terrainListBase + block), geometryFeedback(block)))
            << "block " << block;
    EXPECT_FALSE(samePositions(listFeedback(s.terrainListBase + 1), neighbourListBefore));

    // The box top follows the raised centre; the normals on the new slope tilt.
    float highest = 0;
    for (const Vec3& p : s.geometry.vertexPositions[0])
        highest = std::fmax(highest, p.y);
    EXPECT_EQ(s.geometry.blockBoxCorners[0][4].y, highest);
    const Vec3& normalAfter = s.geometry.vertexNormals[0][cellIndex(15, 6)];
    EXPECT_NE(normalAfter.z, normalBefore.z);
    EXPECT_NEAR(dot(normalAfter, normalAfter), 1.0f, 1e-5f);
    EXPECT_FALSE(s.terrainDrawnThisFrame);
}

// The normal refresh also moves the normals of a focus block the brush does not reach, whose
// list keeps what it had. A block left stale earlier in the stroke is compiled before that
// refresh, so its list too keeps the normals of its last change.
TEST_F(BrushGlTest, UnreachedStaleBlockKeepsTheNormalsOfItsLastChangeInItsList)
{
    EditorState& s = *state;
    s.leftButtonDown = true;
    applyHeightBrush(s, 0, 0);
    ASSERT_TRUE(s.terrainStale[1]);
    const auto lastChange = litFeedback([&] { s.drawTerrainBlock(1); });

    // Centred on a corner of square (0, 8), at the far side of block 0: only block 0 changes.
    s.pick.hitTriangles[0] = 2 * (16 * 0 + 8);
    s.brushRadius = 17.0f;
    applyHeightBrush(s, 0, 0);

    EXPECT_FALSE(s.terrainStale[1]);
    EXPECT_TRUE(s.terrainStale[0]);
    EXPECT_TRUE(sameLit(litFeedback([&] { glCallList(s.terrainListBase + 1); }), lastChange));
    EXPECT_FALSE(sameLit(litFeedback([&] { emitTerrainBlock(s.geometry, s.blockTextures, true, 1); }), lastChange))
        << "the refresh should have moved block 1's normals";
}

// The highlight is drawn in paint mode only, so a height stroke marks the lists of the blocks
// it changed instead of recompiling them; the recompile gives what a full build would.
TEST_F(BrushGlTest, HeightStrokeLeavesHighlightListsForThePaintModeFrame)
{
    EditorState& s = *state;
    const auto highlightBefore = listFeedback(s.highlightListBase + 1);
    s.leftButtonDown = true;

    applyHeightBrush(s, 0, 0);

    EXPECT_TRUE(s.highlightStale[0]);
    EXPECT_TRUE(s.highlightStale[1]);
    EXPECT_TRUE(samePositions(listFeedback(s.highlightListBase + 1), highlightBefore));

    topView();
    captureFeedback([&] {
        s.drawHighlightBlock(0);
        s.drawHighlightBlock(1);
    });

    EXPECT_FALSE(s.highlightStale[0]);
    EXPECT_FALSE(s.highlightStale[1]);
    unsigned fresh = 0;
    buildHighlightLists(s.geometry, s, s.currentTexture, fresh);
    for (int block = 0; block < 2; ++block)
        EXPECT_TRUE(samePositions(listFeedback(s.highlightListBase + block), listFeedback(fresh + block)))
            << "block " << block;
    EXPECT_FALSE(samePositions(listFeedback(s.highlightListBase + 1), highlightBefore));
    glDeleteLists(fresh, s.geometry.blockCount);
}

// With the button up the footprint is drawn in the ring colours and nothing else changes;
// with the overlay on the focus view draws the terrain.
TEST_F(BrushGlTest, ButtonUpDrawsTheFootprintOnly)
{
    EditorState& s = *state;
    s.liveTextureUpdate = true;
    s.brushOverlay = true;
    const std::vector<uint8_t> texture = readTexture(s.blockTextures[0]);
    const auto list0 = listFeedback(s.terrainListBase);
    const auto list1 = listFeedback(s.terrainListBase + 1);
    const Vec3 box = s.geometry.blockBoxCorners[0][4];
    const Vec3 normal = s.geometry.vertexNormals[0][cellIndex(15, 6)];

    topView();
    const auto drawn = captureFeedback([&] { applyHeightBrush(s, 0, 0); });

    EXPECT_TRUE(s.terrainDrawnThisFrame);
    EXPECT_TRUE(readTexture(s.blockTextures[0]) == texture);
    EXPECT_TRUE(samePositions(listFeedback(s.terrainListBase), list0));
    EXPECT_TRUE(samePositions(listFeedback(s.terrainListBase + 1), list1));
    EXPECT_EQ(s.geometry.blockBoxCorners[0][4].y, box.y);
    EXPECT_EQ(s.geometry.vertexNormals[0][cellIndex(15, 6)].z, normal.z);

    // The centre point (ring 0) and the points of the outer rings carry their ring colours.
    int points = 0;
    bool centreColour = false;
    for (const FeedbackPrimitive& p : drawn) {
        if (p.kind != GL_POINT_TOKEN)
            continue;
        ++points;
        bool ringColour = false;
        for (const Rgb& c : s.tables.profileColours)
            ringColour = ringColour || (std::fabs(p.vertices[0].r - c.r) < 1e-3f && std::fabs(p.vertices[0].g - c.g) < 1e-3f);
        EXPECT_TRUE(ringColour);
        centreColour = centreColour || std::fabs(p.vertices[0].g - 1.0f) < 1e-3f;
    }
    EXPECT_GT(points, 30);
    EXPECT_TRUE(centreColour);
}

TEST_F(BrushGlTest, PaintStrokeRefreshesTextureAndHighlightLists)
{
    EditorState& s = *state;
    s.currentTexture = 1;
    buildHighlightLists(s.geometry, s, s.currentTexture, s.highlightListBase);
    auto greenCorners = [&](int block) {
        int green = 0;
        for (const FeedbackPrimitive& p : listFeedback(s.highlightListBase + block))
            for (const FeedbackVertex& v : p.vertices)
                green += (v.g > 0.5f && std::fabs(v.a - 0.2f) < 0.01f) ? 1 : 0;
        return green;
    };
    const int greenBefore = greenCorners(1);
    const std::vector<uint8_t> textureBefore = readTexture(s.blockTextures[0]);
    s.leftButtonDown = true;
    s.liveTextureUpdate = true;
    s.paintMode = true;

    applyTextureBrush(s, 0, 0);

    const std::vector<uint8_t> textureAfter = readTexture(s.blockTextures[0]);
    EXPECT_TRUE(textureAfter != textureBefore);
    EXPECT_TRUE(textureAfter == fullBuildTexture(0));
    // The neighbour's painted cells now show in its highlight list.
    EXPECT_GT(greenCorners(1), greenBefore);
}

// With both map squares naming one record the two blocks share one texture object. A live
// refresh by either brush gives the edited block an object of its own, which its list binds
// (at once for paint, once the stroke's stale lists are compiled for height), while the twin
// keeps the shared one and its texels.
TEST_F(BrushGlTest, LiveRefreshGivesABlockSharingItsTextureAnObjectOfItsOwn)
{
    for (const bool paint : {true, false}) {
        SCOPED_TRACE(paint ? "paint brush" : "height brush");
        LandscapeBuilder builder = texturedLandscape();
        builder.setMapEntry(1, 0, 1);
        prepare(builder);
        EditorState& s = *state;
        const unsigned shared = s.blockTextures[0];
        ASSERT_EQ(s.blockTextures[1], shared);
        const std::vector<uint8_t> twinTexels = readTexture(shared);
        s.leftButtonDown = true;
        s.liveTextureUpdate = true;
        if (paint) {
            s.currentTexture = 1;
            s.paintMode = true;
            applyTextureBrush(s, 0, 0);
        } else {
            applyHeightBrush(s, 0, 0);
            s.leftButtonDown = false;
            s.refreshStaleTerrainLists();
        }

        EXPECT_NE(s.blockTextures[0], shared);
        EXPECT_EQ(s.blockTextures[1], shared);
        EXPECT_EQ(textureBoundBy(s.terrainListBase), s.blockTextures[0]);
        EXPECT_EQ(textureBoundBy(s.terrainListBase + 1), shared);
        EXPECT_TRUE(readTexture(s.blockTextures[0]) == fullBuildTexture(0));
        EXPECT_TRUE(readTexture(shared) == twinTexels) << "the twin keeps its texels until the next full build";
    }
}

}  // namespace
