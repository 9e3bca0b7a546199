// The view round the brush: the focus blocks drawn directly with a distance fade and an
// additive wireframe, every other block as the terrain pass draws it.
#pragma once

class RenderCache;
struct Landscape;
struct PickResult;

// The focus view round the chosen hit of `pick` (which must have one), in place of the frame's
// terrain pass: sets the cache's terrainDrawnThisFrame.
void drawBrushFocus(RenderCache& cache, const Landscape& landscape, const PickResult& pick);
