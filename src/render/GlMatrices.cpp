/*
 * Reads GL's current matrices back into Matrix4 and builds the mouse ray from them, so the ray
 * matches the view GL draws with.
 */
#include "render/GlMatrices.h"

#include <GL/gl.h>

Matrix4 currentGlMatrix(unsigned which)
{
    float values[16];
    // `which` must be a glGet name that yields 16 floats.
    glGetFloatv(which, values);
    Matrix4 matrix;
    matrix.load(values);
    return matrix;
}

Ray mouseRayFromGl(float x, float y, int viewportWidth, int viewportHeight)
{
    return mouseRay(x, y, viewportWidth, viewportHeight, currentGlMatrix(GL_PROJECTION_MATRIX),
                    currentGlMatrix(GL_MODELVIEW_MATRIX));
}
