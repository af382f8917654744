// The GLES renderer, offscreen: time per frame and draw calls per frame for
// sprites from one atlas page and from two alternating textures too big for
// the atlas, and the frame plan on its own. Each frame ends with glFinish, so the times include the
// GPU's (on CI: Mesa llvmpipe's) work; "CPU" is the time of the calling thread and submit_us the
// time spent inside render() itself.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "BenchAssets.h"
#include "engine/render/Texture.h"
#include "platform/gles/FramePlan.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/gles/TextureStore.h"
#include "platform/sdl/GlWindow.h"

namespace {

constexpr int kW = 960;
constexpr int kH = 640;

std::unique_ptr<sdl::GlWindow>& window() {
    static std::unique_ptr<sdl::GlWindow> w;
    return w;
}

engine::DrawList sprites(int n, const engine::Texture* a, const engine::Texture* b) {
    engine::DrawList list;
    bench::Scatter scatter;
    for (int i = 0; i < n; ++i) {
        const float x = scatter.next(kW - 32), y = scatter.next(kH - 32);
        engine::Quad q;
        q.texture = i % 2 ? b : a;
        q.v[0] = {x, y, 0, 1};
        q.v[1] = {x + 32, y, 1, 1};
        q.v[2] = {x, y + 32, 0, 0};
        q.v[3] = {x + 32, y + 32, 1, 0};
        q.color = {255, 255, 255, 200};
        list.addQuad(q);
    }
    return list;
}

void run(benchmark::State& state, int pictureWidth) {
    if (!window()) {
        state.SkipWithError("no OpenGL ES 2 context");
        return;
    }
    gles::GlesRenderer renderer;
    renderer.setFramebufferSize(kW, kH);
    engine::Ref<engine::Texture> a(
        new engine::Texture("a", bench::solid(pictureWidth, 32, 0xff8040ffu)));
    engine::Ref<engine::Texture> b(
        new engine::Texture("b", bench::solid(pictureWidth, 32, 0x4080ffffu)));
    const engine::DrawList list = sprites(static_cast<int>(state.range(0)), a.get(), b.get());
    renderer.render(list, {kW, kH});  // pictures decoded and uploaded before timing
    glFinish();
    // The renderer's own share: building the batches and issuing the calls.
    double submitSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        renderer.render(list, {kW, kH});
        submitSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        glFinish();
    }
    state.counters["submit_us"] = submitSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = renderer.lastFrameStats().drawCalls;
    state.counters["quads"] = renderer.lastFrameStats().quads;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderOneAtlas(benchmark::State& state) {
    run(state, 32);
}
BENCHMARK(BM_RenderOneAtlas)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Pictures wider than an atlas page: each quad switches texture.
void BM_RenderTwoTextures(benchmark::State& state) {
    run(state, 2100);
}
BENCHMARK(BM_RenderTwoTextures)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The frame plan alone (batching a draw list into vertices and draw commands),
// which needs no GL: the renderer's CPU share without the driver's.
void BM_PlanFrame(benchmark::State& state) {
    gles::TextureStore store(nullptr, 2048, 2);
    gles::FramePlan plan;
    engine::Ref<engine::Texture> a(new engine::Texture("a", bench::solid(32, 32, 0xff8040ffu)));
    engine::Ref<engine::Texture> b(new engine::Texture("b", bench::solid(32, 32, 0x4080ffffu)));
    const engine::DrawList list = sprites(static_cast<int>(state.range(0)), a.get(), b.get());
    plan.build(list, {kW, kH}, store);  // pictures placed before timing
    for (auto _ : state) {
        plan.build(list, {kW, kH}, store);
        benchmark::DoNotOptimize(plan.vertices().data());
    }
    state.counters["commands"] = static_cast<double>(plan.commands().size());
}
BENCHMARK(BM_PlanFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string why;
    window() =
        sdl::GlWindow::create(sdl::GlWindow::Config::offscreenSurface(kW, kH), nullptr, &why);
    if (!window()) std::fprintf(stderr, "bench_renderer: %s\n", why.c_str());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window().reset();
    return 0;
}
