// The per-block display lists, read back in feedback mode: what each list draws, with
// which normals, colours and texture, and how builds and one-block rebuilds treat names.
#include "render/TerrainLists.h"
#include "support/GlTest.h"
#include "support/LandscapeFixtures.h"

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// One vertex read back from feedback in GL_3D_COLOR_TEXTURE mode, keeping the window position, the
// four colour values and only the s and t of the four texture coordinates GL sends.
struct Corner {
    float x, y, z;     // window coordinates
    float rgba[4];
    float st[2];
};
using Triangle = std::vector<Corner>;

// Everything `draw` draws, as polygons in window coordinates with colour and texture.
std::vector<Triangle> feedbackOf(const std::function<void()>& draw)
{
    // 2^21 floats is far more than one block needs: 512 triangles at 2 + 3 × 11 values each come
    // to 17,920.
    std::vector<GLfloat> buffer(1 << 21);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns how many values were written, or a negative count if the
    // buffer overflowed, which the check below reports.
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<Triangle> polygons;
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    // Only polygon tokens are expected, since culling is off and nothing else is drawn; any other
    // token (point, line, pass-through) stops the parse with a failure.
    for (GLint i = 0; i < used;) {
        const GLenum token = static_cast<GLenum>(buffer[i++]);
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        // The vertex count arrives as a float in the buffer, 3 for each terrain triangle.
        const int count = static_cast<int>(buffer[i++]);
        Triangle polygon;
        // Each vertex takes 11 values: x, y, z, then r, g, b, a, then s, t, r, q; the last two
        // texture values are skipped.
        for (int k = 0; k < count; ++k, i += 11)
            polygon.push_back({buffer[i], buffer[i + 1], buffer[i + 2],
                               {buffer[i + 3], buffer[i + 4], buffer[i + 5], buffer[i + 6]},
                               {buffer[i + 7], buffer[i + 8]}});
        polygons.push_back(polygon);
    }
    return polygons;
}

// Feedback of whatever a single display list draws.
std::vector<Triangle> feedbackOf(unsigned list)
{
    return feedbackOf([list] { glCallList(list); });
}

// Exact, order-sensitive comparison: the triangles and their corners must come in the same order,
// and every coordinate, colour and texture value must match with no tolerance.
bool sameCorners(const std::vector<Triangle>& a, const std::vector<Triangle>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t t = 0; t < a.size(); ++t) {
        if (a[t].size() != b[t].size())
            return false;
        for (std::size_t c = 0; c < a[t].size(); ++c) {
            const Corner& p = a[t][c];
            const Corner& q = b[t][c];
            if (p.x != q.x || p.y != q.y || p.z != q.z || p.st[0] != q.st[0] || p.st[1] != q.st[1])
                return false;
            for (int i = 0; i < 4; ++i)
                if (p.rgba[i] != q.rgba[i])
                    return false;
        }
    }
    return true;
}

class TerrainListsGl : public GlTest {
protected:
    void SetUp() override
    {
        // Under this view world x from -560 to 8 spans the window width and -z from -8 to 280
        // spans its height, so for example world x = -276 lands at the middle column.
        GlTest::SetUp();
        // Looking straight down on the first map squares: window x follows world x, window
        // y follows -z, and depth follows the height (0.5 - y / 6000).
        lookStraightDown(-560.0, 8.0, -8.0, 280.0);
        // Culling off lets every triangle reach feedback whatever its winding; lighting and
        // texturing off leave the colours as the lists send them, and smooth shading keeps
        // per-corner colours distinct.
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glShadeModel(GL_SMOOTH);
    }
    void TearDown() override
    {
        // SetUp turned culling off, so it is switched back on here for the tests that follow.
        glLoadIdentity();
        glEnable(GL_CULL_FACE);
    }

