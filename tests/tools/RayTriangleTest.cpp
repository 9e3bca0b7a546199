/*
 * Checks, from tables of cases, that intersectRayTriangle finds hits and gives the ray parameter t
 * and the weights u, v, and that hitPanel finds hits on a square panel. In the expected results, a
 * hit counts on edges and vertices, and also when t is negative. A ray from behind, a clockwise
 * triangle, a ray in the triangle's plane, a flat or tiny triangle, and NaN input all give no hit.
 * The panel test checks a square on the plane z = 0, with its border counted as part of it.
 */
#include "tools/Picking.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// This is put into one direction and one vertex, so the table checks that NaN input gives a miss
// and never a hit.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The triangle (0,0,0), (1,0,0), (0,1,0) runs counter-clockwise seen from +z.
const Vec3 v0{0, 0, 0};
const Vec3 v1{1, 0, 0};
const Vec3 v2{0, 1, 0};
// A ray going straight down from z = 1 meets z = 0 at t = 1. Because v1 and v2 lie on the unit
// axes, u and v are just the origin's x and y.
const Vec3 down{0, 0, -1};

struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    Vec3 a, b, c;
    bool hit;
    // t is measured in lengths of the given direction. With the origin at z = 4 and direction (0,
    // 0, -2), the expected t is 2, not the distance 4.
    float t, u, v;  // checked on a hit
};

const RayCase rayCases[] = {
    {"inside", {0.25f, 0.25f, 1}, down, v0, v1, v2, true, 1, 0.25f, 0.25f},
    {"on the edge v0-v1", {0.5f, 0, 1}, down, v0, v1, v2, true, 1, 0.5f, 0},
    {"on the edge v0-v2", {0, 0.5f, 1}, down, v0, v1, v2, true, 1, 0, 0.5f},
    {"on the edge v1-v2", {0.5f, 0.5f, 1}, down, v0, v1, v2, true, 1, 0.5f, 0.5f},
    {"on the vertex v0", {0, 0, 1}, down, v0, v1, v2, true, 1, 0, 0},
    {"on the vertex v2", {0, 1, 1}, down, v0, v1, v2, true, 1, 0, 1},
    {"direction not normalised", {0.25f, 0.5f, 4}, {0, 0, -2}, v0, v1, v2, true, 2, 0.25f, 0.5f},
    {"triangle behind the origin still counts", {0.25f, 0.25f, -1}, down, v0, v1, v2, true, -1, 0.25f, 0.25f},
    {"beyond the edge v1-v2", {0.6f, 0.6f, 1}, down, v0, v1, v2, false, 0, 0, 0},
    {"beyond the edge v0-v2", {-0.01f, 0.5f, 1}, down, v0, v1, v2, false, 0, 0, 0},
    {"beyond the edge v0-v1", {0.5f, -0.01f, 1}, down, v0, v1, v2, false, 0, 0, 0},
    {"from behind", {0.25f, 0.25f, -1}, {0, 0, 1}, v0, v1, v2, false, 0, 0, 0},
    {"clockwise triangle", {0.25f, 0.25f, 1}, down, v0, v2, v1, false, 0, 0, 0},
    {"ray in the triangle's plane", {-1, 0.25f, 0}, {1, 0, 0}, v0, v1, v2, false, 0, 0, 0},
    {"degenerate triangle", {0.25f, 0, 1}, down, v0, v1, v1, false, 0, 0, 0},
    // det is the triangle's doubled area times the ray's speed toward it: 0.005^2 < 0.0001.
    {"too small a determinant", {0.001f, 0.001f, 1}, down, v0, {0.005f, 0, 0}, {0, 0.005f, 0}, false, 0, 0, 0},
    {"NaN direction", {0.25f, 0.25f, 1}, {kNaN, 0, -1}, v0, v1, v2, false, 0, 0, 0},
    {"NaN vertex", {0.25f, 0.25f, 1}, down, {kNaN, 0, 0}, v1, v2, false, 0, 0, 0},
};

TEST(IntersectRayTriangleTest, Cases)
{
    for (const RayCase& c : rayCases) {
        SCOPED_TRACE(c.name);
        // Each output starts at -99, so a hit that fails to write an output will not match the
        // expected value.
        float t = -99;
        float u = -99;
        float v = -99;
        const bool hit = intersectRayTriangle(c.origin, c.direction, c.a, c.b, c.c, t, u, v);
        ASSERT_EQ(hit, c.hit);
        if (hit) {
            EXPECT_FLOAT_EQ(t, c.t);
            EXPECT_FLOAT_EQ(u, c.u);
            EXPECT_FLOAT_EQ(v, c.v);
        }
    }
}

struct PanelCase {
    const char* name;
    float x, y;
    bool hit;
};

// The panel square 2 <= x <= 4, -1 <= y <= 1 of the plane z = 0, seen from z = +5.
const PanelCase panelCases[] = {
    {"centre", 3, 0, true},        {"on the shared diagonal", 3.5f, 0.5f, true},
    {"corner (2, -1)", 2, -1, true}, {"corner (4, 1)", 4, 1, true},
    {"corner (2, 1)", 2, 1, true},  {"corner (4, -1)", 4, -1, true},
    {"left border", 2, 0.3f, true}, {"top border", 3.2f, 1, true},
    {"left of the square", 1.99f, 0, false}, {"above the square", 3, 1.01f, false},
    {"right of the square", 4.01f, 0, false},
};

TEST(HitPanelTest, SquareWithBorderIncluded)
{
    for (const PanelCase& c : panelCases) {
        SCOPED_TRACE(c.name);
        // Each ray goes straight down from z = 5, so whether it hits depends only on whether (x,
        // y) lies in the closed square.
        EXPECT_EQ(hitPanel({{c.x, c.y, 5}, {0, 0, -1}}), c.hit);
    }
    // From behind the panel nothing is hit.
    EXPECT_FALSE(hitPanel({{3, 0, -5}, {0, 0, 1}}));
}

}  // namespace
