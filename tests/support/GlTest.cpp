#include "support/GlTest.h"

#include "platform/OffscreenGl.h"

#include <GL/gl.h>

#include <string>

void GlTest::SetUp()
{
    std::string error;
    ASSERT_TRUE(platform::createOffscreenGl(kWidth, kHeight, error)) << error;
    glViewport(0, 0, kWidth, kHeight);
    while (glGetError() != GL_NO_ERROR) {
    }
}
