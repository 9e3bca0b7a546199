// Coarser versions of a block's surface, for drawing it far away: level l keeps every
// (1 << l)-th sample of the 17 x 17 grid (17, 9, 5, 3 and 2 a side), with the same positions,
// texture coordinates and normals at the kept samples, and knows how far its surface strays
// from the full one. Plain data, no GL.
#pragma once

#include "landscape/BlockGeometry.h"

#include <bitset>
#include <cstdint>

constexpr int kDetailLevels = 5;

// Grid steps between the kept samples of a level, and its squares a side.
constexpr int levelStep(int level) { return 1 << level; }
constexpr int levelSquares(int level) { return 16 >> level; }
constexpr int levelTriangleCount(int level) { return 2 * levelSquares(level) * levelSquares(level); }

// The coarse squares of levels 1 .. 4 together (64 + 16 + 4 + 1).
constexpr int kCoarseSquares = 85;

struct BlockLevels {
    // The largest vertical distance between a level's surface and the full surface anywhere
    // over the block; 0 for level 0. NaN heights give NaN.
    float error[kDetailLevels] = {};
    // The largest difference in diffuse light (0 .. 1, the cosine of normal and light) between
    // a full sample and what the level's shading gives there, interpolated between the kept
    // samples' light; 0 for level 0. A bump the level leaves out can be too low to move the
    // surface by a pixel and still be seen by its light and shade.
    float shadingError[kDetailLevels] = {};
    // The share of the block's area (0 .. 1) where the level's light, interpolated across its
    // triangles as GL shades them, lies further than the shading limit it was measured with
    // from the full surface's, counted at 4 x 4 points evenly spread over each full square: a
    // level whose light strays at a few small bumps changes as few pixels wherever it is seen.
    float shadingShare[kDetailLevels] = {};
    // For each coarse square (levels 1 .. 4 in turn, each row-major by grid row j), whether its
    // diagonal runs from its corner (i, j) to (i + step, j + step), as the full squares whose
    // triangles carry diagonal flag 1, rather than from (i + step, j) to (i, j + step).
    std::bitset<kCoarseSquares> diagonals;
};

// Measures every level of `block` lit from the unit direction `light`: the diagonal of each
// coarse square and each level's errors and shaded share. A square takes the diagonal whose
// light at the full samples differs by at most `shadingLimit`, else the one with the smaller
// height error. The height error is exact: both surfaces are flat over the pieces that the
// full squares' edges and the coarse diagonals cut, so the largest distance lies at a full
// sample or at a full square's centre, where a coarse diagonal crosses its diagonal.
BlockLevels measureBlockLevels(const BlockGeometry& geometry, int block, const Vec3& light, float shadingLimit);

// The triangles of coarse level `level` (1 .. 4) as corner indices into the block's 289
// vertices, three per triangle, wound as the full triangles (front face up). Returns the
// number of indices, 3 * levelTriangleCount(level).
int levelCorners(const BlockLevels& levels, int level, uint16_t corners[kTrianglesPerBlock * 3]);

// One level of a block as it is drawn: the block's own vertices followed by the skirt's lower
// vertices, and corner indices into them, three a triangle: first the level's surface, then
// its skirt. The skirt runs along every block edge that has a neighbour: a strip hanging from
// the level's edge, each piece between two kept samples down to a unit below the lowest point
// there of that edge and of the neighbour's facing edge drawn at any level, wound to face out
// of the block. Wherever the neighbour's edge, drawn at any level, lies lower than this
// block's, the strip covers the gap between them, and it hangs no lower than that needs.
// Each lower vertex takes the normal and texture coordinates of the edge sample above it.
struct LevelMesh {
    static constexpr int kMaxVertices = kCellsPerBlock + 4 * kCellsPerSide;
    static constexpr int kMaxCorners = kTrianglesPerBlock * 3 + 4 * 16 * 6;

    int vertexCount = 0;
    Vec3 positions[kMaxVertices];
    Vec3 normals[kMaxVertices];
    TexCoord texCoords[kMaxVertices];
    int surfaceCorners = 0;  // corners[0 .. surfaceCorners)
    int skirtCorners = 0;    // the next skirtCorners
    // Of the skirt's corners, those along each edge in turn: the edges towards the +x, -x, +z
    // and -z neighbours (none where there is no neighbour).
    int edgeCorners[4] = {};
    uint16_t corners[kMaxCorners];
};

// Builds `level` of `block` from its measure. The surface of level 0 is left out (the block's
// full-detail list draws it), so its mesh is the skirt alone.
void buildLevelMesh(const BlockGeometry& geometry, const BlockLevels& levels, int block, int level, LevelMesh& mesh);
