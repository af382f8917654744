/*
 * Runs the engine inside a browser page: Emscripten callbacks turn DOM events into finger slots
 * and back-key presses for the director, and animation frames drive the game with its overlays on
 * top. createBackends has to come first, because the frame and input paths use host_ and audio_
 * without a check. A director built before the context exists must be attached before
 * createContext, which is where it gets its renderer. hidden_, quit_ and contextLost_ each hold
 * back the browser's frames, and stepped_ leaves the frames to an outside driver.
 */
#include "platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

// The page's side of the platform lives in bridge.js (Module.glintwick).
EM_JS(void, web_console, (int level, const char* text), {
    const line = UTF8ToString(text);
    if (level >= 2)
        console.warn(line);
    else if (level == 1)
        console.info(line);
    else
        console.log(line);
});
EM_JS(void, web_set_banner, (int shown), { Module.glintwick.setBanner(!!shown); });
EM_JS(void, web_show_quit_dialogue, (), { Module.glintwick.showQuitDialogue(); });
EM_JS(void, web_game_over, (), { Module.glintwick.gameOver(); });
EM_JS(void, web_open_url, (const char* url), { Module.glintwick.openUrl(UTF8ToString(url)); });
// HEAPF64 is indexed in doubles while the pointers are byte addresses, hence the shift by 3:
// address 80 is element 10.
EM_JS(void, web_canvas_origin, (double* x, double* y), {
    const r = Module.glintwick.canvas().getBoundingClientRect();
    HEAPF64[x >> 3] = r.left;
    HEAPF64[y >> 3] = r.top;
});
EM_JS(void, web_page_ready, (), { Module.glintwick.ready(); });

