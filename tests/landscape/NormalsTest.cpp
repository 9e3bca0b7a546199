// Face and vertex normals, and the shading carried across block seams.
#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Normals.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// Divides each component by the vector's Euclidean length; the expected normals below are built
// with it from unnormalised sums.
Vec3 unit(Vec3 v)
{
    const float length = std::sqrt(dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

// Compares component by component; a tolerance of 0 demands exact equality.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Random diagonal choices, so both triangulations of a square are covered.
void randomDiagonals(LandscapeBuilder& builder, int records, unsigned seed)
{
    // Seeded, so each run draws the same choices; each cell's whole attribute word is replaced by
    // kDiagonalBit or 0, dropping any other bits the fixture set.
    std::mt19937 random(seed);
    for (int r = 0; r < records; ++r)
        for (CellRecord& cell : builder.block(r).cells)
            cell.attributes = (random() & 1) ? kDiagonalBit : 0;
}

TEST(ComputeNormals, FlatGroundIsStraightUpEverywhereAndStaysSo)
{
    // All four blocks share height 500 and border each other, so the seam sums add only upward
    // faces too.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 500}, {1, 0, 500}, {0, 1, 500}, {1, 1, 500}});
    randomDiagonals(builder, 4, 3);
    LandscapeFile file;
    loadOrFail(file, builder);
    auto g = buildAndLink(file);
    // The second pass starts from the first pass's unit vertex normals; on flat ground those also
    // point straight up, so the exact comparisons must still hold.
    for (int pass = 0; pass < 2; ++pass) {
        computeNormals(*g);
        for (int b = 0; b < 4; ++b) {
            for (int t = 0; t < kTrianglesPerBlock; ++t) {
                const Vec3& n = g->faceNormals[b][t];
                ASSERT_TRUE(n.x == 0.0f && n.y == 1.0f && n.z == 0.0f) << "pass " << pass << " face " << b << "/" << t;
            }
            for (int k = 0; k < kCellsPerBlock; ++k) {
                const Vec3& n = g->vertexNormals[b][k];
                ASSERT_TRUE(n.x == 0.0f && n.y == 1.0f && n.z == 0.0f) << "pass " << pass << " vertex " << b << "/" << k;
            }
        }
    }
}

TEST(ComputeNormals, ASlopeHasItsPlaneNormalOnEveryFaceAndVertex)
{
    // Heights rise by 10 per cell toward -x: the plane's normal is (10, 17, 0).
    LandscapeBuilder builder = fixtureLandscape({{3, 2}});
    randomDiagonals(builder, 1, 5);
    for (int k = 0; k < kCellsPerBlock; ++k)
        builder.block(0).cells[k].height = uint16_t(10 * (k % 17));
    LandscapeFile file;
    loadOrFail(file, builder);
    auto g = buildAndLink(file);
    computeNormals(*g);
    // (10, 17, 0) / sqrt(389) is about (0.507, 0.862, 0); a lone block has no neighbours, so every
    // vertex sums only faces of this one plane and gets the same direction whatever diagonals were
    // drawn.
    const Vec3 expected = unit({10, 17, 0});
    for (int t = 0; t < kTrianglesPerBlock; ++t)
        expectNear(g->faceNormals[0][t], expected);
    for (int k = 0; k < kCellsPerBlock; ++k)
        expectNear(g->vertexNormals[0][k], expected);
}

// How many of the block's own triangles use vertex k.
int trianglesAt(const BlockGeometry& g, int b, int k)
{
    // Counts a vertex once per corner it fills; the seam test uses it as the weight of the block's
    // own faces, which varies with the random diagonals.
    int count = 0;
    for (const BlockTriangle& tri : g.blockTriangles[b])
        count += (tri.first == k) + (tri.second == k) + (tri.third == k);
    return count;
}

TEST(ComputeNormals, SeamVerticesCollectTheNeighboursEdgeStrip)
{
    // A flat block at (0,0) and a sloped block beside it, rising away from the shared edge.
    // Every vertex of the shared edge gets the sloped block's faces of the squares beside
    // it (two at the edge's ends, four inside), and the sloped block's edge vertices get the
    // flat block's faces likewise.
    const struct {
        const char* name;
        int column, row;  // map square of the sloped block
        // Edge vertices of each block run from these first indices in steps of step: 17 walks down
        // a column, 1 walks along a row.
        int flatEdgeFirst, sloped_edge_first, step;
        // The same for every triangle of the sloped block, since its heights form one plane.
        Vec3 slopedFace;  // not normalised
    } cases[] = {
        {"neighbour toward -x", 1, 0, 16, 0, 17, {170, 289, 0}},
        {"neighbour toward -z", 0, 1, 272, 0, 1, {0, 289, 170}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}, {c.column, c.row, 0}});
        randomDiagonals(builder, 2, 11);
        for (int k = 0; k < kCellsPerBlock; ++k) {
            // The sloped block's shared edge is its column 0 or row 0, so along is 0 there,
            // matching the flat block's height 0 and leaving no step at the seam.
            const int along = c.step == 17 ? k % 17 : k / 17;  // distance from the shared edge
            builder.block(1).cells[k].height = uint16_t(10 * along);
        }
        LandscapeFile file;
        loadOrFail(file, builder);
        auto g = buildAndLink(file);
        computeNormals(*g);
        const Vec3 flatFace = {0, 289, 0};
        for (int n = 0; n < 17; ++n) {
            SCOPED_TRACE(testing::Message() << "edge vertex " << n);
            // A strip triangle counts when one of its corners lies level with the vertex, and both
            // triangles of a strip square touch both of that square's edge levels; so an end
            // vertex meets one square (2 faces) and an inner vertex two squares (4 faces),
            // whichever diagonals were drawn.
            const float collected = (n == 0 || n == 16) ? 2.0f : 4.0f;
            const int flatK = c.flatEdgeFirst + n * c.step;
            const int slopedK = c.sloped_edge_first + n * c.step;
            const float own = float(trianglesAt(*g, 0, flatK));
            const float theirs = float(trianglesAt(*g, 1, slopedK));
            // For example, an inner flat vertex with own = 3 in the -x case sums to (4 * 170, 7 *
            // 289, 0) = (680, 2023, 0) before normalising.
            expectNear(g->vertexNormals[0][flatK],
                       unit({own * flatFace.x + collected * c.slopedFace.x, own * flatFace.y + collected * c.slopedFace.y,
                             own * flatFace.z + collected * c.slopedFace.z}));
            expectNear(g->vertexNormals[1][slopedK],
                       unit({theirs * c.slopedFace.x + collected * flatFace.x,
                             theirs * c.slopedFace.y + collected * flatFace.y,
                             theirs * c.slopedFace.z + collected * flatFace.z}));
        }
        // Away from the seam the flat block stays flat.
        expectNear(g->vertexNormals[0][8 + 17 * 8], {0, 1, 0}, 0.0f);

        // A second pass adds the previous unit normals to sums hundreds long: barely moves.
        auto first = makeGeometry();
        // Copies both blocks' normals in one run, relying on the rows of vertexNormals lying back
        // to back.
        std::copy(&g->vertexNormals[0][0], &g->vertexNormals[0][0] + 2 * kCellsPerBlock, &first->vertexNormals[0][0]);
        computeNormals(*g);
        // Tolerance 1e-5 because each added unit normal is small against sums of raw faces whose
        // terms run to 289 each.
        for (int b = 0; b < 2; ++b)
            for (int k = 0; k < kCellsPerBlock; ++k)
                expectNear(g->vertexNormals[b][k], first->vertexNormals[b][k], 1e-5f);
    }
}

