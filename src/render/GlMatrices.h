// The matrices GL holds, read back for the CPU side: picking rays and the view volume are
// computed from exactly what GL draws with.
#pragma once

#include "landscape/Matrix4.h"
#include "tools/Picking.h"

// GL's current projection or modelview matrix (GL_PROJECTION_MATRIX / GL_MODELVIEW_MATRIX).
Matrix4 currentGlMatrix(unsigned which);

// The ray through client pixel (x, y) with the projection and modelview matrices current in GL.
Ray mouseRayFromGl(float x, float y, int viewportWidth, int viewportHeight);
