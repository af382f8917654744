// The game under abuse: seeded random input on every screen, a thousand scene
// replacements in a row, and asset files missing or damaged one at a time.
// The sanitizer build runs the same tests with leak checking.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "GameFixture.h"
#include "Monkey.h"
#include "app/HeadlessPlayer.h"
#include "engine/render/Texture.h"
#include "engine/runner/Transition.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "scenes/common/Routes.h"

namespace {

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

std::string classOf(engine::Scene* s) {
    if (auto* t = dynamic_cast<engine::TransitionScene*>(s)) s = t->incoming();
    return s && s->layerClassName() ? s->layerClassName() : "";
}

// Starts a screen of the route table; a loading screen for `sceneNum`.
void start(headless::Runner& runner, const routes::Route& row, int sceneNum) {
    LoadingScene::sceneNum = sceneNum;
    LoadingScene::currentTime = 12.0f;
    runner.run(row.createScene());
}

// Every screen, from its set-up on, under seeded random input. The short run
// is part of every test run; the soak is the same test with more events:
//   GLINTWICK_MONKEY_EVENTS=1000000 build/sanitize/tests/game/game_tests --gtest_filter='Monkey.*'
// (GLINTWICK_MONKEY_SEED picks another seed). No crash, no sanitizer report,
// no leak, and nothing of the screens visited outlives them: once an empty
// scene replaces the game, the live node count is back to what it was before.
TEST(Monkey, EveryScreenSurvivesSeededRandomInput) {
    const std::uint64_t total = fromEnvironment("GLINTWICK_MONKEY_EVENTS", 0);
    const std::uint64_t seed = fromEnvironment("GLINTWICK_MONKEY_SEED", 1);
    const auto rows = routes::table();
    const std::uint64_t perScreen = total ? total / rows.size() + 1 : 1500;
    std::uint64_t events = 0, frames = 0;
    double gameTime = 0;
    std::map<std::string, int> reached;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const routes::Route& row = rows[i];
        SCOPED_TRACE(row.className);
        headless::Runner runner(GameFixture::options(seed + i));
        runner.run(engine::Scene::create());
        const std::size_t before = engine::Node::liveCount();
        start(runner, row, 1 + static_cast<int>((seed + i) % 3));
        ASSERT_EQ(classOf(runner.scene()), row.className);
        Monkey monkey(runner, seed * 7919 + i);
        while (monkey.events() < perScreen) {
            monkey.step();
            const std::string now = classOf(runner.scene());
            ASSERT_NE(routes::findByClass(now.c_str()), nullptr)
                << "after a " << monkey.last() << " the game shows '" << now << "'";
            ASSERT_GE(LoadingScene::sceneNum, 1);
            ASSERT_LE(LoadingScene::sceneNum, 3);
            ++reached[now];
        }
        monkey.settle();
        runner.frames(60);
        EXPECT_FALSE(runner.director().isPaused()) << "a lifted finger leaves the game paused";
        runner.run(engine::Scene::create());
        runner.frames(2);
        EXPECT_EQ(engine::Node::liveCount(), before) << "nodes outlive the screens they were on";
        events += monkey.events();
        frames += runner.director().frameCount();
        gameTime += runner.director().totalTime();
    }
    std::string screens;
    for (const auto& [name, n] : reached) screens += " " + name;
    std::printf("monkey: %llu events, %llu frames, %.0f s of game time; screens reached:%s\n",
                static_cast<unsigned long long>(events), static_cast<unsigned long long>(frames),
                gameTime, screens.c_str());
    EXPECT_GE(reached.size(), rows.size()) << "the monkey reached only" << screens;
}

// Picture files and particle definitions (which may carry a picture) in the asset folder.
std::size_t pictureSources() {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(GLINTWICK_ASSETS)) {
        const std::string ext = e.path().extension().string();
        n += ext == ".png" || ext == ".plist";
    }
    return n;
}

// A thousand replacements in a row, round the route table, leave no node
// behind; the picture cache holds each picture at most once.
TEST(SceneChurn, AThousandReplacementsLeaveTheLiveNodeCountWhereItStarted) {
    headless::Runner runner(GameFixture::options());
    const auto rows = routes::table();
    auto replace = [&](std::size_t i) {
        start(runner, rows[i % rows.size()], 1 + static_cast<int>(i % 3));
        runner.frames(2);
    };
    // One lap first, so that every picture is in the cache.
    for (std::size_t i = 0; i < rows.size(); ++i) replace(i);
    runner.run(engine::Scene::create());
    const std::size_t nodes = engine::Node::liveCount();
    for (std::size_t i = 0; i < 1000; ++i) replace(i);
    runner.run(engine::Scene::create());
    runner.frames(2);
    EXPECT_EQ(engine::Node::liveCount(), nodes);
    EXPECT_LE(engine::Texture::liveCount(), pictureSources());
}

}  // namespace