TEST(ComputeNormals, DiagonalNeighboursAddNothing)
{
    // Block 1 sits across a corner only; its heights slope in both directions, so any leak into
    // block 0 would tilt it.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}, {1, 1, 0}});
    for (int k = 0; k < kCellsPerBlock; ++k)
        builder.block(1).cells[k].height = uint16_t(10 * (k % 17) + 7 * (k / 17));
    LandscapeFile file;
    loadOrFail(file, builder);
    auto g = buildAndLink(file);
    // Confirms the diagonal link exists, so the flat result shows that the seam step ignores that
    // slot.
    ASSERT_EQ(g->blockInfo[0].neighbours[4], 1);
    computeNormals(*g);
    for (int k = 0; k < kCellsPerBlock; ++k)
        expectNear(g->vertexNormals[0][k], {0, 1, 0}, 0.0f);
}

// The plain seam rule: every edge vertex against every triangle of the neighbour's strip.
void addSeamNormalsPlain(BlockGeometry& g)
{
    const struct {
        int slot, firstVertex, step;
        // The coordinate that runs along the edge: z for the column edges of slots 7 and 3, x for
        // the row edges of slots 1 and 5.
        float Vec3::*axis;
    } edges[] = {{7, 0, 17, &Vec3::z}, {3, 16, 17, &Vec3::z}, {1, 0, 1, &Vec3::x}, {5, 272, 1, &Vec3::x}};
    for (int b = 0; b < g.blockCount; ++b) {
        for (int e = 0; e < 4; ++e) {
            const int neighbour = g.blockInfo[b].neighbours[edges[e].slot];
            if (neighbour < 0)
                continue;
            int strip[32];
            for (int i = 0; i < 16; ++i) {
                // The four rows of this table go with the four entries of edges, giving the 32
                // triangle indices of the neighbour's square strip along that edge.
                const int pair[4][2] = {{480 + 2 * i, 481 + 2 * i}, {2 * i, 2 * i + 1},
                                        {32 * i + 30, 32 * i + 31}, {32 * i, 32 * i + 1}};
                strip[2 * i] = pair[e][0];
                strip[2 * i + 1] = pair[e][1];
            }
            for (int n = 0; n < 17; ++n) {
                const int k = edges[e].firstVertex + n * edges[e].step;
                // Matching is by coordinate value, not by vertex index, so repeated or unordered
                // coordinates are taken as they come.
                const float level = g.vertexPositions[b][k].*edges[e].axis;
                for (const int t : strip) {
                    const BlockTriangle& tri = g.blockTriangles[neighbour][t];
                    const Vec3* p = g.vertexPositions[neighbour];
                    if (p[tri.first].*edges[e].axis == level || p[tri.second].*edges[e].axis == level ||
                        p[tri.third].*edges[e].axis == level) {
                        Vec3& sum = g.vertexNormals[b][k];
                        const Vec3& f = g.faceNormals[neighbour][t];
                        // The neighbour's raw face normal is added unweighted, once per matching
                        // triangle.
                        sum = {sum.x + f.x, sum.y + f.y, sum.z + f.z};
                    }
                }
            }
        }
    }
}

