// The game's screens on the real frame path (offscreen window, GLES renderer,
// every frame finished with glFinish): the first frame after a scene change,
// the first frame of a repeat visit, the busiest frame of each screen and of
// each transition, draw calls, texture memory beside the screen's pictures
// decoded once, resident memory, the heap and the pictures' CPU copies, and
// the resident memory after many scene changes. Prints one tab-separated line per
// figure ("figure<TAB>name<TAB>value"); bench/run takes medians over runs and
// prints the table.
//
//     bench_screens [--assets DIR] [--changes N] [--parts] [--untuned-heap] [--callgrind]
//                   [--transitions-only] [--loading-only] [--unpaced]
//
// --parts adds where the resident memory is after the tour and after the
// changes (heap, anonymous mappings, each library), from /proc/self/smaps.
// --callgrind: run under `valgrind --tool=callgrind --collect-atstart=no` with
// LP_NUM_THREADS=0 (the rasteriser on the main thread); instructions are
// counted only in each screen's steady frames and each transition's frames
// with its pictures resident, one dump per figure, named after it.
// --transitions-only skips the tour of the screens and the scene changes;
// --loading-only runs the loading screens as the game meets them alone.
// Frames are paced at the game's 60 per second (each starts 1/60 s after the one
// before, the wait not in its figure); --unpaced runs them back to back.
#include <malloc.h>
#include <sys/resource.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/render/Texture.h"
#include "engine/runner/Director.h"
#include "engine/runner/Transition.h"
#include "platform/sdl/DesktopPlatform.h"
#include "platform/sdl/HeapTuning.h"
#include "platform/sdl/ResidentMemory.h"
#include "scenes/common/Routes.h"
#include "scenes/menus/LoadingScene.h"

namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Resident set size in MiB.
double residentMiB() {
    return static_cast<double>(sdl::residentBytes()) / (1 << 20);
}

// Pages the process has touched for the first time (every thread): memory
// newly taken from the system costs one each.
long minorFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void put(const char* figure, const std::string& name, double value) {
    std::printf("%s\t%s\t%.3f\n", figure, name.c_str(), value);
}

// Where the resident memory is, from /proc/self/smaps: the malloc heap and
// other anonymous mappings, and each file-backed mapping (the driver, LLVM,
// the other libraries), in MiB. Printed as "rss_part<TAB>kind<TAB>MiB"
// figures, one per kind, largest first.
void putResidentParts(const char* figure) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line, kind;
    std::vector<std::pair<std::string, double>> parts;
    auto add = [&](const std::string& k, double kib) {
        for (auto& [name, v] : parts)
            if (name == k) {
                v += kib;
                return;
            }
        parts.emplace_back(k, kib);
    };
    while (std::getline(smaps, line)) {
        if (line.empty()) continue;
        if (line.find('-') < line.find(' ') && std::isxdigit(static_cast<unsigned char>(line[0]))) {
            // "start-end perms offset dev inode [path]"
            std::size_t field = 0, i = 0;
            for (; i < line.size() && field < 5; ++field) {
                i = line.find(' ', i);
                if (i == std::string::npos) break;
                while (i < line.size() && line[i] == ' ') ++i;
            }
            const std::string path = i < line.size() ? line.substr(i) : "";
            if (path.empty())
                kind = "anonymous";
            else if (path[0] == '[')
                kind = path;
            else
                kind = path.substr(path.rfind('/') + 1);
        } else if (line.rfind("Rss:", 0) == 0) {
            add(kind, std::atof(line.c_str() + 4));
        }
    }
    std::sort(parts.begin(), parts.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [name, kib] : parts)
        if (kib >= 512) put(figure, name, kib / 1024.0);
}

struct Bench {
    sdl::DesktopPlatform& platform;
    engine::Director& director;
    bool paced = true;

    // One frame, in milliseconds of wall time. Paced, the next frame starts
    // 1/60 s after this one began, as at the game's frame rate (the wait is
    // not in the figure), so the worker threads get the time a frame leaves.
    double frame() {
        const double start = now();
        platform.frame();
        const double end = now();
        if (paced) {
            const double next = start + director.getAnimationInterval();
            if (end < next) std::this_thread::sleep_for(std::chrono::duration<double>(next - end));
        }
        return (end - start) * 1e3;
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

// The pictures the running screen holds, each decoded once (width x height x
// 4 bytes): what its texture memory is measured against.
std::uint64_t decodedBytes(engine::Director& director) {
    std::uint64_t total = 0;
    director.textureCache().forEach([&](const engine::Texture& t) {
        if (t.valid())
            total +=
                static_cast<std::uint64_t>(t.width()) * static_cast<std::uint64_t>(t.height()) * 4;
    });
    return total;
}

// The malloc heap of every thread: the bytes in use and the bytes it holds
// from the system, its large blocks (mapped one by one) included.
void putHeap(const std::string& when) {
    const struct mallinfo2 heap = mallinfo2();
    put("heap_in_use_mib", when, static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20));
    put("heap_held_mib", when, static_cast<double>(heap.arena + heap.hblkhd) / (1 << 20));
}

struct Screen {
    routes::SceneId id;
    std::string name;
};

}  // namespace

