/*
 * Wraps the fixed-function GL calls of a frame in named steps, each setting only the state its
 * pass needs in the current context. Every step acts on whatever state the previous one left.
 */
#include "render/FrameSteps.h"

#include <GL/gl.h>

#include <algorithm>

void beginFrame()
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // This acts on whichever matrix mode is current, which beginFrame does not set itself.
    glLoadIdentity();
}

void loadIdentityView()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void beginUnlitPass()
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
}

void beginTerrainPass()
{
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void beginScreenPass()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLoadIdentity();
}

void clearFrame() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void finishFrame() { glFinish(); }

std::vector<uint8_t> readFramePixels(int width, int height)
{
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height) * 3);
    // Packs rows tightly, so 3 bytes a pixel fit the buffer: a width of 5 gives 15-byte rows,
    // which an alignment of 4 would pad to 16 and overrun.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL gives the bottom row first.
    std::vector<uint8_t> rows(pixels.size());
    const std::size_t rowBytes = std::size_t(width) * 3;
    for (std::size_t y = 0; y < std::size_t(height); ++y)
        std::copy_n(pixels.data() + (std::size_t(height) - 1 - y) * rowBytes, rowBytes, rows.data() + y * rowBytes);
    return rows;
}

std::string rendererName()
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null when it fails, for instance with no current context.
    return renderer ? renderer : "unknown";
}