TEST(ComputeNormals, SeamStepMatchesThePlainRuleOnRandomLandscapes)
{
    std::mt19937 random(17);
    LandscapeBuilder builder(40, 0, 0);
    randomDiagonals(builder, 40, 23);
    // Heights from 0 to 2048 across 40 records placed at random on a 12 x 12 corner of the map, so
    // records repeat beside differing neighbours and about three squares in four are filled.
    for (int r = 0; r < 40; ++r)
        for (CellRecord& cell : builder.block(r).cells)
            cell.height = uint16_t(random() % 2049);
    for (int a = 0; a < 12; ++a)
        for (int c = 0; c < 12; ++c)
            if (random() % 4 != 0)
                builder.setMapEntry(a, c, int(random() % 40) + 1);
    LandscapeFile file;
    loadOrFail(file, builder);

    for (const bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "edge coordinates repeat and run in any order" : "grid as built");
        auto fast = buildAndLink(file);
        computeNormals(*fast);  // unit vertex normals from a first pass, as a repeated pass sees them
        if (scrambled) {
            // Overwrites x and z with 0, -17 or -34, so many vertices share an edge level and the
            // levels follow no grid order; the fast step must still pick the same triangles.
            for (int b = 0; b < fast->blockCount; ++b) {
                for (Vec3& p : fast->vertexPositions[b]) {
                    p.x = -17.0f * float(random() % 3);
                    p.z = -17.0f * float(random() % 3);
                }
            }
        }
        auto plain = makeGeometry();
        *plain = *fast;
        // The seam step reads the faces before they are normalised: give both the raw faces.
        for (BlockGeometry* g : {fast.get(), plain.get()}) {
            for (int b = 0; b < g->blockCount; ++b) {
                for (int t = 0; t < kTrianglesPerBlock; ++t) {
                    const BlockTriangle& tri = g->blockTriangles[b][t];
                    const Vec3* p = g->vertexPositions[b];
                    // Both geometries get faces from the same corner order and subtraction, so
                    // their starting faces are bitwise identical.
                    g->faceNormals[b][t] =
                        cross(subtract(p[tri.third], p[tri.second]), subtract(p[tri.first], p[tri.second]));
                }
            }
        }
        addSeamNormals(*fast);
        addSeamNormalsPlain(*plain);
        // Guards that the random map produced enough blocks for the comparison to mean something.
        ASSERT_GT(fast->blockCount, 50);
        for (int b = 0; b < fast->blockCount; ++b)
            for (int k = 0; k < kCellsPerBlock; ++k)
                ASSERT_EQ(std::memcmp(&fast->vertexNormals[b][k], &plain->vertexNormals[b][k], sizeof(Vec3)), 0)
                    << "block " << b << ", vertex " << k;
    }
}

}  // namespace
