// What is drawn over the terrain after it: the footprint of the tool frame, the drag cross
// and the box overlay, in one pass with its own GL state; and the strength bar in eye space.
#pragma once

#include "landscape/LookupTables.h"
#include "tools/BrushOutline.h"
#include "tools/EditResult.h"

class TerrainDetail;
struct BlockGeometry;

// A brush wider than the old largest (250) reaches thousands of vertices, whose points would
// hide the ground: its footprint shows only the grid points whose map column and row are
// multiples of footprintStep(count), so that at most about kMostFootprintPoints show.
constexpr int kMostFootprintPoints = 1000;
int footprintStep(int points);

// The colour of a footprint point the tool shows in `colour` and whose mask weight is
// `weight`: the tool's colour where the mask lets the whole effect through, kMaskedOutColour
// where it leaves the vertex out and, for a height tool, between the two by the weight where
// the mask fades the effect. Painting writes where at least half of it reaches
// (`painting`), so its points are either colour.
constexpr Rgb kMaskedOutColour = {0.22f, 0.26f, 0.42f};
Rgb footprintColour(const Rgb& colour, float weight, bool painting);

// The overlay pass of one frame. The footprint points carry the ring colours of `tables` for
// a height tool and are white for painting, dimmed by footprintColour where a mask leaves
// them out or fades the effect; a point on a block that `detail` (may be null)
// drew at a coarse level is lifted by that level's error, so that the ground drawn never
// hides it. Drag panning shows a white cross at the grabbed point; a ramp's band shows as its
// centre line and outline, lifted like the footprint over the blocks beneath them; with
// `boxOverlay` every block's box is drawn as red lines. Leaves lighting and texturing off and,
// after the boxes, front faces in line mode until the next frame.
void drawOverlayPass(const BlockGeometry& geometry, const LookupTables& tables, const EditResult& result,
                     bool boxOverlay, const TerrainDetail* detail = nullptr);

// The brush's outline as a bright ring on the ground, broken where no ground is. A point on a
// block that `detail` (may be null) drew at a coarse level is lifted by that level's error,
// as the footprint is. Leaves lighting and texturing off.
void drawBrushOutline(const BrushOutline& outline, const TerrainDetail* detail = nullptr);

// At the right of the view, in eye space: as long as the strength, red at its foot and green
// at its tip, upward for raising and downward for lowering. Expects the identity model-view.
void drawStrengthBar(float strength);
