#include "platform/web/WebScript.h"

#include <emscripten/emscripten.h>

#include "app/AppDelegate.h"
#include "app/ScriptCommand.h"
#include "platform/web/WebPlatform.h"

// A touch as the browser would deliver it: a DOM touch event on the canvas at
// the point's client position (bridge.js keeps the fingers that are down).
EM_JS(void, web_dispatch_touch, (int phase, int id, double x, double y),
      { Module.glintwick.dispatchTouch(phase, id, x, y); });

namespace web {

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
        audio_ = std::make_unique<headless::TeeAudio>(*s.audio, *mine.audio);
        host_ = std::make_unique<headless::TeeHost>(*static_cast<headless::RecordingHost*>(s.host),
                                                    *mine.host,
                                                    headless::TeeHost::Answers::HostUnlessScripted);
        log_ = std::make_unique<headless::TeeLog>(*s.log, *mine.log);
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