namespace web {

namespace {

// The overlays are laid out in these units whatever the canvas size. The painter and renderOverlay
// must be given the same size, or the quads land in the wrong place.
constexpr engine::Size kDesign{960, 640};

WebPlatform* self(void* userData) {
    return static_cast<WebPlatform*>(userData);
}

// The result goes back to Emscripten, where true marks the event as consumed and suppresses the
// browser's default action, so the handlers' return values decide what the page still does itself.
EM_BOOL touchCallback(int type, const EmscriptenTouchEvent* e, void* user) {
    return self(user)->onTouch(type, *e);
}
EM_BOOL mouseCallback(int type, const EmscriptenMouseEvent* e, void* user) {
    return self(user)->onMouse(type, *e);
}
EM_BOOL keyCallback(int type, const EmscriptenKeyboardEvent* e, void* user) {
    return self(user)->onKey(type, *e);
}
EM_BOOL visibilityCallback(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    self(user)->setHidden(e->hidden);
    return 0;
}
EM_BOOL contextLostCallback(int, const void*, void* user) {
    self(user)->onContextLost();
    return 1;  // keeps the browser willing to restore it
}
EM_BOOL contextRestoredCallback(int, const void*, void* user) {
    self(user)->onContextRestored();
    return 1;
}
// The loop is not ended even after a quit or a lost context; onAnimationFrame decides each time
// whether there is anything to do.
EM_BOOL animationFrameCallback(double nowMs, void* user) {
    self(user)->onAnimationFrame(nowMs);
    return 1;  // keep going
}

}  // namespace

void ConsoleLog::debug(std::string_view line) {
    // A string_view need not end in a zero byte, which UTF8ToString relies on, so the text is
    // copied; the temporary lives until the call returns.
    web_console(0, std::string(line).c_str());
}

void ConsoleLog::system(engine::LogPriority priority, std::string_view tag, std::string_view line) {
    const int level = priority >= engine::LogPriority::Warn ? 2 : 1;
    web_console(level, (std::string(tag) + ": " + std::string(line)).c_str());
}

WebPlatform::WebPlatform() = default;

WebPlatform::~WebPlatform() {
    // The renderer is released while its context still exists. Left to the members' own
    // destruction, it would go only after the context was destroyed below.
    host_.reset();
    audio_.reset();
    renderer_.reset();
    if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebPlatform::createContext(const engine::GLContextAttrs& attrs) {
    EmscriptenWebGLContextAttributes gl;
    emscripten_webgl_init_context_attributes(&gl);
    // An opaque canvas: the page never shows through the game's picture.
    gl.alpha = EM_FALSE;
    // WebGL takes a yes or no here, not a bit count, so a request for 24 depth bits and one for 16
    // both become true.
    gl.depth = attrs.depthBits > 0;
    gl.stencil = attrs.stencilBits > 0;
    gl.antialias = EM_FALSE;
    gl.premultipliedAlpha = EM_FALSE;
    gl.majorVersion = 1;
    gl.minorVersion = 0;
    context_ = emscripten_webgl_create_context(kCanvas, &gl);
    if (context_ <= 0) {
        log_.system(engine::LogPriority::Error, "web",
                    "this browser gives the page no WebGL context: the game cannot draw");
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    renderer_ = std::make_unique<gles::GlesRenderer>(&log_);
    // A director made from services() before this point was given a null renderer, so the new one
    // is handed over here.
    if (director_) director_->setRenderer(renderer_.get());
    // Registered only once renderer_ exists, since both handlers use it unchecked.
    emscripten_set_webglcontextlost_callback(kCanvas, this, 1, contextLostCallback);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, 1, contextRestoredCallback);
    // The call in attach may have run with no renderer to take the framebuffer size, so the sizes
    // are read again.
    syncSurface();
    return true;
}

void WebPlatform::createBackends() {
    assets_ = std::make_unique<engine::DirectoryAssets>(kAssetRoot);
    audio_ = std::make_unique<WebAudio>(kAssetRoot);

    sdl::DesktopHost::Options hostOptions;
    hostOptions.paintBanner = false;  // the page's strip under the canvas
    sdl::DesktopHost::Hooks hooks;
    hooks.clock = [this] { return clock(); };
    hooks.confirmQuit = [this] {
        // The page's dialogue answers later, through quitAnswered().
        cancelTouches();
        web_show_quit_dialogue();
        return false;
    };
    // The page reports nothing back, so true means only that the address was handed over.
    hooks.openUrl = [](const std::string& url) {
        web_open_url(url.c_str());
        return true;
    };
    host_ = std::make_unique<sdl::DesktopHost>(std::move(hostOptions), std::move(hooks), &log_);

    emscripten_set_touchstart_callback(kCanvas, this, 1, touchCallback);
    emscripten_set_touchmove_callback(kCanvas, this, 1, touchCallback);
    emscripten_set_touchend_callback(kCanvas, this, 1, touchCallback);
    emscripten_set_touchcancel_callback(kCanvas, this, 1, touchCallback);
    emscripten_set_mousedown_callback(kCanvas, this, 1, mouseCallback);
    // Moves and the release are heard outside the canvas too, so a drag that
    // leaves it still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, mouseCallback);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, mouseCallback);
    // Keys are heard on the window, so they work without the canvas having the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, keyCallback);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, keyCallback);
    emscripten_set_visibilitychange_callback(this, 1, visibilityCallback);
}

// The pointers stay owned by the platform, so whatever receives them must not outlive it. The
// renderer is null until createContext has succeeded.
engine::Services WebPlatform::services() {
    engine::Services s;
    s.assets = assets_.get();
    s.renderer = renderer_.get();
    s.audio = audio_.get();
    s.host = host_.get();
    s.log = &log_;
    // Milliseconds become whole microseconds, so 1234.5 ms gives the seed 1234500 and launches
    // seldom share one.
    s.seed = static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
    return s;
}

void WebPlatform::attach(engine::Director& director, engine::Application& app) {
    director_ = &director;
    app_ = &app;
    syncSurface();
}

void WebPlatform::runLoop() {
    emscripten_request_animation_frame_loop(animationFrameCallback, this);
    web_page_ready();
}

double WebPlatform::clock() const {
    if (stepped_) return director_ ? director_->totalTime() : 0.0;
    return emscripten_get_now() / 1000.0;
}

// Keeps two sizes apart: the renderer gets the canvas's pixels, the director its size on the page.
// A 1920x1280 canvas shown at 960x640 draws at full resolution, while a touch at (480, 320) is
// still its middle. An empty size leaves the previous values standing.
void WebPlatform::syncSurface() {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    double cw = 0, ch = 0;
    emscripten_get_element_css_size(kCanvas, &cw, &ch);
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0) return;
    if (renderer_) renderer_->setFramebufferSize(w, h);
    // Touches arrive in CSS pixels, so that is the size the view converts from.
    const engine::Size css{static_cast<float>(cw), static_cast<float>(ch)};
    if (director_ && (css != cssSize_ || director_->getSurfaceSize() != css)) {
        director_->setSurfaceSize(css);
        cssSize_ = css;
    }
}

void WebPlatform::onAnimationFrame(double nowMs) {
    // The first frame, and the first after a hidden spell, has no earlier time to measure from and
    // counts as 1/60 s. Otherwise 1000 ms followed by 1016 ms gives 0.016 s.
    const double dt = lastFrameMs_ < 0 ? 1.0 / 60.0 : (nowMs - lastFrameMs_) / 1000.0;
    // Stored even when no frame is run, so the wait for a lost context does not turn into one huge
    // step afterwards.
    lastFrameMs_ = nowMs;
    if (stepped_) {
        // The script driver runs the frames; the page only follows the banner.
        syncBanner();
        return;
    }
    if (hidden_ || quit_ || contextLost_) return;
    frame(dt);
}

void WebPlatform::frame(double dt) {
    const double start = emscripten_get_now();
    syncSurface();
    syncBanner();
    // The ad covering the game takes the finger away from it.
    if (host_->adOnScreen()) cancelTouches();
    // The context is tested again because frame is public and can be called without going through
    // onAnimationFrame.
    if (director_ && renderer_ && !contextLost_) {
        director_->mainLoop(dt);
        paintOverlays();
    }
    overlay_.frameFinished(clock(), (emscripten_get_now() - start) / 1000.0);
}

void WebPlatform::syncBanner() {
    // The page is called only when the state changes, not on every frame.
    if (host_->bannerShown() == bannerShown_) return;
    bannerShown_ = host_->bannerShown();
    web_set_banner(bannerShown_ ? 1 : 0);
}

void WebPlatform::paintOverlays() {
    overlayList_.clear();
    sdl::OverlayPainter painter(overlayList_, cssSize_, kDesign);
    host_->paint(painter);
    sdl::DebugOverlay::Figures figures;
    figures.drawCalls = renderer_->lastFrameStats().drawCalls;
    figures.liveNodes = engine::Node::liveCount();
    figures.textureBytes = renderer_->textureBytes();
    overlay_.paint(painter, figures);
    if (!overlayList_.quads().empty()) renderer_->renderOverlay(overlayList_, kDesign);
}

bool WebPlatform::inputCovered() const {
    return quit_ || hidden_ || (host_ && host_->adOnScreen());
}

// Maps the browser's touch identifiers to the small finger numbers the director is given. With
// identifiers 57 and 58 down they hold slots 0 and 1; once 57 is lifted, the next finger takes
// slot 0. Without `allocate`, an unknown identifier gives -1.
int WebPlatform::slotFor(long identifier, bool allocate) {
    // The used flag must be tested along with the identifier: the array starts filled with zeros,
    // and 0 is a valid touch identifier.
    for (int i = 0; i < kMaxFingers; ++i)
        if (slotUsed_[static_cast<std::size_t>(i)] &&
            slots_[static_cast<std::size_t>(i)] == identifier)
            return i;
    if (!allocate) return -1;
    for (int i = 0; i < kMaxFingers; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (slotUsed_[k]) continue;
        slotUsed_[k] = true;
        slots_[k] = identifier;
        return i;
    }
    return -1;  // more fingers than slots: the extra ones are ignored
}

void WebPlatform::touch(engine::TouchPhase phase, int slot, double clientX, double clientY) {
    if (!director_) return;
    double left = 0, top = 0;
    // Read for each touch because scrolling or layout can move the canvas. A client point of (300,
    // 200) with the canvas at (100, 50) becomes (200, 150).
    web_canvas_origin(&left, &top);
    director_->handleTouch(phase, slot,
                           {static_cast<float>(clientX - left), static_cast<float>(clientY - top)});
}

void WebPlatform::cancelTouches() {
    for (int i = 0; i < kMaxFingers; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!slotUsed_[k]) continue;
        // Freed before the director is told, so a handler that leads back here does not cancel the
        // same finger twice. Later browser events for that finger find no slot and are dropped.
        slotUsed_[k] = false;
        if (director_) director_->handleTouch(engine::TouchPhase::Cancelled, i, {0, 0});
    }
}

