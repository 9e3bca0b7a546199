#include "FeedbackCapture.h"
#include "app/EditorState.h"
#include "ToolsFixture.h"
#include "render/BrushFocus.h"
#include "render/Overlay.h"
#include "render/TerrainLists.h"
#include "render/Textures.h"
#include "support/GlTest.h"
#include "tools/HeightTool.h"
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
        state = std::make_unique<EditorState>();
        ASSERT_TRUE(loadInto(state->landscape, builder));
        EditorState& s = *state;
        s.renderCache.window.glReady = true;
        buildBlockTextures(s.landscape.file, s.landscape.geometry, s.landscape.tables, s.renderCache.blockTextures, [] {});
        buildTerrainLists(s.landscape.geometry, s.renderCache.blockTextures, s.renderCache.smoothShading, s.renderCache.terrainListBase);
        buildHighlightLists(s.landscape.geometry, s.landscape.file, s.tools.material, s.renderCache.highlightListBase);
        for (int k = 0; k < 10; ++k) {
            s.tools.profile.samples[k] = kRingProfile[k];
            s.landscape.tables.profileColours[k] = {0.1f * k, 1.0f - 0.1f * k, 0.5f};
        }
        s.tools.radius = 53.0f;
        s.tools.strength = 10.0f;
        s.pick.hitCount = 1;
        s.pick.hitBlocks[0] = 0;
        s.pick.hitTriangles[0] = kPickedTriangle;
        s.pick.pickU = 0.0f;
        s.pick.pickV = 0.0f;
    }

    // One tool frame as the frame driver runs it at the pick: the tool, the render cache
    // following what it changed, then the focus view and the footprint.
    void brushFrame()
    {
        EditorState& s = *state;
        BrushFrame frame;
        frame.apply = s.pointer.leftButton;
        s.lastEdit.clear();
        if (s.tools.painting())
            applyTextureBrush(s.landscape, s.tools, s.pick, frame, nullptr, s.lastEdit);
        else
            applyHeightTool(s.landscape, s.tools, s.pick, frame, nullptr, s.lastEdit);
        s.renderCache.followEdit(s.landscape, s.tools.material, s.lastEdit);
        if (!s.tools.painting() && s.renderCache.brushOverlay)
            drawBrushFocus(s.renderCache, s.landscape, s.pick);
        drawOverlayPass(s.landscape.geometry, s.landscape.tables, s.lastEdit, false);
    }

    void TearDown() override
    {
        if (!state)
            return;
        glDeleteLists(state->renderCache.terrainListBase, state->landscape.geometry.blockCount);
        glDeleteLists(state->renderCache.highlightListBase, state->landscape.geometry.blockCount);
        glDeleteTextures(state->landscape.geometry.blockCount, state->renderCache.blockTextures);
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
        buildBlockTextures(state->landscape.file, state->landscape.geometry, state->landscape.tables, fresh, [] {});
        std::vector<uint8_t> texels = readTexture(fresh[block]);
        glDeleteTextures(state->landscape.geometry.blockCount, fresh);
        return texels;
    }

    // Looking straight down on the two blocks; window z follows the height.
    static void topView()
    {
        lookStraightDown(-600, 50, -50, 600);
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
            for (int t = 0; t < state->landscape.geometry.trianglesPerBlock; ++t) {
                const BlockTriangle& tri = state->landscape.geometry.blockTriangles[block][t];
                for (const int v : {tri.first, tri.second, tri.third}) {
                    const Vec3& p = state->landscape.geometry.vertexPositions[block][v];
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
    const std::vector<uint8_t> textureBefore = readTexture(s.renderCache.blockTextures[0]);
    const auto neighbourListBefore = listFeedback(s.renderCache.terrainListBase + 1);
    const Vec3 normalBefore = s.landscape.geometry.vertexNormals[0][cellIndex(15, 6)];
    s.pointer.leftButton = true;
    s.renderCache.liveTextureUpdate = true;

    brushFrame();

    // The picked block's texture was re-synthesised in place and matches a full build.
    const std::vector<uint8_t> textureAfter = readTexture(s.renderCache.blockTextures[0]);
    EXPECT_TRUE(textureAfter != textureBefore);
    EXPECT_TRUE(textureAfter == fullBuildTexture(0));

    // Both blocks' lists are stale until the stroke ends; then they are recompiled under
    // their names and draw the new heights.
    EXPECT_TRUE(s.renderCache.terrainStale[0]);
    EXPECT_TRUE(s.renderCache.terrainStale[1]);
    s.renderCache.refreshStaleTerrainLists(s.landscape.geometry);
    for (int block = 0; block < 2; ++block)
        EXPECT_TRUE(samePositions(listFeedback(s.renderCache.terrainListBase + block), geometryFeedback(block)))
            << "block " << block;
    EXPECT_FALSE(samePositions(listFeedback(s.renderCache.terrainListBase + 1), neighbourListBefore));

    // The box top follows the raised centre; the normals on the new slope tilt.
    float highest = 0;
    for (const Vec3& p : s.landscape.geometry.vertexPositions[0])
        highest = std::fmax(highest, p.y);
    EXPECT_EQ(s.landscape.geometry.blockBoxCorners[0][4].y, highest);
    const Vec3& normalAfter = s.landscape.geometry.vertexNormals[0][cellIndex(15, 6)];
    EXPECT_NE(normalAfter.z, normalBefore.z);
    EXPECT_NEAR(dot(normalAfter, normalAfter), 1.0f, 1e-5f);
    EXPECT_FALSE(s.renderCache.terrainDrawnThisFrame);
}

// The normal refresh also moves the normals of a focus block the brush does not reach: its
// edge shades with the strip of the block beside it, which the brush changed. A block left
// stale earlier in the stroke stays stale, so frames draw it with the normals it has now, and
// the list compiled when the stroke ends draws exactly that.
TEST_F(BrushGlTest, UnreachedStaleBlockDrawsItsRefreshedNormals)
{
    EditorState& s = *state;
    s.pointer.leftButton = true;
    brushFrame();
    ASSERT_TRUE(s.renderCache.terrainStale[1]);
    const auto lastChange = litFeedback([&] { s.renderCache.drawTerrainBlock(s.landscape.geometry, 1); });

    // Radius 17 at cell (15, 8) of block 0, one cell from block 1: only that vertex changes.
    s.tools.radius = 17.0f;
    brushFrame();

    EXPECT_TRUE(s.renderCache.terrainStale[1]);
    EXPECT_TRUE(s.renderCache.terrainStale[0]);
    const auto direct = litFeedback([&] { s.renderCache.drawTerrainBlock(s.landscape.geometry, 1); });
    EXPECT_FALSE(sameLit(direct, lastChange)) << "the refresh should have moved block 1's normals";
    s.renderCache.refreshStaleTerrainLists(s.landscape.geometry);
    EXPECT_TRUE(sameLit(litFeedback([&] { glCallList(s.renderCache.terrainListBase + 1); }), direct));
}

// The highlight is drawn in paint mode only, so a height stroke marks the lists of the blocks
// it changed instead of recompiling them; the recompile gives what a full build would.
TEST_F(BrushGlTest, HeightStrokeLeavesHighlightListsForThePaintModeFrame)
{
    EditorState& s = *state;
    const auto highlightBefore = listFeedback(s.renderCache.highlightListBase + 1);
    s.pointer.leftButton = true;

    brushFrame();

    EXPECT_TRUE(s.renderCache.highlightStale[0]);
    EXPECT_TRUE(s.renderCache.highlightStale[1]);
    EXPECT_TRUE(samePositions(listFeedback(s.renderCache.highlightListBase + 1), highlightBefore));

    topView();
    captureFeedback([&] {
        s.renderCache.drawHighlightBlock(s.landscape.geometry, s.landscape.file, s.tools.material, 0);
        s.renderCache.drawHighlightBlock(s.landscape.geometry, s.landscape.file, s.tools.material, 1);
    });

    EXPECT_FALSE(s.renderCache.highlightStale[0]);
    EXPECT_FALSE(s.renderCache.highlightStale[1]);
    unsigned fresh = 0;
    buildHighlightLists(s.landscape.geometry, s.landscape.file, s.tools.material, fresh);
    for (int block = 0; block < 2; ++block)
        EXPECT_TRUE(samePositions(listFeedback(s.renderCache.highlightListBase + block), listFeedback(fresh + block)))
            << "block " << block;
    EXPECT_FALSE(samePositions(listFeedback(s.renderCache.highlightListBase + 1), highlightBefore));
    glDeleteLists(fresh, s.landscape.geometry.blockCount);
}

// With the button up the footprint is drawn in the ring colours and nothing else changes;
// with the overlay on the focus view draws the terrain.
TEST_F(BrushGlTest, ButtonUpDrawsTheFootprintOnly)
{
    EditorState& s = *state;
    s.renderCache.liveTextureUpdate = true;
    s.renderCache.brushOverlay = true;
    const std::vector<uint8_t> texture = readTexture(s.renderCache.blockTextures[0]);
    const auto list0 = listFeedback(s.renderCache.terrainListBase);
    const auto list1 = listFeedback(s.renderCache.terrainListBase + 1);
    const Vec3 box = s.landscape.geometry.blockBoxCorners[0][4];
    const Vec3 normal = s.landscape.geometry.vertexNormals[0][cellIndex(15, 6)];

    topView();
    const auto drawn = captureFeedback([&] { brushFrame(); });

    EXPECT_TRUE(s.renderCache.terrainDrawnThisFrame);
    EXPECT_TRUE(readTexture(s.renderCache.blockTextures[0]) == texture);
    EXPECT_TRUE(samePositions(listFeedback(s.renderCache.terrainListBase), list0));
    EXPECT_TRUE(samePositions(listFeedback(s.renderCache.terrainListBase + 1), list1));
    EXPECT_EQ(s.landscape.geometry.blockBoxCorners[0][4].y, box.y);
    EXPECT_EQ(s.landscape.geometry.vertexNormals[0][cellIndex(15, 6)].z, normal.z);

    // The centre point (ring 0) and the points of the outer rings carry their ring colours.
    int points = 0;
    bool centreColour = false;
    for (const FeedbackPrimitive& p : drawn) {
        if (p.kind != GL_POINT_TOKEN)
            continue;
        ++points;
        bool ringColour = false;
        for (const Rgb& c : s.landscape.tables.profileColours)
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
    s.tools.material = 1;
    buildHighlightLists(s.landscape.geometry, s.landscape.file, s.tools.material, s.renderCache.highlightListBase);
    auto greenCorners = [&](int block) {
        int green = 0;
        for (const FeedbackPrimitive& p : listFeedback(s.renderCache.highlightListBase + block))
            for (const FeedbackVertex& v : p.vertices)
                green += (v.g > 0.5f && std::fabs(v.a - 0.2f) < 0.01f) ? 1 : 0;
        return green;
    };
    const int greenBefore = greenCorners(1);
    const std::vector<uint8_t> textureBefore = readTexture(s.renderCache.blockTextures[0]);
    s.pointer.leftButton = true;
    s.renderCache.liveTextureUpdate = true;
    s.tools.tool = Tool::Paint;

    brushFrame();

    const std::vector<uint8_t> textureAfter = readTexture(s.renderCache.blockTextures[0]);
    EXPECT_TRUE(textureAfter != textureBefore);
    EXPECT_TRUE(textureAfter == fullBuildTexture(0));
    // The neighbour's painted cells now show in its highlight list.
    EXPECT_GT(greenCorners(1), greenBefore);
}

// With two map squares naming one record the two blocks share one texture object. A live
// refresh by either brush gives the edited block an object of its own, which its list binds
// (at once for paint, once the stroke's stale lists are compiled for height), while the twin
// keeps the shared one and its texels.
TEST_F(BrushGlTest, LiveRefreshGivesABlockSharingItsTextureAnObjectOfItsOwn)
{
    for (const bool paint : {true, false}) {
        SCOPED_TRACE(paint ? "paint brush" : "height brush");
        // Record 1 at (0, 0) and at (3, 0) instead of record 2 at (1, 0): two squares alike,
        // neither with a neighbour.
        LandscapeBuilder builder = texturedLandscape();
        builder.setMapEntry(1, 0, 0);
        builder.setMapEntry(3, 0, 1);
        prepare(builder);
        EditorState& s = *state;
        const unsigned shared = s.renderCache.blockTextures[0];
        ASSERT_EQ(s.renderCache.blockTextures[1], shared);
        const std::vector<uint8_t> twinTexels = readTexture(shared);
        s.pointer.leftButton = true;
        s.renderCache.liveTextureUpdate = true;
        if (paint) {
            s.tools.material = 1;
            s.tools.tool = Tool::Paint;
            brushFrame();
        } else {
            brushFrame();
            s.pointer.leftButton = false;
            s.renderCache.refreshStaleTerrainLists(s.landscape.geometry);
        }

        EXPECT_NE(s.renderCache.blockTextures[0], shared);
        EXPECT_EQ(s.renderCache.blockTextures[1], shared);
        EXPECT_EQ(textureBoundBy(s.renderCache.terrainListBase), s.renderCache.blockTextures[0]);
        EXPECT_EQ(textureBoundBy(s.renderCache.terrainListBase + 1), shared);
        EXPECT_TRUE(readTexture(s.renderCache.blockTextures[0]) == fullBuildTexture(0));
        EXPECT_TRUE(readTexture(shared) == twinTexels) << "the twin keeps its texels until the next full build";
    }
}

// A brush wider than a block shows a point at every few grid points only, so that the ground
// stays in sight; the usual brush shows every vertex it reaches. A 6 x 6 map, the brush at
// cell (8, 8) of square (3, 3).
TEST_F(BrushGlTest, AWideBrushShowsItsFootprintOnACoarserGrid)
{
    LandscapeBuilder builder(36, 1, 1);
    for (int r = 0; r < 36; ++r) {
        builder.setMapEntry(r % 6, r / 6, r + 1);
        builder.setBlockHeights(r, 100);
    }
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    const BlockGeometry& geometry = landscape->geometry;
    const PickResult pick = pickAtVertex(*landscape, blockAt(*landscape, 3, 3), cellIndex(8, 8));
    for (const float radius : {53.0f, kLargestBrushRadius}) {
        SCOPED_TRACE(radius);
        const EditResult result =
            runToolFrame(*landscape, brushSettings(Tool::RaiseLower, radius, 1.0f, 0), pick, BrushFrame{}, nullptr);
        const int step = footprintStep(result.footprint.count);
        int expected = 0;
        for (int k = 0; k < result.footprint.count; ++k) {
            const BlockInfo& info = geometry.blockInfo[result.footprint.blocks[k]];
            const int cell = result.footprint.cells[k];
            expected += (16 * info.mapColumn + cell % kCellsPerSide) % step == 0 &&
                        (16 * info.mapRow + cell / kCellsPerSide) % step == 0;
        }
        lookStraightDown(-1700, 50, -50, 1700);
        int points = 0;
        for (const FeedbackPrimitive& p :
             captureFeedback([&] { drawOverlayPass(geometry, landscape->tables, result, false); }))
            points += p.kind == GL_POINT_TOKEN;
        EXPECT_EQ(points, expected);
        if (radius == 53.0f) {
            EXPECT_EQ(points, result.footprint.count) << "every vertex shows";
        } else {
            EXPECT_GT(step, 1);
            EXPECT_LE(points, 2 * kMostFootprintPoints);
            EXPECT_GT(points, kMostFootprintPoints / 4) << "the brush still shows";
        }
    }
}

}  // namespace

// With a mask set, the footprint carries each vertex's mask weight and the overlay draws the
// vertices the mask leaves out in the masked-out colour, those whose change it fades between
// that and the ring colour, and the rest as before; painting, which writes where at least half
// the effect reaches, shows either colour.
class MaskedFootprintGl : public GlTest {};

TEST_F(MaskedFootprintGl, PointsTheMaskLeavesOutOrFadesAreDrawnDimmed)
{
    // Heights rise 15 a column, so a highest height of 200 with a soft edge of 40 keeps the
    // columns up to 6 whole, fades columns 7 to 9 and leaves the rest out; the cells of odd
    // index are material 1.
    LandscapeBuilder builder(1, 2, 1);
    builder.setMapEntry(0, 0, 1);
    for (int k = 0; k < kCellsPerBlock; ++k) {
        builder.block(0).cells[k].height = uint16_t(100 + 15 * (k % kCellsPerSide));
        builder.block(0).cells[k].attributes = uint16_t(k % 2);
    }
    const auto landscape = loadLandscape(builder);
    ASSERT_TRUE(landscape);
    for (Rgb& colour : landscape->tables.profileColours)
        colour = {1.0f, 0.6f, 0.0f};
    const PickResult pick = pickAtVertex(*landscape, 0, cellIndex(8, 8));
    lookStraightDown(-400, 50, -50, 400);

    struct Case {
        const char* name;
        Tool tool;
        ToolMask mask;
    };
    ToolMask byHeight;
    byHeight.ground.highestHeight = 200.0;
    byHeight.softEdge = 40.0;
    ToolMask byMaterial;
    byMaterial.notMaterial = 1;
    const Case cases[] = {{"raise, height with a soft edge", Tool::RaiseLower, byHeight},
                          {"paint, not on material 1", Tool::Paint, byMaterial}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrushFrame frame;
        frame.mask = c.mask;
        const EditResult result = runToolFrame(*landscape, brushSettings(c.tool, 80.0f, 1.0f, 3), pick, frame, nullptr);
        ASSERT_GT(result.footprint.count, 20);
        const std::vector<FeedbackPrimitive> points =
            captureFeedback([&] { drawOverlayPass(landscape->geometry, landscape->tables, result, false); });
        ASSERT_EQ(int(points.size()), result.footprint.count);
        const bool painting = c.tool == Tool::Paint;
        const Rgb tool = painting ? Rgb{1.0f, 1.0f, 1.0f} : Rgb{1.0f, 0.6f, 0.0f};
        int whole = 0, faded = 0, out = 0;
        for (int k = 0; k < result.footprint.count; ++k) {
            const int cell = result.footprint.cells[k];
            const float weight = result.footprint.weights[std::size_t(k)];
            const float height = result.footprint.positions[k].y;
            if (painting)
                EXPECT_EQ(weight, cell % 2 == 1 ? 0.0f : 1.0f) << "cell " << cell;
            else if (height <= 200.0f)
                EXPECT_EQ(weight, 1.0f) << "height " << height;
            else if (height >= 240.0f)
                EXPECT_EQ(weight, 0.0f) << "height " << height;
            else
                EXPECT_NEAR(weight, (240.0f - height) / 40.0f, 1e-5f) << "height " << height;
            const Rgb expected = weight >= 1.0f ? tool : weight <= 0.0f ? kMaskedOutColour : footprintColour(tool, weight, painting);
            const FeedbackVertex& drawn = points[std::size_t(k)].vertices.at(0);
            EXPECT_NEAR(drawn.r, expected.r, 1e-3f) << "cell " << cell << " weight " << weight;
            EXPECT_NEAR(drawn.g, expected.g, 1e-3f) << "cell " << cell << " weight " << weight;
            EXPECT_NEAR(drawn.b, expected.b, 1e-3f) << "cell " << cell << " weight " << weight;
            (weight >= 1.0f ? whole : weight <= 0.0f ? out : faded) += 1;
        }
        EXPECT_GT(whole, 0);
        EXPECT_GT(out, 0);
        EXPECT_EQ(faded > 0, !painting);
    }
    // A faded point lies between the two colours by its weight.
    const Rgb half = footprintColour({1.0f, 0.6f, 0.0f}, 0.5f, false);
    EXPECT_NEAR(half.r, 0.5f * (1.0f + kMaskedOutColour.r), 1e-6f);
    EXPECT_NEAR(half.b, 0.5f * kMaskedOutColour.b, 1e-6f);
}
