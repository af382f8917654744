// The sprite stress workload in the engine: N rotating, scaled,
// semi-transparent sprites on the real scene graph, drawn by the GLES
// renderer offscreen, every frame finished with glFinish. The same cases,
// pictures and scatter as bench/peers/hand_batcher.cpp, printed in the same
// line format (median frame time and draw calls of a frame per case).
//
//     bench_sprite_stress [--frames N] [--case N/size/textures]
//
// --case runs that one case alone ("20000/eighth/1tex"), for profiling.
#include <GLES2/gl2.h>

#include <cstdio>
#include <vector>

#include "BenchAssets.h"
#include "engine/core/Log.h"
#include "engine/runner/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "peers/StressWorkload.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/sdl/GlWindow.h"

namespace {

using stress::kH;
using stress::kPicture;
using stress::kW;

class NullLog final : public engine::LogSink {
  public:
    void debug(std::string_view) override {}
    void system(engine::LogPriority, std::string_view, std::string_view) override {}
};

// The peer's picture, as an engine image.
engine::Image picture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::Image image;
    image.width = image.height = kPicture;
    image.rgba = stress::softSpot(r, g, b);
    return image;
}

struct Spinning {
    engine::Sprite* sprite;
    float degrees;
    float spin;  // degrees a frame
};

stress::Result runCase(const engine::Services& services, int n, float baseScale, int textures,
                       int frames) {
    engine::Director director(services);
    engine::Scene* scene = engine::Scene::create();
    stress::Scatter scatter;
    std::vector<Spinning> sprites;
    sprites.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        engine::Sprite* s = engine::Sprite::create(textures == 2 && i % 2 ? "b.png" : "a.png");
        const float x = scatter.next(kW), y = scatter.next(kH);
        s->setPosition(x, kH - y);
        s->setScale(baseScale * (0.75f + scatter.next(0.5f)));
        const float degrees = scatter.next(6.2831853f) * 57.29578f;
        const float spin = (0.5f + scatter.next(2.0f)) / 60.0f * 57.29578f;
        s->setRotation(degrees);
        s->setOpacity(160);
        scene->addChild(s);
        sprites.push_back({s, degrees, spin});
    }
    director.runWithScene(scene);
    std::vector<double> times;
    for (int f = 0; f < frames + 5; ++f) {
        const double start = stress::now();
        for (Spinning& s : sprites) {
            s.degrees += s.spin;
            s.sprite->setRotation(s.degrees);
        }
        director.mainLoop(1.0 / 60.0);
        glFinish();
        if (f >= 5) times.push_back((stress::now() - start) * 1e3);  // the first frames warm up
    }
    return {stress::median(times), static_cast<int>(services.renderer->lastFrameStats().drawCalls)};
}

}  // namespace

int main(int argc, char** argv) {
    const stress::Options options = stress::parseOptions(argc, argv);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string why;
    std::unique_ptr<sdl::GlWindow> window =
        sdl::GlWindow::create(sdl::GlWindow::Config::offscreenSurface(kW, kH), nullptr, &why);
    if (!window) {
        std::fprintf(stderr, "bench_sprite_stress: %s\n", why.c_str());
        return 2;
    }
    bench::MemoryAssets assets;
    assets.addPicture("a.png", picture(255, 128, 64));
    assets.addPicture("b.png", picture(64, 128, 255));
    NullLog log;
    gles::GlesRenderer renderer;
    renderer.setFramebufferSize(kW, kH);
    engine::Services services;
    services.assets = &assets;
    services.log = &log;
    services.renderer = &renderer;
    stress::forEachCase(options, [&](int n, float scale, int textures) {
        return runCase(services, n, scale, textures, options.frames);
    });
    return 0;
}