bool WebPlatform::onTouch(int type, const EmscriptenTouchEvent& e) {
    const bool covered = inputCovered();
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        // The list also carries fingers that are down but did nothing in this event.
        if (!t.isChanged) continue;
        const auto x = static_cast<double>(t.clientX), y = static_cast<double>(t.clientY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // Only new fingers are refused while the game is covered; one that already holds a
            // slot can still move and end.
            if (covered) continue;
            const int slot = slotFor(t.identifier, true);
            if (slot >= 0) touch(engine::TouchPhase::Began, slot, x, y);
            continue;
        }
        const int slot = slotFor(t.identifier, false);
        if (slot < 0) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            touch(engine::TouchPhase::Moved, slot, x, y);
        } else {
            // Released before the game hears of it: if its handler opens the quit dialogue,
            // cancelTouches must not cancel a finger that has just ended.
            slotUsed_[static_cast<std::size_t>(slot)] = false;
            touch(type == EMSCRIPTEN_EVENT_TOUCHEND ? engine::TouchPhase::Ended
                                                    : engine::TouchPhase::Cancelled,
                  slot, x, y);
        }
    }
    audio_->resume();  // a gesture: the browser now lets the page play sound
    return 1;          // no scrolling, zooming or emulated mouse events
}

bool WebPlatform::onMouse(int type, const EmscriptenMouseEvent& e) {
    const auto x = static_cast<double>(e.clientX), y = static_cast<double>(e.clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        audio_->resume();
        // A second press while the mouse already holds a slot is swallowed, so one drag never
        // begins twice.
        if (e.button != 0 || inputCovered() || slotFor(kMouseFinger, false) >= 0) return 1;
        const int slot = slotFor(kMouseFinger, true);
        if (slot >= 0) touch(engine::TouchPhase::Began, slot, x, y);
        return 1;
    }
    const int slot = slotFor(kMouseFinger, false);
    // Without a press on the canvas, moves and releases belong to the page and are left to it.
    if (slot < 0) return 0;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        touch(engine::TouchPhase::Moved, slot, x, y);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e.button == 0) {
        slotUsed_[static_cast<std::size_t>(slot)] = false;
        touch(engine::TouchPhase::Ended, slot, x, y);
    }
    return 0;
}

