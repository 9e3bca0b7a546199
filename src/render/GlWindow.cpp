#include "render/GlWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>

GlWindow::~GlWindow() = default;

void GlWindow::resize(int width, int height)
{
    if (height == 0)
        height = 1;
    viewportWidth = width;
    viewportHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(static_cast<double>(kVerticalFov), static_cast<double>(static_cast<float>(width) / static_cast<float>(height)),
                   1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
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

    const GLfloat ambient[] = {0.4f, 0.4f, 0.4f, 0.0f};
    const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 0.0f};
    const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat position[] = {0.0f, -30.0f, 0.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);

    const GLfloat materialSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, materialSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, 60.0f);

    glEnable(GL_CULL_FACE);
    glReady = true;
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlWindow::followZoom(float cameraDistance)
{
    if (cameraDistance < 100.0f)
        pointSize = 5.0f;
    else if (cameraDistance > 100.0f)
        pointSize = cameraDistance * 0.05f;
    glPointSize(pointSize);
}
