#pragma once

#include <emscripten/html5.h>

#include <array>
#include <memory>
#include <string>

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/runner/Application.h"
#include "engine/runner/Director.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/sdl/DesktopHost.h"
#include "platform/sdl/Overlay.h"
#include "platform/web/WebAudio.h"

namespace web {

// Debug lines to the browser console; system lines with their tag.
class ConsoleLog final : public engine::LogSink {
  public:
    void debug(std::string_view line) override;
    void system(engine::LogPriority priority, std::string_view tag, std::string_view line) override;
};

// The browser platform: the page's canvas with a WebGL 1 context, the GLES 2
// renderer, Web Audio, the simulated host (banner strip under the canvas,
// full-screen ad drawn over the game, in-page quit dialogue, https addresses in
// a new tab), input (touches and the mouse as fingers, Escape and the browser's
// back as the back key), the tab's visibility as background and foreground, and
// the frame loop on the browser's animation frames.
//
// In stepped mode (the script driver) no animation frame advances the game:
// the driver runs whole 1/60 s frames itself, so a run is repeatable.
class WebPlatform {
  public:
    static constexpr const char* kCanvas = "#canvas";
    static constexpr const char* kAssetRoot = "/assets";

    WebPlatform();
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // The backends that need no GL: assets, audio, host, log.
    void createBackends();
    // What a Director made for this platform needs (the renderer comes with the context).
    engine::Services services();
    // Makes the WebGL context and the renderer; false (with the reason logged)
    // when the browser gives the page no WebGL.
    bool createContext(const engine::GLContextAttrs& attrs);
    void attach(engine::Director& director, engine::Application& app);
    // Starts the browser's frame loop (returns at once).
    void runLoop();

    // One frame of `dt` seconds: the game's frame, then the host's overlays.
    void frame(double dt);
    // Stepped mode: animation frames no longer advance the game.
    void setStepped(bool stepped) { stepped_ = stepped; }
    bool stepped() const { return stepped_; }
    // Seconds on the platform's clock (the ad runs on it): game time when
    // stepped, wall time otherwise.
    double clock() const;

    void backKey();
    void quitAnswered(bool yes);
    void setHidden(bool hidden);
    engine::Director* director() { return director_; }
    sdl::DesktopHost& host() { return *host_; }
    gles::GlesRenderer& renderer() { return *renderer_; }
    engine::LogSink& log() { return log_; }
    const sdl::DebugOverlay& debugOverlay() const { return overlay_; }

    // Input handlers (public for the C callbacks).
    bool onTouch(int eventType, const EmscriptenTouchEvent& e);
    bool onMouse(int eventType, const EmscriptenMouseEvent& e);
    bool onKey(int eventType, const EmscriptenKeyboardEvent& e);
    void onContextLost();
    void onContextRestored();
    void onAnimationFrame(double nowMs);

  private:
    static constexpr int kMaxFingers = 10;
    static constexpr long kMouseFinger = -1;  // the mouse's slot key

    void syncSurface();
    void paintOverlays();
    void syncBanner();
    void touch(engine::TouchPhase phase, int slot, double clientX, double clientY);
    int slotFor(long identifier, bool allocate);
    void cancelTouches();
    bool inputCovered() const;

    ConsoleLog log_;
    std::unique_ptr<engine::DirectoryAssets> assets_;
    std::unique_ptr<gles::GlesRenderer> renderer_;
    std::unique_ptr<WebAudio> audio_;
    std::unique_ptr<sdl::DesktopHost> host_;
    sdl::DebugOverlay overlay_;
    engine::DrawList overlayList_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    engine::Director* director_ = nullptr;
    engine::Application* app_ = nullptr;

    // Which browser touch (or the mouse) holds each finger slot.
    std::array<long, kMaxFingers> slots_{};
    std::array<bool, kMaxFingers> slotUsed_{};
    bool backDown_ = false;
    bool hidden_ = false;
    bool quit_ = false;
    bool stepped_ = false;
    bool bannerShown_ = false;
    bool contextLost_ = false;
    double lastFrameMs_ = -1;
    engine::Size cssSize_{0, 0};
};

}  // namespace web