bool WebPlatform::onKey(int type, const EmscriptenKeyboardEvent& e) {
    const std::string key = e.key;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) audio_->resume();
    // Handled before the covered test, so the debug overlay can be switched even while an ad is
    // up.
    if (key == "F3") {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e.repeat) overlay_.toggle();
        return 1;
    }
    if (key != "Escape") return 0;
    if (!director_ || inputCovered()) return 1;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e.repeat && !backDown_) {
        backDown_ = true;
        director_->handleKeyPressed(engine::KeyCode::Back);
    } else if (type == EMSCRIPTEN_EVENT_KEYUP && backDown_) {
        backDown_ = false;
        director_->handleKeyReleased(engine::KeyCode::Back);
    }
    return 1;
}

void WebPlatform::backKey() {
    if (!director_ || inputCovered()) return;
    // The browser's back has no held state, so press and release are sent together.
    director_->handleKeyPressed(engine::KeyCode::Back);
    director_->handleKeyReleased(engine::KeyCode::Back);
}

void WebPlatform::quitAnswered(bool yes) {
    // A refusal needs no action because the game was never stopped for the dialogue; a repeated
    // yes is ignored.
    if (!yes || quit_) return;
    // The player asked to leave: the game stops and the page says so.
    quit_ = true;
    cancelTouches();
    audio_->stopAllEffects();
    audio_->stopBackgroundMusic(true);
    log_.system(engine::LogPriority::Info, "host", "the player quit the game");
    web_game_over();
}

void WebPlatform::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
        cancelTouches();
        audio_->suspend();
        if (app_) app_->applicationDidEnterBackground();
    } else {
        // Forgets the last frame time; otherwise a minute in the background would reach the game
        // as a single 60 s step.
        lastFrameMs_ = -1;
        audio_->resume();
        if (app_) app_->applicationWillEnterForeground();
    }
}

void WebPlatform::onContextLost() {
    if (contextLost_) return;
    contextLost_ = true;
    renderer_->onContextLost();
    log_.system(engine::LogPriority::Info, "web",
                "WebGL context lost; waiting for it to come back");
}

void WebPlatform::onContextRestored() {
    if (!contextLost_) return;
    contextLost_ = false;
    // The context must be current before the renderer rebuilds its GL objects in it.
    emscripten_webgl_make_context_current(context_);
    renderer_->onContextRestored();
    log_.system(engine::LogPriority::Info, "web", "WebGL context restored; every picture rebuilt");
}

}  // namespace web
