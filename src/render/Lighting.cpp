#include "render/Lighting.h"

#include <GL/gl.h>

namespace {

struct LightParameters {
    GLfloat ambient[4];
    GLfloat diffuse[4];
    GLfloat specular[4];
    GLfloat modelAmbient[4];     // the light model's ambient light
    GLfloat materialAmbient[4];  // the share of the ambient light a face reflects
    GLfloat materialSpecular[4];
};

// The game's light: GL's own defaults for the light model and the material's ambient, a
// white light with a grey ambient part, and shiny highlights.
constexpr LightParameters kGameLight = {
    {0.4f, 0.4f, 0.4f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
    {0.2f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
};

// Sculpting: the whole ambient part comes from the light, reflected whole, so a face turned
// away keeps kSculptAmbient of its texture; the diffuse part brings a face turned to the light
// up to the texture's full colour. No highlight hides the shape.
constexpr LightParameters kSculptLight = {
    {kSculptAmbient, kSculptAmbient, kSculptAmbient, 1.0f},
    {1.0f - kSculptAmbient, 1.0f - kSculptAmbient, 1.0f - kSculptAmbient, 1.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
};

constexpr GLfloat kGameLightDirection[] = {-100.0f, 100.0f, -100.0f, 0.0f};
constexpr GLfloat kSculptPosition[] = {kSculptLightDirection[0], kSculptLightDirection[1], kSculptLightDirection[2],
                                       0.0f};

}  // namespace

const char* lightName(LightMode mode) { return mode == LightMode::Sculpt ? "Sculpt light" : "Game light"; }

void setLightParameters(LightMode mode)
{
    const LightParameters& light = mode == LightMode::Sculpt ? kSculptLight : kGameLight;
    glLightfv(GL_LIGHT0, GL_AMBIENT, light.ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light.diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light.specular);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, light.modelAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, light.materialAmbient);
    glMaterialfv(GL_FRONT, GL_SPECULAR, light.materialSpecular);
}

void placeLight(LightMode mode)
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    setLightParameters(mode);
    if (mode == LightMode::Game) {
        glLightfv(GL_LIGHT0, GL_POSITION, kGameLightDirection);
        return;
    }
    // A direction given under the identity model-view is one in eye space: it turns with the
    // camera.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, kSculptPosition);
    glPopMatrix();
}