int main(int argc, char** argv) {
    std::string assets = "assets";
    int changes = 1000;
    bool parts = false;
    bool untunedHeap = false;
    bool callgrind = false;
    bool transitionsOnly = false;  // no tour of the screens, no scene changes after
    bool loadingOnly = false;      // the loading screens alone
    bool paced = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--parts")) parts = true;
        if (!std::strcmp(argv[i], "--untuned-heap")) untunedHeap = true;
        if (!std::strcmp(argv[i], "--callgrind")) callgrind = true;
        if (!std::strcmp(argv[i], "--transitions-only")) transitionsOnly = true;
        if (!std::strcmp(argv[i], "--loading-only")) loadingOnly = true;
        if (!std::strcmp(argv[i], "--unpaced")) paced = false;
        if (i + 1 >= argc) break;
        if (!std::strcmp(argv[i], "--assets"))
            assets = argv[++i];
        else if (!std::strcmp(argv[i], "--changes"))
            changes = std::atoi(argv[++i]);
    }
    if (callgrind || transitionsOnly || loadingOnly) changes = 0;
    if (loadingOnly) transitionsOnly = true;
    // As the desktop program sets its heap up (--untuned-heap: the library's own
    // settings, to measure what it changes).
    if (!untunedHeap) sdl::tuneHeap();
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
    if (parts) putResidentParts("rss_part_before_title");
    engine::Director director(platform->services());
    platform->attach(director);
    app.applicationDidFinishLaunching();
    Bench b{*platform, director, paced};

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
            const long faults = minorFaults();
            const double first = b.frame();
            const long firstFaults = minorFaults() - faults;
            const double busiest =
                visit == 0 ? b.counted(kFrames, "busiest_frame " + s.name) : b.busiest(kFrames);
            if (visit == 0) {
                put("first_frame_ms", s.name, first);
                put("first_frame_page_faults", s.name, static_cast<double>(firstFaults));
                put("busiest_frame_ms", s.name, busiest);  // after the first
                put("draw_calls", s.name, platform->renderer().lastFrameStats().drawCalls);
                const auto texture = static_cast<double>(platform->renderer().textureBytes());
                const auto decoded = static_cast<double>(decodedBytes(director));
                put("texture_mib", s.name, texture / (1 << 20));
                put("decoded_mib", s.name, decoded / (1 << 20));
                put("texture_ratio", s.name, decoded > 0 ? texture / decoded : 0);
                put("rss_mib", s.name, residentMiB());
            } else {
                put("repeat_frame_ms", s.name, first);
            }
        }
    }
    put("rss_after_tour", "-", residentMiB());
    if (parts) putResidentParts("rss_part_after_tour");
    putHeap("tour");
    // The pictures' CPU copies the renderer still holds (those it cannot decode again).
    put("picture_copies_mib", "tour",
        static_cast<double>(platform->renderer().cpuCopyBytes()) / (1 << 20));
    // Prefetched pictures prepared and waiting for their place or first draw.
    put("prepared_waiting_mib", "tour",
        static_cast<double>(platform->renderer().preparedBytes()) / (1 << 20));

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
        if (loadingOnly) break;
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

    // The loading screen as the game meets it: the screen before it leaves for
    // it as its next button does, the loading screen runs until its ad closes
    // (or its countdown is over), then cross-fades into the screen it opens,
    // whose pictures it has had made and held meanwhile. Figures: the loading
    // screen's first frame and busiest later one, how long it was shown, the
    // cross-fade's first and busiest frame, and the opened screen's first
    // frame on its own.
    for (const routes::Route& from : routes::table()) {
        if (callgrind) break;
        const routes::NextStep step = routes::nextStepFrom(from.className);
        if (step.sceneNum == 0) continue;
        const std::string name = routes::find(step.to)->className;
        show(from.id);
        b.busiest(kFrames);
        const double shownAt = director.totalTime();
        director.replaceScene(routes::createNextScene(step));
        put("loading_first_ms", name, b.frame());
        double loadingBusiest = 0, fadeFirst = 0;
        for (int i = 0; i < 2000; ++i) {
            const double ms = b.frame();
            if (director.isTransitioning()) {
                fadeFirst = ms;
                break;
            }
            loadingBusiest = std::max(loadingBusiest, ms);
        }
        put("loading_shown_s", name, director.totalTime() - shownAt);
        put("loading_busiest_ms", name, loadingBusiest);
        double fadeBusiest = fadeFirst;
        for (int i = 0; i < 120 && director.isTransitioning(); ++i)
            fadeBusiest = std::max(fadeBusiest, b.frame());
        put("loading_fade_first_ms", name, fadeFirst);
        put("loading_fade_busiest_ms", name, fadeBusiest);
        put("loading_opened_first_ms", name, b.frame());
    }

    // The growth is counted between two moments on the same screen: after the
    // first change that shows the screen the last change shows, and at the end.
    double before = residentMiB();
    const auto laps = screens.size();
    for (int i = 0; i < changes; ++i) {
        show(screens[static_cast<std::size_t>(i) % laps].id);
        b.frame();
        if (static_cast<std::size_t>(i) == static_cast<std::size_t>(changes - 1) % laps) {
            b.busiest(kFrames);  // settled, as at the end
            before = residentMiB();
            putHeap("first_lap");
        }
    }
    b.busiest(kFrames);  // a second on the last screen: what its change left behind is gone
    put("rss_after_changes", std::to_string(changes), residentMiB());
    put("rss_growth_pct", std::to_string(changes), (residentMiB() / before - 1.0) * 100.0);
    put("texture_mib_after_changes", std::to_string(changes),
        static_cast<double>(platform->renderer().textureBytes()) / (1 << 20));
    put("live_pictures_after_changes", std::to_string(changes),
        static_cast<double>(engine::Texture::liveCount()));
    if (parts) putResidentParts("rss_part_after_changes");
    putHeap(std::to_string(changes));
    return 0;
}
