// Smoothing and flattening: the height tools beside raise/lower. They reach the same vertices
// (the brush rings over the focus set), keep heights within 0..2048 and write the same
// low-height bits as the height brush; what differs is where each vertex goes.
#pragma once

#include "landscape/BlockGeometry.h"
#include "tools/BrushRings.h"
#include "tools/FocusSet.h"

#include <functional>

class LandscapeFile;

// How far one frame moves a vertex toward its goal: |strength| times the ring's sample on the
// brush file's scale of 0..10, over 40, within 0..1. `sample` is the stored tenth of it, so
// the default strength 2 with a full sample (1, written 10) moves a vertex halfway each frame.
float sculptFraction(float strength, float sample);

// The height a vertex of the brush's rings goes to, as the brush edit path asks for it:
// height(block, vertex, ring, y).
using RingHeight = std::function<float(int block, int vertex, int ring, float y)>;

// Smoothing round the focus set of `block`, reading the heights as they are now (see
// smoothHeights), and flattening toward `target` (see flattenHeights).
RingHeight smoothingHeight(const BlockGeometry& geometry, int block, float strength, const float* profile);
RingHeight flatteningHeight(float target, float strength, const float* profile);
// Sharpening (strength above 0) moves a vertex away from the mean of its 3 x 3 neighbourhood
// by sculptFraction of its distance from it; softening (strength below 0) toward it, as
// smoothing does. Reads the heights as they are now, as smoothing does.
RingHeight sharpeningHeight(const BlockGeometry& geometry, int block, float strength, const float* profile);

// One frame of smoothing over the focus set of `block`: every vertex in a ring moves toward
// the mean of its 3 x 3 neighbourhood by sculptFraction of the way. Neighbourhoods reach into
// the adjacent blocks, and every vertex reads the heights as they were when the frame began,
// so the copies of a vertex on a shared edge move alike and the order of visits does not
// matter. `rebuild` and `footprint` as for raiseLowerHeights.
void smoothHeights(BlockGeometry& geometry, LandscapeFile& file, int block, const HeightStroke& stroke,
                   int rebuild[kFocusSlots], BrushFootprint& footprint);

// One frame of flattening over the focus set of `block`: every vertex in a ring moves toward
// `target` by sculptFraction of the way, never past it. `rebuild` and `footprint` as for
// raiseLowerHeights.
void flattenHeights(BlockGeometry& geometry, LandscapeFile& file, int block, const HeightStroke& stroke,
                    float target, int rebuild[kFocusSlots], BrushFootprint& footprint);
