#include "platform/web/WebScript.h"

#include <emscripten/emscripten.h>

#include <map>
#include <set>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"

#include "app/AppDelegate.h"
#include "app/ScriptCommand.h"
#include "platform/web/WebPlatform.h"

// A touch as the browser would deliver it: a DOM touch event on the canvas at
// the point's client position (bridge.js keeps the fingers that are down).
EM_JS(void, web_dispatch_touch, (int phase, int id, double x, double y),
      { Module.glintwick.dispatchTouch(phase, id, x, y); });

namespace web {

// Effects, music: recorded, then played.
class WebScript::TeeAudio final : public engine::AudioEngine {
  public:
    TeeAudio(engine::AudioEngine& recorder, engine::AudioEngine& player)
        : recorder_(recorder), player_(player) {}
    SoundId playEffect(std::string_view path, bool loop) override {
        const SoundId id = recorder_.playEffect(path, loop);
        played_[id] = player_.playEffect(path, loop);
        return id;
    }
    void stopEffect(SoundId id) override {
        recorder_.stopEffect(id);
        auto it = played_.find(id);
        if (it == played_.end()) return;
        player_.stopEffect(it->second);
        played_.erase(it);
    }
    void stopAllEffects() override {
        recorder_.stopAllEffects();
        player_.stopAllEffects();
        played_.clear();
    }
    void playBackgroundMusic(std::string_view path, bool loop) override {
        recorder_.playBackgroundMusic(path, loop);
        player_.playBackgroundMusic(path, loop);
    }
    void stopBackgroundMusic(bool releaseData) override {
        recorder_.stopBackgroundMusic(releaseData);
        player_.stopBackgroundMusic(releaseData);
    }
    bool isBackgroundMusicPlaying() const override { return recorder_.isBackgroundMusicPlaying(); }

  private:
    engine::AudioEngine& recorder_;
    engine::AudioEngine& player_;
    std::map<SoundId, SoundId> played_;
};

// Host calls: the recorder says whether the method exists (`host missing`)
// and prints the call; the browser's host then does it. A boolean answer set
// by the script (`host answer`) wins over the simulated host's own.
class WebScript::TeeHost final : public engine::HostBridge {
  public:
    TeeHost(headless::RecordingHost& recorder, engine::HostBridge& host)
        : recorder_(recorder), host_(host) {}
    bool callStaticVoid(std::string_view c, std::string_view m, std::string_view s) override {
        if (!recorder_.callStaticVoid(c, m, s)) return false;
        host_.callStaticVoid(c, m, s);
        return true;
    }
    bool callStaticVoidWithString(std::string_view c, std::string_view m, std::string_view s,
                                  std::string_view arg) override {
        if (!recorder_.callStaticVoidWithString(c, m, s, arg)) return false;
        host_.callStaticVoidWithString(c, m, s, arg);
        return true;
    }
    std::optional<bool> callStaticBool(std::string_view c, std::string_view m,
                                       std::string_view s) override {
        const std::optional<bool> recorded = recorder_.callStaticBool(c, m, s);
        if (!recorded) return std::nullopt;
        const std::optional<bool> real = host_.callStaticBool(c, m, s);
        if (answered_.count(std::string(m)) || !real) return recorded;
        return real;
    }
    void answered(const std::string& method) { answered_.insert(method); }

  private:
    headless::RecordingHost& recorder_;
    engine::HostBridge& host_;
    std::set<std::string> answered_;
};

// Log lines: recorded (and printed), and to the browser console.
class WebScript::TeeLog final : public engine::LogSink {
  public:
    TeeLog(engine::LogSink& recorder, engine::LogSink& console)
        : recorder_(recorder), console_(console) {}
    void debug(std::string_view line) override {
        recorder_.debug(line);
        console_.debug(line);
    }
    void system(engine::LogPriority p, std::string_view tag, std::string_view line) override {
        recorder_.system(p, tag, line);
        console_.system(p, tag, line);
    }

  private:
    engine::LogSink& recorder_;
    engine::LogSink& console_;
};

WebScript::WebScript(WebPlatform& platform) : platform_(platform) {
    platform_.setStepped(true);
    glintwick::HeadlessPlayer::Options options;
    options.assetRoot = WebPlatform::kAssetRoot;
    options.seed = 1;
    glintwick::HeadlessPlayer::PlatformHooks hooks;
    hooks.adjustServices = [this](engine::Services& s) {
        // The recorders the runner made print the lines; the browser's
        // backends behind them do the work.
        engine::Services mine = platform_.services();
        audio_ = std::make_unique<TeeAudio>(*s.audio, *mine.audio);
        host_ =
            std::make_unique<TeeHost>(*static_cast<headless::RecordingHost*>(s.host), *mine.host);
        log_ = std::make_unique<TeeLog>(*s.log, *mine.log);
        s.audio = audio_.get();
        s.host = host_.get();
        s.log = log_.get();
        s.renderer = mine.renderer;
        s.assets = mine.assets;
    };
    hooks.touchSink = [](engine::TouchPhase phase, int id, engine::Vec2 screen) {
        web_dispatch_touch(static_cast<int>(phase), id, static_cast<double>(screen.x),
                           static_cast<double>(screen.y));
    };
    player_ = std::make_unique<glintwick::HeadlessPlayer>(options, out_, hooks);
    platform_.attach(player_->runner().director(), player_->app());
    // The browser shows the frame itself; the driver that asked for the shot takes it.
    player_->setScreenshotter(
        [](engine::Director&, const std::string&, std::string*) { return true; });
}

WebScript::~WebScript() = default;

bool WebScript::line(const std::string& text, std::string& output, std::string& error) {
    std::string why;
    const bool ok = player_->execute(text, &why);
    glintwick::ScriptCommand command;
    // `host answer` lines also override the simulated host's own answer.
    if (ok && glintwick::parseScriptLine(text, command, nullptr) &&
        command.kind == glintwick::ScriptCommand::Kind::HostAnswer)
        host_->answered(command.text);
    // Everything printed since the last line: the start-up, and what touches
    // delivered by the browser in between made the game do.
    output = out_.str();
    out_.str("");
    error = why;
    return ok;
}

}  // namespace web