    // Two blocks side by side (map squares (0,0) and (1,0)) with uneven heights and
    // materials 0..3 spread over the cells.
    // Lighting on, one directional light from above, so that normals show in the colours.
    static void lightFromAbove()
    {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // A w of 0 makes this a directional light; its direction is transformed by the view matrix
        // current when it is set.
        const GLfloat light[] = {-100.0f, 100.0f, -100.0f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
    }

    void makeLandscape()
    {
        // Heights run from 40 to 129 (for cell 1 of block 1, 40 + (37 + 11) % 90 = 88), and the
        // low attribute bits give materials 0 to 3, shifted by one between the two blocks.
        LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}, {1, 0, 0}}, 4, 1);
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < kCellsPerBlock; ++k) {
                builder.block(r).cells[k].height = static_cast<uint16_t>(40 + (k * 37 + r * 11) % 90);
                builder.block(r).cells[k].attributes = static_cast<uint16_t>((k + r) % 4);
            }
        loadOrFail(file, builder);
        geometry = deriveAll(file);
        // Texture names the lists should bind, read back after a list is called.
        blockTextures[0] = 11;
        blockTextures[1] = 12;
    }

    // Checks that `corner` is the world point `world` lifted by `lift`, under the view above.
    static void expectAt(const Corner& corner, const Vec3& world, float lift, const char* what)
    {
        // Inverts the view: window x is the fraction of the 568-unit x span, window y of the
        // 288-unit -z span, and depth drops by 1/6000 per unit of height, so the 2-unit highlight
        // lift moves depth by about 0.00033.
        const double wx = (world.x + 560.0) / 568.0 * kWidth;
        const double wy = (-world.z + 8.0) / 288.0 * kHeight;
        const double wz = 0.5 - (world.y + lift) / 6000.0;
        EXPECT_NEAR(corner.x, wx, 0.01) << what;
        EXPECT_NEAR(corner.y, wy, 0.01) << what;
        EXPECT_NEAR(corner.z, wz, 1e-6) << what;
    }

    LandscapeFile file;
    std::unique_ptr<BlockGeometry> geometry;
    unsigned blockTextures[kMaxBlocks] = {};
};

}  // namespace

TEST_F(TerrainListsGl, EachBlockListDrawsItsTrianglesWithTextureCoordinatesAndItsTexture)
{
    makeLandscape();
    unsigned base = 0;
    buildTerrainLists(*geometry, blockTextures, true, base);
    ASSERT_NE(base, 0u);
    for (int b = 0; b < 2; ++b) {
        const std::vector<Triangle> triangles = feedbackOf(base + b);
        ASSERT_EQ(triangles.size(), 512u) << b;
        // Every 37th triangle is checked against the geometry's corners in the triangle's own
        // corner order, 14 triangles per block.
        for (int k = 0; k < 512; k += 37) {
            const BlockTriangle& t = geometry->blockTriangles[b][k];
            const int corners[3] = {t.first, t.second, t.third};
            ASSERT_EQ(triangles[k].size(), 3u);
            for (int c = 0; c < 3; ++c) {
                const int v = corners[c];
                expectAt(triangles[k][c], geometry->vertexPositions[b][v], 0.0f, "terrain corner");
                EXPECT_FLOAT_EQ(triangles[k][c].st[0], geometry->vertexTexCoords[b][v].u);
                EXPECT_FLOAT_EQ(triangles[k][c].st[1], geometry->vertexTexCoords[b][v].v);
            }
        }
        // Binding 0 first means the binding read afterwards can only have come from the list
        // itself.
        glBindTexture(GL_TEXTURE_2D, 0);
        glCallList(base + b);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<unsigned>(bound), blockTextures[b]);
    }
}

