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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchAssets.h"
#include "engine/core/Log.h"
#include "engine/runner/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/sdl/GlWindow.h"

namespace {

constexpr int kW = 960;
constexpr int kH = 640;
constexpr int kPicture = 64;

class NullLog final : public engine::LogSink {
  public:
    void debug(std::string_view) override {}
    void system(engine::LogPriority, std::string_view, std::string_view) override {}
};

// A round, soft-edged picture (the peer draws the same one).
engine::Image picture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::Image image;
    image.width = image.height = kPicture;
    image.rgba.resize(kPicture * kPicture * 4);
    for (int y = 0; y < kPicture; ++y) {
        for (int x = 0; x < kPicture; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kPicture - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / kPicture - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) * 2;
            std::uint8_t* p = &image.rgba[static_cast<std::size_t>(y * kPicture + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<std::uint8_t>(std::clamp(1.0f - d, 0.0f, 1.0f) * 255.0f);
        }
    }
    return image;
}

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Spinning {
    engine::Sprite* sprite;
    float degrees;
    float spin;  // degrees a frame
};

struct Result {
    double medianMs;
    int drawCalls;
};

Result runCase(const engine::Services& services, int n, float baseScale, int textures, int frames) {
    engine::Director director(services);
    engine::Scene* scene = engine::Scene::create();
    bench::Scatter scatter;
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
        const double start = now();
        for (Spinning& s : sprites) {
            s.degrees += s.spin;
            s.sprite->setRotation(s.degrees);
        }
        director.mainLoop(1.0 / 60.0);
        glFinish();
        if (f >= 5) times.push_back((now() - start) * 1e3);  // the first frames warm up
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2],
            static_cast<int>(services.renderer->lastFrameStats().drawCalls)};
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
    const char* only = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--case")) only = argv[i + 1];
    }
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
    for (int n : {1000, 5000, 20000}) {
        for (const char* size : {"full", "eighth"}) {
            for (int textures : {1, 2}) {
                char name[32];
                std::snprintf(name, sizeof name, "%d/%s/%dtex", n, size, textures);
                if (only && std::strcmp(only, name) != 0) continue;
                const float scale = std::strcmp(size, "full") == 0 ? 1.0f : 0.125f;
                const Result r = runCase(services, n, scale, textures, frames);
                std::printf("sprite_frame_ms\t%s\t%.3f\n", name, r.medianMs);
                std::printf("sprite_draw_calls\t%s\t%d\n", name, r.drawCalls);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
