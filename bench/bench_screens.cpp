// The game's screens on the real frame path (offscreen window, GLES renderer,
// every frame finished with glFinish): the first frame after a scene change,
// the first frame of a repeat visit, the busiest frame of each screen and of
// each transition, draw calls, texture memory and resident memory, and the
// resident memory after many scene changes. Prints one tab-separated line per
// figure ("figure<TAB>name<TAB>value"); bench/run takes medians over runs and
// prints the table.
//
//     bench_screens [--assets DIR] [--changes N] [--callgrind] [--transitions-only]
//
// --callgrind: run under `valgrind --tool=callgrind --collect-atstart=no` with
// LP_NUM_THREADS=0 (the rasteriser on the main thread); instructions are
// counted only in each screen's steady frames and each transition's frames
// with its pictures resident, one dump per figure, named after it.
#include <malloc.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/render/Texture.h"
#include "engine/runner/Director.h"
#include "engine/runner/Transition.h"
#include "platform/sdl/DesktopPlatform.h"
#include "scenes/common/Routes.h"
#include "scenes/menus/LoadingScene.h"

namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Resident set size in MiB, from /proc.
double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

void put(const char* figure, const std::string& name, double value) {
    std::printf("%s\t%s\t%.3f\n", figure, name.c_str(), value);
}

struct Bench {
    sdl::DesktopPlatform& platform;
    engine::Director& director;

    // One frame, in milliseconds of wall time.
    double frame() {
        const double start = now();
        platform.frame();
        return (now() - start) * 1e3;
    }
    // The busiest of `n` frames.
    double busiest(int n) {
        double worst = 0;
        for (int i = 0; i < n; ++i) worst = std::max(worst, frame());
        return worst;
    }
    // The busiest of `n` frames, their instructions counted under callgrind
    // as the figure `name`.
    double counted(int n, const std::string& name) {
        CALLGRIND_TOGGLE_COLLECT;
        const double worst = busiest(n);
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(name.c_str());
        return worst;
    }
};

// The game's log lines would only slow the frames down.
class QuietLog final : public engine::LogSink {
  public:
    void debug(std::string_view) override {}
    void system(engine::LogPriority, std::string_view, std::string_view) override {}
};

struct Screen {
    routes::SceneId id;
    std::string name;
};

}  // namespace