TEST_F(TerrainListsGl, FlatShadingLightsATriangleEvenlySmoothShadingDoesNot)
{
    makeLandscape();
    lightFromAbove();

    auto unevenTriangles = [&](bool smooth) {
        unsigned base = 0;
        buildTerrainLists(*geometry, blockTextures, smooth, base);
        int uneven = 0;
        // Only block 0's list is inspected; a triangle counts as uneven when any corner's red,
        // green or blue differs from its first corner's by more than 1e-4.
        for (const Triangle& t : feedbackOf(base)) {
            bool differs = false;
            for (int c = 1; c < 3; ++c)
                for (int i = 0; i < 3; ++i)
                    differs = differs || std::fabs(t[c].rgba[i] - t[0].rgba[i]) > 1e-4f;
            uneven += differs;
        }
        // Both blocks' lists are freed so each shading gets a fresh build.
        glDeleteLists(base, geometry->blockCount);
        return uneven;
    };
    EXPECT_EQ(unevenTriangles(false), 0);
    EXPECT_GT(unevenTriangles(true), 100);  // some saturate to white either way
    glDisable(GL_LIGHTING);
}

// A block's array draw, in its list and sent directly, gives what the per-corner calls give,
// lit, in both shadings: the same corners, colours, texture coordinates and pixels.
TEST_F(TerrainListsGl, ArrayDrawSendsWhatPerCornerCallsSend)
{
    makeLandscape();
    lightFromAbove();
    auto pixels = [](const std::function<void()>& draw) {
        // Colour and depth are cleared each time, so each image holds only the draw passed in.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };

    for (const bool smooth : {true, false}) {
        unsigned base = 0;
        buildTerrainLists(*geometry, blockTextures, smooth, base);
        // The lists bind a texture, but with texturing off it cannot change the pixels being
        // compared.
        glDisable(GL_TEXTURE_2D);
        for (int b = 0; b < 2; ++b) {
            const auto perCorner = [&] {
                // Reference path: every triangle sent corner by corner inside one begin/end pair.
                glBegin(GL_TRIANGLES);
                for (int k = 0; k < geometry->trianglesPerBlock; ++k)
                    emitTerrainTriangle(*geometry, b, k, smooth);
                glEnd();
            };
            const auto direct = [&] { emitTerrainBlock(*geometry, blockTextures, smooth, b); };
            const auto list = [&] { glCallList(base + unsigned(b)); };
            const std::vector<Triangle> expected = feedbackOf(perCorner);
            ASSERT_EQ(expected.size(), 512u);
            // Direct and listed draws must match the reference exactly, in feedback and in every
            // pixel byte.
            EXPECT_TRUE(sameCorners(feedbackOf(direct), expected)) << "smooth " << smooth << ", block " << b;
            EXPECT_TRUE(sameCorners(feedbackOf(list), expected)) << "smooth " << smooth << ", block " << b;
            const std::vector<unsigned char> image = pixels(perCorner);
            EXPECT_TRUE(pixels(direct) == image) << "smooth " << smooth << ", block " << b;
            EXPECT_TRUE(pixels(list) == image) << "smooth " << smooth << ", block " << b;
        }
        glDeleteLists(base, geometry->blockCount);
    }
    glDisable(GL_LIGHTING);
}

TEST_F(TerrainListsGl, HighlightMarksTheSelectedMaterialsCornersTwoUnitsAboveTheGround)
{
    makeLandscape();
    const struct {
        uint8_t material;
        bool anyGreen;
    } cases[] = {{2, true}, {0, true}, {18, false}};  // 18: above the 4-bit range, no match
    unsigned base = 0;
    for (const auto& c : cases) {
        buildHighlightLists(*geometry, file, c.material, base);
        // The name after the base must also be a list, so both blocks' highlight lists exist.
        ASSERT_TRUE(glIsList(base + 1));
        int green = 0;
        for (int b = 0; b < 2; ++b) {
            // Record numbers count from one, hence the minus one to index the records.
            const BlockRecord& record = file.blockRecords[geometry->blockInfo[b].recordNumber - 1];
            const std::vector<Triangle> triangles = feedbackOf(base + b);
            ASSERT_EQ(triangles.size(), 512u);
            for (int k = 0; k < 512; ++k) {
                const BlockTriangle& t = geometry->blockTriangles[b][k];
                const int corners[3] = {t.first, t.second, t.third};
                for (int cn = 0; cn < 3; ++cn) {
                    const Corner& corner = triangles[k][cn];
                    const bool selected = (record.cells[corners[cn]].attributes & 0xF) == c.material;
                    // A selected corner is green at alpha 0.2; every other corner is fully
                    // transparent black.
                    const float expected[4] = {0.0f, selected ? 1.0f : 0.0f, 0.0f, selected ? 0.2f : 0.0f};
                    for (int i = 0; i < 4; ++i)
                        ASSERT_NEAR(corner.rgba[i], expected[i], 1e-3f) << int(c.material) << " " << k;
                    green += selected;
                    // Positions are checked on every 97th triangle only (0, 97, ..., 485), lifted
                    // two units above the ground.
                    if (k % 97 == 0)
                        expectAt(corner, geometry->vertexPositions[b][corners[cn]], 2.0f, "highlight corner");
                }
            }
        }
        EXPECT_EQ(green > 0, c.anyGreen) << int(c.material);
    }
}

TEST_F(TerrainListsGl, WithoutBlocksNothingIsAllocated)
{
    // With no blocks both builds must leave their names at 0.
    auto empty = makeGeometry();
    unsigned base = 0;
    buildTerrainLists(*empty, blockTextures, true, base);
    EXPECT_EQ(base, 0u);
    unsigned highlight = 0;
    buildHighlightLists(*empty, file, 2, highlight);
    EXPECT_EQ(highlight, 0u);
}

TEST_F(TerrainListsGl, OneBlockRebuildKeepsTheNameAndLeavesTheOtherBlocksAlone)
{
    makeLandscape();
    unsigned terrain = 0;
    unsigned highlight = 0;
    buildTerrainLists(*geometry, blockTextures, true, terrain);
    buildHighlightLists(*geometry, file, 1, highlight);
    // Copied before the heights change, so it holds block 0's position as its list was compiled.
    const Vec3 oldCorner = geometry->vertexPositions[0][geometry->blockTriangles[0][0].first];

    // Raising every corner 500 units shifts depth by about 0.083, far outside the 1e-6 tolerance,
    // so a stale list and a rebuilt one are told apart.
    for (int b = 0; b < 2; ++b)
        for (Vec3& p : geometry->vertexPositions[b])
            p.y += 500.0f;
    rebuildTerrainList(*geometry, blockTextures, true, terrain, 1);
    rebuildHighlightList(*geometry, file, highlight, 1, 1);

    const std::vector<Triangle> untouched = feedbackOf(terrain);
    // Block 0's list was not rebuilt, so it still draws the heights captured when it was compiled.
    expectAt(untouched[0][0], oldCorner, 0.0f, "block 0 keeps its old list");
    const BlockTriangle& t = geometry->blockTriangles[1][0];
    // The rebuild reuses the same name, so terrain + 1 now draws the raised corners.
    expectAt(feedbackOf(terrain + 1)[0][0], geometry->vertexPositions[1][t.first], 0.0f, "block 1 rebuilt");
    expectAt(feedbackOf(highlight)[0][0], oldCorner, 2.0f, "highlight 0 kept");
    expectAt(feedbackOf(highlight + 1)[0][0], geometry->vertexPositions[1][t.first], 2.0f, "highlight 1 rebuilt");
}

TEST_F(TerrainListsGl, RepeatedFullBuildsDoNotAccumulateListNames)
{
    makeLandscape();
    unsigned base = 0;
    std::vector<unsigned> seen;
    // Five builds alternating smooth and flat shading, recording each base name handed out.
    for (int round = 0; round < 5; ++round) {
        buildTerrainLists(*geometry, blockTextures, round % 2 == 0, base);
        seen.push_back(base);
    }
    for (unsigned old : seen) {
        // Each name from an earlier build must be a list only if it falls in the current pair, so
        // names reused by the last build pass and any others must have been freed.
        for (unsigned name = old; name < old + 2; ++name) {
            const bool current = name >= base && name < base + 2;
            EXPECT_EQ(static_cast<bool>(glIsList(name)), current) << name;
        }
    }
    // The last build's two lists are freed here.
    glDeleteLists(base, 2);
}
