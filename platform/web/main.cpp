// The browser program: the game on the web backend. The page (index.html)
// loads it once the packaged assets are in the page's file system. Opened
// with ?script, it waits for a headless-player script instead of a player
// (Module.glintwick.scriptLine / runScript in bridge.js).

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "engine/runner/Transition.h"
#include "platform/web/WebPlatform.h"
#include "platform/web/WebScript.h"

EM_JS(int, web_script_mode, (), { return Module.glintwick.scriptMode ? 1 : 0; });

namespace {

struct Game {
    web::WebPlatform platform;
    std::unique_ptr<engine::Director> director;
    std::unique_ptr<web::WebScript> script;
    std::string output;
    std::string error;
};

// The page lives as long as the tab; so does the game.
Game* game = nullptr;

}  // namespace

extern "C" {

// The browser's back button (bridge.js turns it into this call).
EMSCRIPTEN_KEEPALIVE void glintwick_back() {
    if (game) game->platform.backKey();
}

// The in-page quit dialogue's answer.
EMSCRIPTEN_KEEPALIVE void glintwick_quit_answer(int yes) {
    if (game) game->platform.quitAnswered(yes != 0);
}

// Script mode: one line; 1 when it ran, 0 for a bad line.
EMSCRIPTEN_KEEPALIVE int glintwick_script_line(const char* line) {
    if (!game || !game->script) {
        if (game) game->error = "the page was not opened in script mode (?script)";
        return 0;
    }
    return game->script->line(line ? line : "", game->output, game->error) ? 1 : 0;
}
// What the last line printed, and why it was refused.
EMSCRIPTEN_KEEPALIVE const char* glintwick_script_output() {
    return game ? game->output.c_str() : "";
}
EMSCRIPTEN_KEEPALIVE const char* glintwick_script_error() {
    return game ? game->error.c_str() : "";
}
EMSCRIPTEN_KEEPALIVE int glintwick_script_quit() {
    return game && game->script && game->script->quitRequested() ? 1 : 0;
}

}  // extern "C"

int main() {
    game = new Game;
    web::WebPlatform& platform = game->platform;
    platform.createBackends();
    if (web_script_mode()) {
        // The game's context request, then the context; the script player
        // then starts the game on its own engine, as the native player does.
        AppDelegate{}.initGLContextAttrs();
        if (!platform.createContext(engine::Application::glContextAttrs())) return 1;
        game->script = std::make_unique<web::WebScript>(platform);
        platform.runLoop();
        return 0;
    }
    game->director = std::make_unique<engine::Director>(platform.services());
    // Each change of screen, in the browser console.
    game->director->setSceneObserver([&platform](engine::Scene* scene) {
        if (auto* t = dynamic_cast<engine::TransitionScene*>(scene)) scene = t->incoming();
        platform.log().system(engine::LogPriority::Info, "glintwick",
                              "scene " + (scene ? scene->layerClassName() : std::string("none")));
    });
    // As on the phone: the entry point, the context request, then launching.
    AppDelegate& app = glintwick::nativeStartup();
    app.initGLContextAttrs();
    platform.attach(*game->director, app);
    if (!platform.createContext(engine::Application::glContextAttrs())) return 1;
    app.applicationDidFinishLaunching();
    platform.runLoop();
    return 0;
}
