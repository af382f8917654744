#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "platform/sdl/Atlas.h"

namespace engine {
class LogSink;
class Texture;
}  // namespace engine

namespace sdl {

// Draws the engine's draw lists with OpenGL ES 2.0 into the current context.
//
// Pictures are decoded once, premultiplied and packed into atlas pages (each
// with a border of repeated edge pixels), so a screen made of many pictures
// needs few draw calls: consecutive quads that share a GL texture and a blend
// mode go out in one call. A picture too large for a page gets a texture of
// its own. Layer groups are drawn into an offscreen surface and composited
// with their opacity and clip rectangle. A quad without a picture is drawn as
// a solid rectangle of its tint colour.
//
// The renderer keeps a CPU copy of every texture it made, so after a context
// loss it rebuilds everything without asking the engine for pixels again; it
// lets go of each picture's own decoded pixels once they are copied (a
// picture read from the assets decodes again if another renderer asks).
// Atlas space is not reused: the picture cache keeps every picture anyway.
class GlesRenderer final : public engine::Renderer {
  public:
    struct Options {
        int pageSize = 2048;  // atlas page side in pixels (capped by the GL limit)
        int border = 2;       // repeated edge pixels around each picture
    };

    explicit GlesRenderer(engine::LogSink* log = nullptr);
    GlesRenderer(engine::LogSink* log, Options options);
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // The size of the surface drawn into, in pixels (the window's drawable size).
    void setFramebufferSize(int width, int height);
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }

    // Clears the surface and draws the list, the design canvas stretched over it.
    void render(const engine::DrawList& list, engine::Size designSize) override;
    // Draws the list over what is on the surface now (platform overlays); these
    // draws are not counted in lastFrameStats().
    void renderOverlay(const engine::DrawList& list, engine::Size designSize);
    engine::RenderStats lastFrameStats() const override { return stats_; }

    // The pixels on the surface now, top row first.
    engine::Image readPixels() const;

    // The context is gone: forget every GL object without deleting it.
    void onContextLost();
    // A new context is current: rebuild shaders, buffers and textures.
    void onContextRestored();

    std::size_t atlasPageCount() const;
    std::size_t ownTextureCount() const;
    // GPU memory held by pictures and offscreen surfaces, in bytes.
    std::uint64_t textureBytes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    engine::RenderStats stats_;
    int fbWidth_ = 960;
    int fbHeight_ = 640;
};

}  // namespace sdl
