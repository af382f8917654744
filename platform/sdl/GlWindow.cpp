#include "platform/sdl/GlWindow.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstring>

namespace sdl {

namespace {

bool isDisplaylessDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::create(const Config& config, WindowError* error,
                                           std::string* message) {
    auto fail = [&](WindowError why, std::string text) -> std::unique_ptr<GlWindow> {
        if (error) *error = why;
        if (message) *message = std::move(text);
        return nullptr;
    };
    if (error) *error = WindowError::None;

    // The offscreen driver is asked for by name; otherwise SDL picks the
    // desktop's own, and falls back to a displayless one when there is none.
    if (config.offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    std::unique_ptr<GlWindow> w(new GlWindow(config));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(config.offscreen ? WindowError::NoContext : WindowError::NoDisplay,
                    std::string("video start-up failed: ") + SDL_GetError());
    w->videoStarted_ = true;
    if (!config.offscreen && isDisplaylessDriver(SDL_GetCurrentVideoDriver()))
        return fail(WindowError::NoDisplay, std::string("only the ") + SDL_GetCurrentVideoDriver() +
                                                " video driver is available");

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, config.attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, config.attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, config.attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, config.attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, config.attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.offscreen) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (!w->window_)
        return fail(WindowError::NoContext, std::string("no window: ") + SDL_GetError());
    std::string why;
    if (!w->makeContext(&why)) return fail(WindowError::NoContext, why);
    return w;
}

bool GlWindow::makeContext(std::string* message) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        if (message) *message = std::string("no OpenGL ES 2 context: ") + SDL_GetError();
        return false;
    }
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        if (message) *message = std::string("cannot use the OpenGL ES context: ") + SDL_GetError();
        return false;
    }
    vsync_ = false;
    if (config_.vsync && !config_.offscreen) {
        // Adaptive sync first (late frames tear instead of halving the rate).
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    return true;
}

GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void GlWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

bool GlWindow::recreateContext(std::string* message) {
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    return makeContext(message);
}

void GlWindow::swap() {
    SDL_GL_SwapWindow(window_);
    // Swapping an offscreen (pbuffer) surface does nothing, so nothing would
    // ever hand the frame's GL work to the driver: its command buffers and the
    // vertex stores of every frame would pile up. Finishing here keeps memory
    // flat and leaves one frame's work in flight at most.
    if (config_.offscreen) glFinish();
}

}  // namespace sdl
