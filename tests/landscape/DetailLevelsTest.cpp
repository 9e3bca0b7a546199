// The coarse levels of a block: their height and shading errors against a plain reference
// that finds every point's triangle by search, the triangles they draw, and their skirts.
#include "landscape/DetailLevels.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

const Vec3 kLight = {-0.57735027f, 0.57735027f, -0.57735027f};

// A triangle of the block as three vertex indices.
struct Corners {
    int v[3];
};

std::vector<Corners> fullTriangles(const BlockGeometry& geometry, int block)
{
    std::vector<Corners> triangles;
    for (int t = 0; t < geometry.trianglesPerBlock; ++t) {
        const BlockTriangle& tri = geometry.blockTriangles[block][t];
        triangles.push_back({{tri.first, tri.second, tri.third}});
    }
    return triangles;
}

std::vector<Corners> levelTriangles(const BlockLevels& levels, int level)
{
    uint16_t corners[kTrianglesPerBlock * 3];
    const int count = levelCorners(levels, level, corners);
    std::vector<Corners> triangles;
    for (int k = 0; k < count; k += 3)
        triangles.push_back({{corners[k], corners[k + 1], corners[k + 2]}});
    return triangles;
}

// The weights of (x, z) in the ground-plane triangle, or false when it lies outside.
bool weightsIn(const Vec3* p, const Corners& t, double x, double z, double w[3])
{
    const Vec3& a = p[t.v[0]];
    const Vec3& b = p[t.v[1]];
    const Vec3& c = p[t.v[2]];
    const double area = double(b.x - a.x) * (c.z - a.z) - double(c.x - a.x) * (b.z - a.z);
    w[1] = ((x - a.x) * (c.z - a.z) - double(c.x - a.x) * (z - a.z)) / area;
    w[2] = (double(b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / area;
    w[0] = 1.0 - w[1] - w[2];
    const double slack = -1e-9;
    return w[0] >= slack && w[1] >= slack && w[2] >= slack;
}

// Interpolates `value` of the vertices over the first triangle that holds (x, z); NaN when
// none does.
template <typename Value>
double interpolate(const Vec3* p, const std::vector<Corners>& triangles, double x, double z, Value value)
{
    for (const Corners& t : triangles) {
        double w[3];
        if (weightsIn(p, t, x, z, w))
            return w[0] * value(t.v[0]) + w[1] * value(t.v[1]) + w[2] * value(t.v[2]);
    }
    return std::nan("");
}

class DetailLevelsTest : public ::testing::Test {
protected:
    // One block at map square (0, 0) with the given heights and diagonals, derived as a load does.
    void makeBlock(const std::vector<uint16_t>& heights, const std::vector<bool>& risingDiagonals)
    {
        LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}});
        for (int k = 0; k < kCellsPerBlock; ++k) {
            builder.block(0).cells[k].height = heights[std::size_t(k)];
            builder.block(0).cells[k].attributes = risingDiagonals[std::size_t(k)] ? 0 : kDiagonalBit;
        }
        loadOrFail(file, builder);
        geometry = deriveAll(file);
    }

    // The largest height and diffuse-light differences between `level` and the full surface:
    // heights on a grid a quarter of a cell apart, light at the full samples; and the share of
    // the points at the middles of that grid's squares where the light differs by more than
    // `limit`.
    void referenceErrors(const BlockLevels& levels, int level, float limit, float& height, float& shading,
                         float& shadedShare) const
    {
        const Vec3* p = geometry->vertexPositions[0];
        const Vec3* n = geometry->vertexNormals[0];
        const auto full = fullTriangles(*geometry, 0);
        const auto coarse = levelTriangles(levels, level);
        const auto y = [p](int v) { return double(p[v].y); };
        const auto light = [n](int v) { return double(std::max(0.0f, dot(n[v], kLight))); };
        height = 0.0f;
        shading = 0.0f;
        for (int a = 0; a <= 64; ++a) {
            for (int b = 0; b <= 64; ++b) {
                const double x = -17.0 * a / 4.0;
                const double z = -17.0 * b / 4.0;
                const double there = interpolate(p, coarse, x, z, y);
                ASSERT_FALSE(std::isnan(there)) << "level " << level << " leaves (" << a << ", " << b << ") / 4 bare";
                height = std::max(height, float(std::fabs(interpolate(p, full, x, z, y) - there)));
                if (a % 4 == 0 && b % 4 == 0) {
                    const int v = a / 4 + kCellsPerSide * (b / 4);
                    shading = std::max(shading, float(std::fabs(light(v) - interpolate(p, coarse, x, z, light))));
                }
            }
        }
        int apart = 0;
        for (int a = 0; a < 64; ++a) {
            for (int b = 0; b < 64; ++b) {
                const double x = -17.0 * (a + 0.5) / 4.0;
                const double z = -17.0 * (b + 0.5) / 4.0;
                apart += std::fabs(interpolate(p, full, x, z, light) - interpolate(p, coarse, x, z, light)) > limit;
            }
        }
        shadedShare = float(apart) / (64.0f * 64.0f);
    }

    LandscapeFile file;
    std::unique_ptr<BlockGeometry> geometry;
};

}  // namespace

