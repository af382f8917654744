#include "app/DesktopReplay.h"

#include <istream>
#include <memory>
#include <ostream>

#include "app/AppDelegate.h"
#include "app/HeadlessPlayer.h"
#include "platform/headless/TeeBackends.h"
#include "platform/sdl/DesktopPlatform.h"

namespace glintwick {

namespace {

// The desktop's own lines during a replay: only its warnings and errors, on
// stderr. The game's log is printed with the player's lines; the desktop's
// notes ("banner shown", ...) would only bury a script's error line.
class WarningsOnly final : public engine::LogSink {
  public:
    void debug(std::string_view) override {}
    void system(engine::LogPriority p, std::string_view tag, std::string_view line) override {
        if (p >= engine::LogPriority::Warn) stderr_.system(p, tag, line);
    }

  private:
    engine::StderrLog stderr_;
};

}  // namespace

int replayOnDesktop(const sdl::DesktopOptions& options, std::istream& script, std::ostream& out,
                    std::ostream& err) {
    // The library's start-up line is printed once the player's engine exists.
    glintwick::nativeStartup().initGLContextAttrs();
    WarningsOnly log;
    std::string error;
    int code = sdl::kExitCannotStart;
    const std::unique_ptr<sdl::DesktopPlatform> platform = sdl::DesktopPlatform::create(
        options, engine::Application::glContextAttrs(), &error, &code, &log);
    if (!platform) {
        err << "glintwick: " << error << '\n';
        return code;
    }
    platform->setScripted(true);
    if (!options.frameTimesFile.empty() && !platform->openFrameTimes(options.frameTimesFile)) {
        err << "glintwick: cannot write " << options.frameTimesFile << '\n';
        return sdl::kExitCannotStart;
    }

    std::unique_ptr<headless::TeeAudio> audio;
    std::unique_ptr<headless::TeeHost> host;
    HeadlessPlayer::PlatformHooks hooks;
    hooks.adjustServices = [&](engine::Services& s) {
        // The runner's recorders print the lines; the desktop's backends
        // behind them play the sounds and show the banner and the ad. The
        // game's log stays with the recorder alone.
        const engine::Services mine = platform->services();
        audio = std::make_unique<headless::TeeAudio>(*s.audio, *mine.audio);
        host = std::make_unique<headless::TeeHost>(*static_cast<headless::RecordingHost*>(s.host),
                                                   *mine.host, headless::TeeHost::Answers::Script);
        s.audio = audio.get();
        s.host = host.get();
        s.renderer = mine.renderer;
        s.assets = mine.assets;
    };
    hooks.directorReady = [&](engine::Director& d) { platform->attach(d); };
    hooks.frameStep = [&](double dt) { return platform->scriptFrame(dt); };
    int status = 0;
    {
        HeadlessPlayer player({options.assetRoot, options.seed.value_or(1)}, out, hooks);
        player.setScreenshotter([&](engine::Director&, const std::string& file, std::string* why) {
            if (platform->saveFrame(file)) return true;
            if (why) *why = "cannot write " + file;
            return false;
        });
        status = player.run(script, err);
        if (status == 0 && !options.screenshot.empty() &&
            !platform->saveFrame(options.screenshot)) {
            err << "glintwick: cannot write " << options.screenshot << '\n';
            status = sdl::kExitFailure;
        }
        // The player's engine goes before the backends it draws and plays with.
    }
    if (!platform->closeFrameTimes()) {
        err << "glintwick: cannot write " << options.frameTimesFile << '\n';
        if (status == 0) status = sdl::kExitFailure;
    }
    return status;
}

}  // namespace glintwick
