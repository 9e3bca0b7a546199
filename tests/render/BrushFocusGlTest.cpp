#include "app/EditorState.h"
#include "landscape/Neighbours.h"
#include "landscape/Normals.h"
#include "render/BrushFocus.h"
#include "render/TerrainLists.h"
#include "support/GlTest.h"
#include "support/LandscapeFixtures.h"
#include "tools/FeedbackCapture.h"

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Looking straight down on x in [-600, 50] and z in [-300, 50].
void topView()
{
    lookStraightDown(-600, 50, -50, 300);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// A triangle facing up whose first corner is at `first`.
void setTriangle(BlockGeometry& g, int block, int t, const Vec3& first)
{
    g.vertexPositions[block][3 * t] = first;
    g.vertexPositions[block][3 * t + 1] = {first.x, first.y, first.z - 17};
    g.vertexPositions[block][3 * t + 2] = {first.x - 17, first.y, first.z};
    g.blockTriangles[block][t] = {3 * t, 3 * t + 1, 3 * t + 2, 0};
}

std::vector<FeedbackPrimitive> ofKind(const std::vector<FeedbackPrimitive>& all, GLenum kind)
{
    std::vector<FeedbackPrimitive> out;
    for (const FeedbackPrimitive& p : all)
        if (p.kind == kind)
            out.push_back(p);
    return out;
}

class BrushFocusGlTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        state = std::make_unique<EditorState>();
        buildLookupTables(state->landscape.tables);
        state->pick.hitCount = 1;
        state->pick.hitBlocks[0] = 0;
        state->pick.hitTriangles[0] = 0;
    }

    std::unique_ptr<EditorState> state;
};

// The fade uses each triangle's first corner: at the centre the filled triangle is clear
// and its wireframe brightest; a corner exactly 250 away is opaque and has no wireframe.
TEST_F(BrushFocusGlTest, FadeByTheDistanceOfTheFirstCorner)
{
    BlockGeometry& g = state->landscape.geometry;
    g.blockCount = 1;
    g.trianglesPerBlock = 4;
    setTriangle(g, 0, 0, {0, 0, 0});          // the centre, d = 0
    setTriangle(g, 0, 1, {-250, 0, 0});       // d = 250 exactly
    setTriangle(g, 0, 2, {-249.5f, 0, 0});    // d = 249.5: fade index 249
    setTriangle(g, 0, 3, {0, 0, -120});       // d = 120

    topView();
    const auto drawn = captureFeedback([&] { drawBrushFocus(state->renderCache, state->landscape, state->pick); });
    EXPECT_TRUE(state->renderCache.terrainDrawnThisFrame);

    const auto filled = ofKind(drawn, GL_POLYGON_TOKEN);
    const float filledAlpha[] = {0.0f, 1.0f, 0.996f, 0.48f};
    ASSERT_EQ(filled.size(), 4u);
    for (int t = 0; t < 4; ++t)
        for (const FeedbackVertex& v : filled[t].vertices)
            EXPECT_NEAR(v.a, filledAlpha[t], 1e-4f) << "triangle " << t;

    // Three edges for each of triangles 0, 2 and 3; none for triangle 1.
    const auto lines = ofKind(drawn, GL_LINE_TOKEN);
    const float lineAlpha[] = {0.996f, 0.0f, 0.516f};
    ASSERT_EQ(lines.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const FeedbackVertex& v = lines[i].vertices[0];
        EXPECT_NEAR(v.a, lineAlpha[i / 3], 1e-4f) << "edge " << i;
        EXPECT_NEAR(v.r, 0.4f, 1e-4f);
    }
}