// The measured errors equal what the search finds, on seeded random ground and on shapes
// whose errors are known; every coarse triangle faces up.
TEST_F(DetailLevelsTest, ErrorsMatchAPlainReference)
{
    struct Shape {
        const char* name;
        std::vector<uint16_t> heights;
        std::vector<bool> rising;
        float knownError;  // at every coarse level; negative when not known
    };
    std::vector<Shape> shapes;
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::mt19937 random(seed);
        Shape shape{"random", {}, {}, -1.0f};
        for (int k = 0; k < kCellsPerBlock; ++k) {
            shape.heights.push_back(uint16_t(random() % 600));
            shape.rising.push_back(random() % 2 == 0);
        }
        shapes.push_back(shape);
    }
    Shape plane{"tilted plane", {}, {}, 0.0f};
    Shape spike{"spike at a sample every level drops", {}, {}, 100.0f};
    for (int k = 0; k < kCellsPerBlock; ++k) {
        plane.heights.push_back(uint16_t(3 * (k % 17) + 5 * (k / 17)));
        plane.rising.push_back(k % 3 == 0);
        spike.heights.push_back(k == 1 + 17 ? 100 : 0);
        spike.rising.push_back(true);
    }
    shapes.push_back(plane);
    shapes.push_back(spike);

    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        makeBlock(shape.heights, shape.rising);
        const BlockLevels levels = measureBlockLevels(*geometry, 0, kLight, 0.15f);
        EXPECT_EQ(levels.error[0], 0.0f);
        EXPECT_EQ(levels.shadingError[0], 0.0f);
        for (int level = 1; level < kDetailLevels; ++level) {
            SCOPED_TRACE(level);
            float height = 0.0f, shading = 0.0f, shadedShare = 0.0f;
            referenceErrors(levels, level, 0.15f, height, shading, shadedShare);
            EXPECT_NEAR(levels.error[level], height, 1e-3f);
            EXPECT_NEAR(levels.shadingError[level], shading, 1e-4f);
            // A point or two may fall either way where the light lies at the limit.
            EXPECT_NEAR(levels.shadingShare[level], shadedShare, 2.5f / 4096.0f);
            if (shape.knownError >= 0.0f) {
                EXPECT_NEAR(levels.error[level], shape.knownError, 1e-3f);
            }
            const Vec3* p = geometry->vertexPositions[0];
            const auto triangles = levelTriangles(levels, level);
            EXPECT_EQ(int(triangles.size()), levelTriangleCount(level));
            for (const Corners& t : triangles) {
                const Vec3 n = cross(subtract(p[t.v[1]], p[t.v[0]]), subtract(p[t.v[2]], p[t.v[0]]));
                EXPECT_GT(n.y, 0.0f) << "a coarse triangle faces down";
            }
        }
    }
}

// A skirt runs only along edges with a neighbour, hangs below the lowest sample of both
// edges, and faces out of the block; its lower vertices take the light and texture of the
// sample above.
TEST(DetailLevels, SkirtsHangBelowBothEdgesAndFaceOut)
{
    // Block 0 at square (0, 0) with a neighbour at (1, 0) (its -x side) that disagrees on the
    // shared edge, as squares sharing a record can.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 200}, {1, 0, 50}});
    for (int k = 0; k < kCellsPerBlock; ++k)
        builder.block(0).cells[k].height = uint16_t(200 + (k * 7) % 40);
    LandscapeFile file;
    loadOrFail(file, builder);
    const auto geometry = deriveAll(file);
    ASSERT_EQ(geometry->blockInfo[0].neighbours[3], 1);  // the -x slot

    for (int level = 0; level < kDetailLevels; ++level) {
        SCOPED_TRACE(level);
        auto mesh = std::make_unique<LevelMesh>();
        const BlockLevels levels = measureBlockLevels(*geometry, 0, kLight, 0.15f);
        buildLevelMesh(*geometry, levels, 0, level, *mesh);
        EXPECT_EQ(mesh->surfaceCorners, level == 0 ? 0 : 3 * levelTriangleCount(level));
        EXPECT_EQ(mesh->skirtCorners, 6 * levelSquares(level)) << "one edge has a neighbour";
        for (int k = mesh->surfaceCorners; k < mesh->surfaceCorners + mesh->skirtCorners; k += 3) {
            const Vec3* p = mesh->positions;
            const uint16_t* c = mesh->corners + k;
            const Vec3 n = cross(subtract(p[c[1]], p[c[0]]), subtract(p[c[2]], p[c[0]]));
            EXPECT_LT(n.x, 0.0f) << "the skirt should face -x, out of the block";
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(p[c[i]].x, -272.0f) << "on the shared edge";
                if (c[i] < kCellsPerBlock)
                    continue;
                EXPECT_EQ(p[c[i]].y, 49.0f) << "a unit below the neighbour's lowest sample";
                // The vertex above it on the edge shares its normal and texture coordinates.
                const int above = 16 + kCellsPerSide * int(std::lround(-p[c[i]].z / 17.0f));
                EXPECT_EQ(mesh->texCoords[c[i]].u, mesh->texCoords[above].u);
                EXPECT_EQ(mesh->texCoords[c[i]].v, mesh->texCoords[above].v);
                EXPECT_EQ(mesh->normals[c[i]].y, mesh->normals[above].y);
            }
        }
    }
}
