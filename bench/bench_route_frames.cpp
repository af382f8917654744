// Whole game frames on the GLES renderer, offscreen: the real game brought to
// a screen by the headless player's script commands, then one frame per
// iteration (the scene's tick, the draw list, the renderer), finished with
// glFinish so the GPU's (on CI: Mesa llvmpipe's) work is in the time. The
// browser build's figure for the same screens is measured the same way in
// the page (see docs/PERFORMANCE.md).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessPlayer.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/sdl/GlDrivers.h"
#include "platform/sdl/GlWindow.h"

namespace {

std::unique_ptr<sdl::GlWindow>& window() {
    static std::unique_ptr<sdl::GlWindow> w;
    return w;
}

// The commands that bring the game from its start to each screen.
const std::vector<std::string> kTitle = {"wait 1"};
const std::vector<std::string> kReception = {"wait 1",   "tap 220 201", "wait 1",  "tap 868 278",
                                             "wait 1.1", "tap 480 263", "wait 1.5"};
const std::vector<std::string> kDressup = {"wait 1", "tap 220 201", "wait 1", "tap 480 263",
                                           "wait 1.5"};

void screen(benchmark::State& state, const std::vector<std::string>& route) {
    if (!window()) {
        state.SkipWithError("no OpenGL ES 2 context");
        return;
    }
    gles::GlesRenderer renderer;
    renderer.setFramebufferSize(960, 640);
    glintwick::HeadlessPlayer::PlatformHooks hooks;
    hooks.adjustServices = [&renderer](engine::Services& s) { s.renderer = &renderer; };
    std::ostringstream out;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out, hooks);
    for (const std::string& line : route) {
        std::string why;
        if (!player.execute(line, &why)) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    glFinish();
    for (auto _ : state) {
        player.runner().frames(1);
        glFinish();
    }
    state.counters["draw_calls"] = renderer.lastFrameStats().drawCalls;
}

void BM_TitleFrame(benchmark::State& state) {
    screen(state, kTitle);
}
void BM_ReceptionFrame(benchmark::State& state) {
    screen(state, kReception);
}
void BM_DressupFrame(benchmark::State& state) {
    screen(state, kDressup);
}

}  // namespace

BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReceptionFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DressupFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    window() =
        sdl::GlWindow::create(sdl::GlWindow::Config::offscreenSurface(960, 640), nullptr, nullptr);
    if (window()) sdl::keepGlDriversLoaded();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window().reset();
    return 0;
}
