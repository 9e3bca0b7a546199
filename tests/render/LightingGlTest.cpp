// The terrain's two lights, read back from the frame buffer: a textured face lit by each,
// turned toward the eye, sideways and away. The sculpting light never gives a face less than
// a quarter of its texture's colour and gives a face turned to the eye the whole of it; the
// game's light leaves a face turned from it darker than that.
#include "render/GlWindow.h"
#include "render/Lighting.h"
#include "support/GlTest.h"

#include <GL/gl.h>

#include <array>
#include <cmath>

namespace {

constexpr std::array<int, 3> kTexel = {200, 160, 120};

class LightingGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        window.resize(kWidth, kHeight);
        window.setupGlState();
        const std::array<GLubyte, 16> texels = {
            GLubyte(kTexel[0]), GLubyte(kTexel[1]), GLubyte(kTexel[2]), 255,
            GLubyte(kTexel[0]), GLubyte(kTexel[1]), GLubyte(kTexel[2]), 255,
            GLubyte(kTexel[0]), GLubyte(kTexel[1]), GLubyte(kTexel[2]), 255,
            GLubyte(kTexel[0]), GLubyte(kTexel[1]), GLubyte(kTexel[2]), 255,
        };
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    void TearDown() override { glDeleteTextures(1, &texture); }

    // A square facing the eye across the whole view, in `mode`'s light, with the vertex
    // normal `normal` (eye space); the colour read back from the middle.
    std::array<int, 3> litColour(LightMode mode, const std::array<float, 3>& normal)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        placeLight(mode);
        const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glEnable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        glNormal3f(normal[0] / length, normal[1] / length, normal[2] / length);
        // Far enough in front of the eye to fill the view.
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex3f(-100, -100, -50);
        glTexCoord2f(1, 0);
        glVertex3f(100, -100, -50);
        glTexCoord2f(1, 1);
        glVertex3f(100, 100, -50);
        glTexCoord2f(0, 1);
        glVertex3f(-100, 100, -50);
        glEnd();
        glFinish();
        std::array<GLubyte, 4> pixel{};
        glReadBuffer(GL_BACK);
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return {pixel[0], pixel[1], pixel[2]};
    }

    GlWindow window;
    GLuint texture = 0;
};

TEST_F(LightingGl, TheSculptingLightKeepsAQuarterOfTheTextureOnEveryFace)
{
    // The game's light comes from (-1, 1, -1) in these eye coordinates; its opposite is the
    // face it leaves darkest.
    const float away = 1.0f / std::sqrt(3.0f);
    struct Case {
        const char* what;
        LightMode mode;
        std::array<float, 3> normal;
        float least, most;  // bounds of the share of the texture's colour
    } const cases[] = {
        {"sculpt, toward its light", LightMode::Sculpt, {-1, 1, 1}, 0.98f, 1.0f},
        {"sculpt, sideways to it", LightMode::Sculpt, {1, 1, 0}, 0.24f, 0.27f},
        {"sculpt, away from it", LightMode::Sculpt, {1, -1, -1}, 0.24f, 0.27f},
        {"sculpt, toward the eye", LightMode::Sculpt, {0, 0, 1}, 0.66f, 0.70f},
        {"sculpt, up the view", LightMode::Sculpt, {0, 1, 1}, 0.84f, 0.88f},
        {"game, turned from its light", LightMode::Game, {away, -away, away}, 0.0f, 0.2f},
    };
    for (const Case& c : cases) {
        const std::array<int, 3> colour = litColour(c.mode, c.normal);
        for (int channel = 0; channel < 3; ++channel) {
            const float share = float(colour[std::size_t(channel)]) / float(kTexel[std::size_t(channel)]);
            EXPECT_GE(share, c.least) << c.what << ", channel " << channel << ": " << colour[std::size_t(channel)];
            EXPECT_LE(share, c.most) << c.what << ", channel " << channel << ": " << colour[std::size_t(channel)];
        }
    }
}

TEST_F(LightingGl, GoingBackToTheGameLightRestoresItsLook)
{
    // The sculpting light changes the light model and the material; the game's light drawn
    // after it looks as it did before.
    const std::array<float, 3> normal = {0.3f, 0.5f, 0.8f};
    const std::array<int, 3> before = litColour(LightMode::Game, normal);
    litColour(LightMode::Sculpt, normal);
    EXPECT_EQ(litColour(LightMode::Game, normal), before);
}

}  // namespace
