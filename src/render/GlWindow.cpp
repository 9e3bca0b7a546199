/*
 * Keeps the viewport size and the projection in step with GL. resize and reachFarthest both reload
 * the perspective through loadPerspective, setupGlState sets the fixed state once, and followZoom
 * sets the point size from the camera distance.
 */
#include "render/GlWindow.h"

#include "render/Lighting.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

GlWindow::~GlWindow() = default;

void GlWindow::resize(int width, int height)
{
    // A height of 0 would divide by zero in the aspect ratio.
    if (height == 0)
        height = 1;
    viewportWidth = width;
    viewportHeight = height;
    glViewport(0, 0, width, height);
    loadPerspective();
    glLoadIdentity();
}

void GlWindow::loadPerspective()
{
    const float aspect = static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight > 0 ? viewportHeight : 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(static_cast<double>(kVerticalFov), static_cast<double>(aspect),
                   static_cast<double>(farPlane / kFarPlane), static_cast<double>(farPlane));
    glMatrixMode(GL_MODELVIEW);
}

void GlWindow::reachFarthest(float farthest)
{
    // A little beyond, so that the farthest corner never lies on the plane itself.
    const float wanted = std::max(kFarPlane, farthest * 1.01f);
    // Skips reloading the projection when the plane has not moved.
    if (wanted == farPlane)
        return;
    farPlane = wanted;
    loadPerspective();
}

void GlWindow::setupGlState()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.3f, 0.6f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glPointSize(5.0f);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);

    setLightParameters(LightMode::Game);
    // A w of 0 makes light 0 a directional light along this vector.
    const GLfloat position[] = {0.0f, -30.0f, 0.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    glMaterialf(GL_FRONT, GL_SHININESS, 60.0f);

    glEnable(GL_CULL_FACE);
    glReady = true;
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlWindow::followZoom(float cameraDistance)
{
    // At exactly 100 neither branch runs and the previous size stays; both branches give 5 there
    // anyway. A distance of 300 gives 15.
    if (cameraDistance < 100.0f)
        pointSize = 5.0f;
    else if (cameraDistance > 100.0f)
        pointSize = cameraDistance * 0.05f;
    glPointSize(pointSize);
}
