// The mirror lines of mirrored editing, drawn over the terrain with the overlay pass.
#pragma once

#include "tools/Mirror.h"

class TerrainDetail;

// Draws the guide's line pieces a little above the ground and, for the half turn, a post and
// a cross at the centre, in one colour, unlit and untextured; leaves the line width at 1. A
// piece on a block that `detail` (may be null) drew coarse is lifted by that block's error,
// so the coarser ground does not hide it.
void drawMirrorGuide(const MirrorGuide& guide, const TerrainDetail* detail = nullptr);
