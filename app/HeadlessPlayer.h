#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "app/ScriptCommand.h"
#include "platform/headless/Runner.h"

class AppDelegate;

namespace glintwick {

// A scene's node tree as JSON, in drawing order ("null" for none): what the
// player's `dump` prints.
std::string dumpSceneJson(engine::Scene* scene);

// Runs the real game on the headless backend from a script of commands, one a
// line, and prints every scene change, log line, host call and sound as it
// happens, each stamped with the game time.
class HeadlessPlayer {
  public:
    struct Options {
        std::string assetRoot;
        std::uint64_t seed = 1;
    };
    // For a platform that plays the script with its own backends and input
    // path (the browser build); passed on to the runner.
    struct PlatformHooks {
        std::function<void(engine::Services&)> adjustServices;
        std::function<void(engine::TouchPhase, int, engine::Vec2)> touchSink;
        std::function<void(engine::Director&)> directorReady;
        std::function<bool(double)> frameStep;
    };
    // Writes a PNG of the current frame; set by builds that have an offscreen renderer.
    using Screenshotter =
        std::function<bool(engine::Director&, const std::string& file, std::string* error)>;

    HeadlessPlayer(const Options& options, std::ostream& out);
    HeadlessPlayer(const Options& options, std::ostream& out, const PlatformHooks& hooks);
    ~HeadlessPlayer();

    void setScreenshotter(Screenshotter s) { screenshotter_ = std::move(s); }
    // Reads commands until the end of the input or `quit`; returns the exit status
    // (0, or 2 after a bad line, whose message goes to `err`).
    int run(std::istream& in, std::ostream& err);
    // One line; false with a message for a bad line.
    bool execute(const std::string& line, std::string* error);
    // One command already read; false with a message when it cannot be carried out.
    bool apply(const ScriptCommand& command, std::string* error);
    // After `quit`, or once the platform running the frames can run no more.
    bool quitRequested() const { return quit_ || runner_->stopped(); }
    headless::Runner& runner() { return *runner_; }
    AppDelegate& app() { return *app_; }

    // The running scene's node tree as JSON, in drawing order.
    std::string dumpJson() const;

  private:
    void print(const std::string& event);
    void watchNamedNodes();
    std::map<std::string, bool> shown_;
    const engine::Scene* watchedScene_ = nullptr;
    std::ostream& out_;
    std::unique_ptr<headless::Runner> runner_;
    AppDelegate* app_ = nullptr;
    Screenshotter screenshotter_;
    bool quit_ = false;
};

}  // namespace glintwick
