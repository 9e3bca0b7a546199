// The brush's ring loop, which every height tool shares: the brush centre of a pick, the ten
// rings round it, and the walk over the focus set that reaches each vertex in a ring, gives it
// the height the tool chooses and keeps the file's low-height bits with it.
#pragma once

#include "landscape/BlockGeometry.h"
#include "landscape/CellHeights.h"
#include "tools/FocusSet.h"
#include "tools/Picking.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

class LandscapeFile;

// The brush centre of a pick: the vertex of the chosen hit's triangle nearest the hit point
// by brushCentreVertex, and its block.
Vec3 brushCentre(const BlockGeometry& geometry, const PickResult& pick);

// Vertex of the triangle that holds more than half of the barycentric weight, else `first`.
int brushCentreVertex(const BlockTriangle& triangle, float u, float v);

// A pick whose brush centre is vertex `vertex` of `block`: a hit on the block's first
// triangle with that corner, weighted toward it.
PickResult centredPick(const BlockGeometry& geometry, int block, int vertex);

// Ten rings round the brush centre: ring k holds the distances from lower[k] up to, not
// including, upper[k] (ring 0 starts below zero, so holds the centre). The bounds are
// accumulated in steps of radius / 10 in single precision, so the outer bound can fall just
// short of the radius (52.999996 for 53).
struct BrushRings {
    float lower[10];
    float upper[10];
};
BrushRings brushRings(float radius);

// Ring of a distance, or -1 when it lies in none (on or beyond the last bound).
int brushRing(const BrushRings& rings, float distance);

// What one frame of a height tool does.
struct HeightStroke {
    Vec3 centre;             // brush centre, taken before any height changes
    float radius = 53.0f;
    float strength = 2.0f;   // height change per frame at profile value 1; negative lowers
    const float* profile = nullptr;  // 10 samples, ring 0 innermost
    bool apply = false;      // left button held: without it only the footprint is gathered
};

// The frame every height tool shares, over the focus set of `block` sized by the radius: each
// vertex within a ring of `stroke.centre` is reached; when the stroke applies, it gets the height
// `newHeight(block, vertex, ring, y)` gives for its height y, clamped to 0..2048, and the
// low-height bits of its cell's attribute word in the file image. Slot i of `rebuild`
// receives the focus-set block of slot i when one of its vertices changed, else -1. The
// reached vertices, with their new heights and rings, go to `footprint`.
template <typename NewHeight>
void changeRingHeights(BlockGeometry& geometry, LandscapeFile& file, int block, const HeightStroke& stroke,
                       int rebuild[kFocusSlots], BrushFootprint& footprint, NewHeight newHeight);

template <typename NewHeight>
void changeRingHeights(BlockGeometry& geometry, LandscapeFile& file, int block, const HeightStroke& stroke,
                       int rebuild[kFocusSlots], BrushFootprint& footprint, NewHeight newHeight)
{
    assert(block >= 0 && block < geometry.blockCount);
    const BrushRings rings = brushRings(stroke.radius);
    int slots[kFocusSlots];
    focusSet(geometry, block, stroke.centre, std::max(stroke.radius, rings.upper[9]), slots);

    footprint.count = 0;
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        rebuild[slot] = -1;
        const int c = slots[slot];
        if (c < 0)
            continue;
        Vec3* positions = geometry.vertexPositions[c];
        CellRecord* cells = stroke.apply ? recordOfBlock(file, geometry, c).cells : nullptr;
        for (int j = 0; j < geometry.verticesPerBlock; ++j) {
            const Vec3 d = subtract(stroke.centre, positions[j]);
            const int ring = brushRing(rings, std::sqrt(dot(d, d)));
            if (ring < 0)
                continue;
            if (stroke.apply) {
                const float y = clampHeight(newHeight(c, j, ring, positions[j].y));
                positions[j].y = y;
                cells[j].attributes = lowHeightAttributes(cells[j].attributes, y);
                rebuild[slot] = c;
            }
            footprint.add(positions[j], ring, c, j);
        }
    }
}