int main(int argc, char** argv) {
    std::string assets = "assets";
    int changes = 1000;
    bool callgrind = false;
    bool transitionsOnly = false;  // no tour of the screens, no scene changes after
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--callgrind"))
            callgrind = true;
        else if (!std::strcmp(argv[i], "--transitions-only"))
            transitionsOnly = true;
        else if (i + 1 < argc && !std::strcmp(argv[i], "--assets"))
            assets = argv[++i];
        else if (i + 1 < argc && !std::strcmp(argv[i], "--changes"))
            changes = std::atoi(argv[++i]);
    }
    if (callgrind || transitionsOnly) changes = 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sdl::DesktopOptions options;
    options.offscreen = true;
    options.vsync = false;
    options.assetRoot = assets;
    options.adNeverCloses = false;
    AppDelegate app;
    app.initGLContextAttrs();
    std::string error;
    int code = 0;
    QuietLog quiet;
    auto platform = sdl::DesktopPlatform::create(options, engine::Application::glContextAttrs(),
                                                 &error, &code, &quiet);
    if (!platform) {
        std::fprintf(stderr, "bench_screens: %s\n", error.c_str());
        return code;
    }
    put("rss_before_title", "-", residentMiB());
    engine::Director director(platform->services());
    platform->attach(director);
    app.applicationDidFinishLaunching();
    Bench b{*platform, director};

    std::vector<Screen> screens;
    for (const routes::Route& r : routes::table()) {
        if (r.id == routes::SceneId::None) continue;
        screens.push_back({r.id, r.className});
    }
    auto show = [&](routes::SceneId id) {
        // A loading screen's full-screen ad would cover the next screen: it closes first.
        for (int i = 0; i < 600 && platform->host().adOnScreen(); ++i) platform->frame();
        if (id == routes::SceneId::Loading) LoadingScene::sceneNum = 1;
        director.replaceScene(routes::createScene(id));
    };
    constexpr int kFrames = 60;  // a second of each screen
    for (int visit = 0; visit < (transitionsOnly ? 0 : 2); ++visit) {
        for (const Screen& s : screens) {
            show(s.id);
            const double first = b.frame();
            const double busiest =
                visit == 0 ? b.counted(kFrames, "busiest_frame " + s.name) : b.busiest(kFrames);
            if (visit == 0) {
                put("first_frame_ms", s.name, first);
                put("busiest_frame_ms", s.name, busiest);  // after the first
                put("draw_calls", s.name, platform->renderer().lastFrameStats().drawCalls);
                put("texture_mib", s.name,
                    static_cast<double>(platform->renderer().textureBytes()) / (1 << 20));
                put("rss_mib", s.name, residentMiB());
            } else {
                put("repeat_frame_ms", s.name, first);
            }
        }
    }
    put("rss_after_tour", "-", residentMiB());

    // The game's transitions: the selection wipes into each room, a loading
    // screen cross-fades into the room it opens. Each is run twice: first as
    // the game meets it (the incoming scene's pictures read, decoded and sent
    // in its first frame), then with those pictures already on the GPU, held
    // by another copy of the incoming scene, so that only drawing is left.
    using MakeTransition = engine::Scene* (*)(float, engine::Scene*);
    const auto transition = [&](const char* figure, routes::SceneId from, routes::SceneId to,
                                const std::string& name, MakeTransition make) {
        show(from);
        b.busiest(2);
        director.replaceScene(make(0.5f, routes::createScene(to)));
        const double first = b.frame();
        put((std::string(figure) + "_first_ms").c_str(), name, first);
        put((std::string(figure) + "_busiest_ms").c_str(), name, std::max(first, b.busiest(35)));
        engine::Ref<engine::Scene> holder(routes::createScene(to));
        show(from);
        b.busiest(2);
        director.replaceScene(make(0.5f, routes::createScene(to)));
        put((std::string(figure) + "_resident_busiest_ms").c_str(), name,
            b.counted(36, std::string(figure) + "_resident " + name));
    };
    for (const routes::Route& r : routes::table()) {
        if (r.card > 0) {
            transition("wipe", routes::SceneId::Selection, r.id, r.className,
                       [](float d, engine::Scene* in) -> engine::Scene* {
                           return engine::TransitionHorizontalWipe::create(d, in);
                       });
        }
        if (r.loadingNum > 0) {
            transition("fade", routes::SceneId::Loading, r.id, r.className,
                       [](float d, engine::Scene* in) -> engine::Scene* {
                           return engine::TransitionCrossFade::create(d, in);
                       });
        }
    }

    const double before = residentMiB();
    for (int i = 0; i < changes; ++i) {
        show(screens[static_cast<std::size_t>(i) % screens.size()].id);
        b.frame();
    }
    put("rss_after_changes", std::to_string(changes), residentMiB());
    put("rss_growth_pct", std::to_string(changes), (residentMiB() / before - 1.0) * 100.0);
    put("texture_mib_after_changes", std::to_string(changes),
        static_cast<double>(platform->renderer().textureBytes()) / (1 << 20));
    put("live_pictures_after_changes", std::to_string(changes),
        static_cast<double>(engine::Texture::liveCount()));
    const struct mallinfo2 heap = mallinfo2();
    put("heap_in_use_mib", std::to_string(changes), static_cast<double>(heap.uordblks) / (1 << 20));
    put("heap_held_mib", std::to_string(changes), static_cast<double>(heap.arena) / (1 << 20));
    return 0;
}
