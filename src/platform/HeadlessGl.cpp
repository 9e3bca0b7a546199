/*
 * Makes a GL context with no display: create() fetches the platform-display entry point, opens and
 * initialises Mesa's surfaceless display, picks one pbuffer config, makes the pixel buffer, binds
 * desktop GL, creates a context and makes it current, stopping at the first step that fails. Each
 * handle is stored in the object as soon as it exists, so the destructor releases whatever a
 * failed create() left behind.
 */
#include "platform/HeadlessGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace platform {

namespace {

// eglGetError reports and clears the last error of this thread, so this is called right after the
// failing EGL call; the code appears as a decimal number.
std::string eglProblem(const char* step) { return std::string(step) + " (EGL error " + std::to_string(eglGetError()) + ")"; }

}  // namespace

HeadlessGl::~HeadlessGl()
{
    if (!display_)
        return;
    // Unbinding first means the context and surface are no longer current when they are destroyed
    // below.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_)
        eglDestroyContext(display_, context_);
    if (surface_)
        eglDestroySurface(display_, surface_);
    eglTerminate(display_);
}

bool HeadlessGl::create(int width, int height, std::string& error)
{
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL cannot choose a platform here, so no GL context can be made without a display";
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error = eglProblem("Mesa's surfaceless EGL platform is not available");
        return false;
    }
    display_ = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                       EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 16,
                                       EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // Only one config is asked for; a call that succeeds but matches nothing leaves found at 0.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found < 1) {
        error = eglProblem("EGL offers no RGBA pixel buffer with a depth buffer for desktop GL");
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) {
        // Reset so that the destructor's null test skips it.
        surface_ = nullptr;
        error = eglProblem("EGL cannot make a pixel buffer of that size");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = eglProblem("EGL does not offer desktop GL");
        return false;
    }
    // No version asked: Mesa then gives a compatibility profile, which has the fixed
    // function pipeline the editor draws with.
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context_ == EGL_NO_CONTEXT) {
        context_ = nullptr;
        error = eglProblem("EGL cannot create a GL context");
        return false;
    }
    if (!eglMakeCurrent(display, surface_, surface_, context_)) {
        error = eglProblem("EGL cannot make the GL context current");
        return false;
    }
    return true;
}

}  // namespace platform
