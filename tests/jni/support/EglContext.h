#pragma once

#include <EGL/egl.h>

#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace jnitest {

// An OpenGL ES 2 context on an offscreen pbuffer, current on the calling
// thread: what the host's GL thread has when it calls into the library. Made
// on Mesa's surfaceless platform where there is one (no display needed), on
// the default display otherwise. Destroying it loses the context and every GL
// object in it, as Android does after a pause on many devices.
class EglContext {
  public:
    // Null when no context can be made here; `error` says why.
    static std::unique_ptr<EglContext> create(int width, int height, std::string* error);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // The pbuffer's pixels now, top row first.
    engine::Image readPixels() const;

  private:
    EglContext() = default;

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace jnitest
