#include "render/ViewTransform.h"

#include "render/GlMatrices.h"

#include <GL/gl.h>

#include <algorithm>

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

Ray cameraRay(const Camera& camera, float x, float y, int viewportWidth, int viewportHeight)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    applyViewTransform(camera);
    const Ray ray = mouseRayFromGl(x, y, viewportWidth, viewportHeight);
    glPopMatrix();
    return ray;
}

void applyOverview(const OverviewFrame& frame)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-frame.halfWidth, frame.halfWidth, -frame.halfHeight, frame.halfHeight, frame.nearDepth,
            frame.farDepth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Turned a quarter about x, the ground's y points at the eye; turned half about y before,
    // its +z points up the view and its -x to the right, so map rows grow downward and map
    // columns to the right, as in the heightmap image.
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    glTranslatef(-frame.centreX, -frame.eyeY, -frame.centreZ);
}

float farthestDepth(const Vec3& low, const Vec3& high)
{
    const Matrix4 m = currentGlMatrix(GL_MODELVIEW_MATRIX);
    float farthest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const float x = (corner & 1) ? high.x : low.x;
        const float y = (corner & 2) ? high.y : low.y;
        const float z = (corner & 4) ? high.z : low.z;
        farthest = std::max(farthest, -(m[2] * x + m[6] * y + m[10] * z + m[14]));
    }
    return farthest;
}
