// Scene-graph visit and draw-list build, headless: what every frame costs the
// engine before any GPU work.
#include <benchmark/benchmark.h>

#include "BenchAssets.h"
#include "engine/core/Log.h"
#include "engine/runner/Director.h"
#include "engine/scene/Sprite.h"

namespace {

// Discards each message, so formatting or writing log output adds nothing to the timings.
class NullLog final : public engine::LogSink {
  public:
    void debug(std::string_view) override {}
    void system(engine::LogPriority, std::string_view, std::string_view) override {}
};

// The director is given pointers to assets and log, so both are declared before it: members are
// destroyed in reverse order, and the director goes first.
struct World {
    bench::MemoryAssets assets;
    NullLog log;
    std::unique_ptr<engine::Director> director;
    std::vector<engine::Sprite*> sprites;

    // N sprites of two pictures; every tenth one is a parent of the next nine.
    explicit World(int n) {
        assets.addPicture("a.png", bench::solid(32, 32, 0xff8040ffu));
        assets.addPicture("b.png", bench::solid(32, 32, 0x4080ffffu));
        engine::Services services;
        services.assets = &assets;
        services.log = &log;
        director = std::make_unique<engine::Director>(services);
        engine::Scene* scene = engine::Scene::create();
        bench::Scatter scatter;
        engine::Node* parent = scene;
        for (int i = 0; i < n; ++i) {
            engine::Sprite* s = engine::Sprite::create(i % 2 ? "b.png" : "a.png");
            s->setPosition(scatter.next(960), scatter.next(640));
            s->setRotation(scatter.next(360));
            // With n = 1000, sprites 0, 10, 20 and so on make 100 children of the scene, and the
            // other 900 sit one level deeper.
            if (i % 10 == 0) {
                scene->addChild(s);
                parent = s;
            } else {
                parent->addChild(s);
            }
            sprites.push_back(s);
        }
        director->runWithScene(scene);
        // One frame is run here, so the work of a first frame stays out of the timed loops.
        director->mainLoop(1.0 / 60.0);
    }
};

void BM_BuildDrawList(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    engine::DrawList list;
    for (auto _ : state) {
        world.director->buildDrawList(list);
        // Keeps the compiler from dropping a result that nothing else in the loop reads.
        benchmark::DoNotOptimize(list.quads().data());
    }
    // Read after the loop, so this is the size of the last list built.
    state.counters["quads"] = static_cast<double>(list.quads().size());
    // Counts sprites, not frames: 50 iterations over 1000 sprites are 50000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildDrawList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every sprite moves every frame, so every transform is worked out again.
void BM_BuildDrawListMoving(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    engine::DrawList list;
    float step = 0;
    for (auto _ : state) {
        // The angle differs from the previous iteration's, so setRotation is never handed the
        // value it set last.
        step += 1;
        // This loop is timed too, so the figure holds the cost of n setRotation calls as well as
        // the build.
        for (engine::Sprite* s : world.sprites) s->setRotation(step);
        world.director->buildDrawList(list);
        benchmark::DoNotOptimize(list.quads().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildDrawListMoving)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
