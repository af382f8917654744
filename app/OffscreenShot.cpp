/*
 * Renders the director's current draw list into a hidden GL surface, reads the pixels back and
 * writes them to a file as a PNG. The window and renderer are set up by the first call that
 * succeeds in creating them and are reused by later calls.
 */
#include "app/OffscreenShot.h"

#include <cstdio>
#include <memory>

#include "engine/render/Image.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/sdl/GlDrivers.h"
#include "platform/sdl/GlWindow.h"

namespace glintwick {

namespace {
// Members are destroyed in reverse order, so the renderer goes while the window and its GL context
// still exist. Keep the window first.
struct Offscreen {
    std::unique_ptr<sdl::GlWindow> window;
    std::unique_ptr<gles::GlesRenderer> renderer;
};
}  // namespace

// Shots are of the whole design canvas, one pixel a point.
constexpr int kShotWidth = 960;
constexpr int kShotHeight = 640;

bool writeOffscreenShot(engine::Director& director, const std::string& file, std::string* error) {
    static Offscreen screen;
    // A failed creation leaves the window null, so the next shot tries again.
    if (!screen.window) {
        std::string message;
        screen.window = sdl::GlWindow::create(
            sdl::GlWindow::Config::offscreenSurface(kShotWidth, kShotHeight), nullptr, &message);
        if (!screen.window) {
            if (error) *error = "no offscreen GL context: " + message;
            return false;
        }
        sdl::keepGlDriversLoaded();
        screen.renderer = std::make_unique<gles::GlesRenderer>(&director.log());
        screen.renderer->setFramebufferSize(kShotWidth, kShotHeight);
    }
    engine::DrawList list;
    director.buildDrawList(list);
    screen.renderer->render(list, director.getWinSize());
    const engine::Image image = screen.renderer->readPixels();
    const engine::Bytes png = engine::encodePng(image);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    // An empty PNG counts as a failed write. The file has been opened for writing by then, so its
    // earlier content is gone either way.
    if (!f || png.empty()) {
        if (f) std::fclose(f);
        if (error) *error = "cannot write " + file;
        return false;
    }
    // A short write, as on a full disk, is reported as a failure, but the part already written
    // stays in the file.
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    std::fclose(f);
    if (!ok && error) *error = "cannot write " + file;
    return ok;
}

}  // namespace glintwick
