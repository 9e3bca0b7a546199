#include "render/MenuIcons.h"

#include <GL/gl.h>

void uploadIcons(const uint8_t (*icons)[kIconBytes], int count, unsigned* names)
{
    glGenTextures(count, names);
    for (int i = 0; i < count; ++i) {
        glBindTexture(GL_TEXTURE_2D, names[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kIconSide, kIconSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     icons[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
}