namespace {

// The committed assets, with one file missing, cut short or damaged; records
// every path read.
class FaultyAssets final : public engine::AssetSource {
  public:
    enum class Fault { None, Missing, Truncated, Damaged };
    FaultyAssets(std::string path, Fault fault) : path_(std::move(path)), fault_(fault) {}

    std::optional<engine::Bytes> read(std::string_view p) const override {
        read_.insert(std::string(p));
        std::optional<engine::Bytes> bytes = disk_.read(p);
        if (!bytes || p != path_) return bytes;
        const std::size_t n = bytes->size();
        switch (fault_) {
            case Fault::None:
                break;
            case Fault::Missing:
                return std::nullopt;
            case Fault::Truncated:
                bytes->resize(n / 2);
                break;
            case Fault::Damaged:
                // The middle half overwritten with bytes of every value; the
                // header stays as it was.
                for (std::size_t i = n / 4; i < 3 * n / 4; ++i)
                    (*bytes)[i] = static_cast<std::uint8_t>(i * 151u + 7u);
                break;
        }
        return bytes;
    }
    bool exists(std::string_view p) const override {
        return p == path_ && fault_ == Fault::Missing ? false : disk_.exists(p);
    }
    const std::set<std::string>& pathsRead() const { return read_; }

  private:
    engine::DirectoryAssets disk_{GLINTWICK_ASSETS};
    std::string path_;
    Fault fault_;
    mutable std::set<std::string> read_;
};

const char* faultName(FaultyAssets::Fault f) {
    switch (f) {
        case FaultyAssets::Fault::Missing:
            return "missing";
        case FaultyAssets::Fault::Truncated:
            return "truncated";
        case FaultyAssets::Fault::Damaged:
            return "damaged";
        default:
            return "intact";
    }
}

// Plays a screen for a while: its set-up, some random input, its actions.
void playScreen(headless::Runner& runner, const routes::Route& row, std::uint64_t seed) {
    start(runner, row, 1);
    Monkey monkey(runner, seed);
    while (monkey.events() < 60) monkey.step();
    monkey.settle();
    runner.frames(30);
}

// With each asset in turn missing, cut to half its length or damaged in its
// middle, every screen that reads it still runs, and the log names the file
// exactly once. (Sounds are not read on the headless backend; a missing or
// damaged sound, logged once, is the desktop audio backend's test.)
TEST(AssetFaults, EveryScreenRunsAndTheLogNamesTheBrokenFileOnce) {
    // Which screen reads which file, with everything intact.
    std::map<std::string, std::vector<const routes::Route*>> readers;
    for (const routes::Route& row : routes::table()) {
        FaultyAssets intact("", FaultyAssets::Fault::None);
        auto o = GameFixture::options();
        o.assets = &intact;
        headless::Runner runner(o);
        playScreen(runner, row, 3);
        for (const std::string& p : intact.pathsRead()) readers[p].push_back(&row);
        EXPECT_FALSE(runner.log().contains("engine: ")) << row.className << " with intact assets";
    }
    ASSERT_GT(readers.size(), 50u);
    for (const auto& [path, screens] : readers) {
        for (auto fault : {FaultyAssets::Fault::Missing, FaultyAssets::Fault::Truncated,
                           FaultyAssets::Fault::Damaged}) {
            for (const routes::Route* row : screens) {
                SCOPED_TRACE(path + " " + faultName(fault) + " on " + row->className);
                FaultyAssets assets(path, fault);
                auto o = GameFixture::options();
                o.assets = &assets;
                headless::Runner runner(o);
                playScreen(runner, *row, 3);
                ASSERT_NE(routes::findByClass(classOf(runner.scene()).c_str()), nullptr);
                std::size_t naming = 0;
                for (const auto& line : runner.log().lines())
                    naming += line.text.find("\"" + path + "\"") != std::string::npos;
                EXPECT_EQ(naming, 1u);
            }
        }
    }
}

}  // namespace

namespace {

// The same seed gives the same game: the monkey's run from the title screen,
// with every scene change, sound, host call, log line and shown or hidden
// member the player prints, comes out the same twice; another seed differs.
std::string monkeyRun(std::uint64_t seed) {
    LoadingScene::sceneNum = 1;
    LoadingScene::currentTime = 12.0f;
    std::ostringstream out;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, seed}, out);
    Monkey monkey(player.runner(), seed);
    while (monkey.events() < 3000) monkey.step();
    monkey.settle();
    return out.str();
}

TEST(Determinism, TheSameSeedPlaysTheSameGame) {
    const std::string first = monkeyRun(11);
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 100) << first;
    EXPECT_TRUE(first == monkeyRun(11)) << "two runs of seed 11 differ";
    EXPECT_FALSE(first == monkeyRun(12)) << "seed 12 plays exactly as seed 11";
}

}  // namespace
