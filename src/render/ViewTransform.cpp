#include "render/ViewTransform.h"

#include <GL/gl.h>

void applyCameraTransform(float distance, float pitch, float yaw, float panX, float panZ)
{
    glTranslatef(0.0f, 0.0f, distance);
    glRotatef(45.0f, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, 0.0f, -100.0f);
    glRotatef(pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(yaw, 0.0f, 1.0f, 0.0f);
    glTranslatef(panX, 0.0f, panZ);
}

void applyViewTransform(const Camera& camera)
{
    applyCameraTransform(camera.distance, camera.pitch, camera.yaw, camera.panX, camera.panZ);
}
