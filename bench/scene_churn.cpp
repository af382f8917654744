// Whole-process memory under scene churn: the game on the headless backend
// with the committed assets replaces its scene REPLACEMENTS times in a row
// (default 1000), round the route table, drawing two frames each, and prints
// the live node count and the resident memory after one warm-up lap and at
// the end.
//   build/release/bench/scene_churn [REPLACEMENTS]
// Exits 1 when nodes are left behind.

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/Runner.h"
#include "scenes/common/Routes.h"
#include "scenes/menus/LoadingScene.h"

namespace {

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    if (count < 1) {
        std::fprintf(stderr, "usage: scene_churn [REPLACEMENTS]\n");
        return 2;
    }
    headless::Runner::Options options;
    options.assetRoot = GLINTWICK_ASSETS;
    headless::Runner runner(options);
    const auto rows = routes::table();
    auto replace = [&](long i) {
        const auto& row = rows[static_cast<std::size_t>(i) % rows.size()];
        LoadingScene::sceneNum = 1 + static_cast<int>(i % 3);
        runner.run(row.createScene());
        runner.frames(2);
        // The recording backends keep every call for the tests to read; here
        // they would only grow.
        runner.audio().clear();
        runner.host().clear();
        runner.log().clear();
    };
    for (long i = 0; i < static_cast<long>(rows.size()); ++i) replace(i);
    runner.run(engine::Scene::create());
    const std::size_t nodes = engine::Node::liveCount();
    const double startMiB = residentMiB();
    for (long i = 0; i < count; ++i) replace(i);
    runner.run(engine::Scene::create());
    runner.frames(2);
    const std::size_t endNodes = engine::Node::liveCount();
    const double endMiB = residentMiB();
    std::printf(
        "replacements %ld\nlive nodes %zu -> %zu\nresident %.1f MiB -> %.1f MiB (%+.1f%%)\n", count,
        nodes, endNodes, startMiB, endMiB, (endMiB / startMiB - 1) * 100);
    return endNodes == nodes ? 0 : 1;
}
