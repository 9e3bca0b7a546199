// The mirror lines of mirrored editing, drawn over the terrain with the overlay pass.
#pragma once

#include "tools/Mirror.h"

// Draws the guide's line pieces a little above the ground and, for the half turn, a post and
// a cross at the centre, in one colour, unlit and untextured; leaves the line width at 1.
void drawMirrorGuide(const MirrorGuide& guide);
