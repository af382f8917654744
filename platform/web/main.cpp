// The browser program: the game on the web backend. The page (index.html)
// loads it once the packaged assets are in the page's file system.

#include <emscripten/emscripten.h>

#include <memory>

#include "app/AppDelegate.h"
#include "platform/web/WebPlatform.h"

namespace {

struct Game {
    web::WebPlatform platform;
    std::unique_ptr<engine::Director> director;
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

}  // extern "C"

int main() {
    game = new Game;
    web::WebPlatform& platform = game->platform;
    platform.createBackends();
    game->director = std::make_unique<engine::Director>(platform.services());
    // As on the phone: the entry point, the context request, then launching.
    AppDelegate& app = glintwick::nativeStartup();
    app.initGLContextAttrs();
    platform.attach(*game->director, app);
    if (!platform.createContext(engine::Application::glContextAttrs())) return 1;
    app.applicationDidFinishLaunching();
    platform.runLoop();
    return 0;
}
