/*
 * Builds an offscreen OpenGL ES 2 context step by step: display, API, configuration, pbuffer,
 * context, then making it current. Each step uses handles from the earlier ones, and a failure at
 * any of them ends in the destructor, which releases whatever had been made. Reading pixels relies
 * on the context still being current on the calling thread.
 */
#include "support/EglContext.h"

#include <EGL/eglext.h>

#include <cstring>

#include "platform/gles/GlesRenderer.h"

namespace jnitest {

namespace {

bool hasClientExtension(const char* name) {
    // Asking without a display yields the client extensions; EGL returns null where it does not
    // support that query, which counts as not having the extension.
    const char* all = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    return all && std::strstr(all, name) != nullptr;
}

EGLDisplay openDisplay() {
    if (hasClientExtension("EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay d =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            // If this display is missing or does not initialise, control falls through to the
            // default display.
            if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::create(int width, int height, std::string* error) {
    // Returning null from here also destroys the half-built `c`, whose handles start as the EGL
    // "none" values, so the destructor can tell what exists.
    auto fail = [error](const char* why) -> std::unique_ptr<EglContext> {
        if (error) *error = why;
        return nullptr;
    };
    std::unique_ptr<EglContext> c(new EglContext());
    c->width_ = width;
    c->height_ = height;
    c->display_ = openDisplay();
    if (c->display_ == EGL_NO_DISPLAY) return fail("no EGL display");
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("no OpenGL ES API");
    // The attributes the game asks its host for: RGBA 8888, depth 24, stencil 8.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_STENCIL_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // eglChooseConfig can succeed and still match nothing, so the count is checked too.
    if (!eglChooseConfig(c->display_, configAttributes, &config, 1, &found) || found == 0)
        return fail("no pbuffer configuration for OpenGL ES 2");
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    c->surface_ = eglCreatePbufferSurface(c->display_, config, surfaceAttributes);
    if (c->surface_ == EGL_NO_SURFACE) return fail("no pbuffer surface");
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    c->context_ = eglCreateContext(c->display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (c->context_ == EGL_NO_CONTEXT) return fail("no OpenGL ES 2 context");
    if (!eglMakeCurrent(c->display_, c->surface_, c->surface_, c->context_))
        return fail("the context cannot be made current");
    return c;
}

EglContext::~EglContext() {
    if (display_ == EGL_NO_DISPLAY) return;
    // A context that is current is only marked for deletion, so it is released first. This
    // releases whichever context the thread has current, not just this one: destroy an old
    // EglContext before creating its replacement, or the new one ends up not current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
}

engine::Image EglContext::readPixels() const {
    // Framebuffer 0 is the pbuffer itself, read at the size given to create().
    return gles::readFramebuffer(0, width_, height_);
}

}  // namespace jnitest
