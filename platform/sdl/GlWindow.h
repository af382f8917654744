#pragma once

#include <memory>
#include <string>

#include "engine/runner/Application.h"

struct SDL_Window;

namespace sdl {

// Why a window could not be made.
enum class WindowError {
    None,
    NoDisplay,  // no display to open a window on
    NoContext,  // a display, but no OpenGL ES 2 context
};

// An SDL window with an OpenGL ES 2.0 context made current on it. With
// `offscreen` it uses SDL's offscreen video driver (EGL, no display), so the
// same renderer can draw and read back frames on a machine without a screen.
class GlWindow {
  public:
    struct Config {
        std::string title = "Glintwick";
        int width = 960;
        int height = 640;
        bool offscreen = false;
        bool resizable = true;
        bool vsync = true;
        engine::GLContextAttrs attrs;

        // A fixed-size offscreen surface with no vsync: what shots and
        // benchmarks draw into.
        static Config offscreenSurface(int width, int height) {
            Config c;
            c.width = width;
            c.height = height;
            c.offscreen = true;
            c.resizable = false;
            c.vsync = false;
            return c;
        }
    };

    // Null on failure; `error` and `message` say why.
    static std::unique_ptr<GlWindow> create(const Config& config, WindowError* error,
                                            std::string* message);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    bool offscreen() const { return config_.offscreen; }
    // Size in window coordinates (the units of mouse positions).
    void windowSize(int& width, int& height) const;
    // Size of the GL surface in pixels (larger than the window size on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    bool vsyncActive() const { return vsync_; }

    // Destroys the GL context and makes a fresh one current (context-loss drills).
    bool recreateContext(std::string* message);
    void swap();

  private:
    explicit GlWindow(const Config& config) : config_(config) {}
    bool makeContext(std::string* message);

    Config config_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool videoStarted_ = false;
};

}  // namespace sdl