// Block 0 at the map's edge has only ring slots 3 and 5 (blocks 1 and 2); blocks 3 and 4
// lie outside the focus set and are drawn from their lists, which mark themselves.
TEST_F(BrushFocusGlTest, EdgeBlockDrawsExistingNeighboursAndListsOfTheRest)
{
    BlockGeometry& g = state->landscape.geometry;
    g.blockCount = 5;
    g.trianglesPerBlock = 1;
    for (int b = 0; b < 5; ++b)
        setTriangle(g, b, 0, {-40.0f * b, 0, 0});
    g.blockInfo[0].neighbours[3] = 1;
    g.blockInfo[0].neighbours[5] = 2;
    state->renderCache.terrainListBase = glGenLists(5);
    for (int b = 0; b < 5; ++b) {
        glNewList(state->renderCache.terrainListBase + b, GL_COMPILE);
        glPassThrough(static_cast<float>(b));
        glEndList();
    }

    topView();
    const auto drawn = captureFeedback([&] { drawBrushFocus(state->renderCache, state->landscape, state->pick); });
    glDeleteLists(state->renderCache.terrainListBase, 5);

    EXPECT_EQ(ofKind(drawn, GL_POLYGON_TOKEN).size(), 3u);
    const auto marks = ofKind(drawn, GL_PASS_THROUGH_TOKEN);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].vertices[0].x, 3.0f);
    EXPECT_EQ(marks[1].vertices[0].x, 4.0f);
}

// Away from the centre (everything opaque) the filled pass lights exactly like the block's
// terrain list, with face normals in flat shading and vertex normals in smooth shading.
TEST_F(BrushFocusGlTest, OpaquePartLitLikeTheTerrainList)
{
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}, {1, 0, 0}});
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < kCellsPerBlock; ++k)
            builder.block(b).cells[k].height = static_cast<uint16_t>((k * 13 + 40 * b) % 61);
    loadOrFail(state->landscape.file, builder);
    BlockGeometry& g = state->landscape.geometry;
    buildBlocks(state->landscape.file, g);
    linkNeighbours(g);
    computeNormals(g);
    ASSERT_EQ(g.blockInfo[0].neighbours[3], 1);

    glEnable(GL_LIGHT0);
    const GLfloat light[] = {-1.0f, 1.0f, -0.5f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);

    std::vector<FeedbackPrimitive> flat;
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "flat");
        state->renderCache.smoothShading = smooth;
        buildTerrainLists(g, state->renderCache.blockTextures, smooth, state->renderCache.terrainListBase);

        topView();
        const auto focus = ofKind(captureFeedback([&] { drawBrushFocus(state->renderCache, state->landscape, state->pick); }), GL_POLYGON_TOKEN);
        topView();
        glEnable(GL_LIGHTING);
        const GLfloat diffuse[] = {0.6f, 0.6f, 0.6f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        const auto list = captureFeedback([&] { glCallList(state->renderCache.terrainListBase + 1); });
        glDisable(GL_LIGHTING);
        glDeleteLists(state->renderCache.terrainListBase, g.blockCount);

        // Block 1's triangles follow block 0's in the focus pass; all lie beyond the fade.
        ASSERT_EQ(focus.size(), 2u * kTrianglesPerBlock);
        ASSERT_EQ(list.size(), std::size_t(kTrianglesPerBlock));
        for (int t = 0; t < kTrianglesPerBlock; ++t) {
            const FeedbackPrimitive& a = focus[kTrianglesPerBlock + t];
            const FeedbackPrimitive& b = list[t];
            ASSERT_EQ(a.vertices.size(), b.vertices.size());
            for (std::size_t k = 0; k < a.vertices.size(); ++k) {
                EXPECT_NEAR(a.vertices[k].r, b.vertices[k].r, 1e-5f) << "triangle " << t;
                EXPECT_NEAR(a.vertices[k].a, 1.0f, 1e-5f) << "triangle " << t;
                EXPECT_EQ(a.vertices[k].x, b.vertices[k].x) << "triangle " << t;
            }
        }
        if (!smooth) {
            flat = list;
        } else {
            bool differs = false;
            for (int t = 0; t < kTrianglesPerBlock; ++t)
                differs = differs || std::fabs(flat[t].vertices[0].r - list[t].vertices[0].r) > 1e-3f;
            EXPECT_TRUE(differs) << "flat and smooth shading should light the slope differently";
        }
    }
    glDisable(GL_LIGHT0);
}

}  // namespace
