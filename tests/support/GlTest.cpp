#include "support/GlTest.h"

#include "platform/OffscreenGl.h"
#include "render/Textures.h"

#include <GL/gl.h>

#include <cstdlib>
#include <string>

void GlTest::SetUp()
{
    // ctest says which tier it runs a test in (tests/CMakeLists.txt), by the suite's name.
    const char* tier = std::getenv("TELLURIX_TEST_TIER");
    ASSERT_FALSE(tier && std::string(tier) == "unit")
        << "this test makes a GL context, so ctest must run it in the gl tier: end the name of suite "
        << ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() << " in Gl";
    std::string error;
    ASSERT_TRUE(platform::createOffscreenGl(kWidth, kHeight, error)) << error;
    glViewport(0, 0, kWidth, kHeight);
    while (glGetError() != GL_NO_ERROR) {
    }
    // An earlier test's editor may have gone with block textures still to be made; their names
    // mean nothing in this test's objects.
    dropDeferredBlockTextures();
}

void lookStraightDown(double left, double right, double bottom, double top, double depth)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -depth, depth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
}
