#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/runner/GLView.h"
#include "engine/runner/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class AssetSource;
class AudioEngine;
class HostBridge;
class LogSink;

// What the platform hands the engine: where pictures come from, where frames,
// sounds, host calls and log lines go, and the seed of the random source.
struct Services {
    const AssetSource* assets = nullptr;
    Renderer* renderer = nullptr;
    AudioEngine* audio = nullptr;
    HostBridge* host = nullptr;
    LogSink* log = nullptr;
    std::uint64_t seed = 1;
};

// The scene runner: owns the running scene, the frame loop's state, the
// scheduler, the input dispatcher and the asset caches. One is current at a
// time (the one the game talks to through Director::current()).
class Director {
  public:
    explicit Director(const Services& services);
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    static Director* current();

    // --- view ----------------------------------------------------------------
    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(GLView* view) { view_ = view; }
    // The screen size the platform reports; it is handed to the view now, and
    // a view made later is made with it (GLView::create(name, getSurfaceSize())).
    void setSurfaceSize(Size pixels);
    Size getSurfaceSize() const { return surface_; }
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }

    // --- scenes ----------------------------------------------------------------
    void runWithScene(Scene* scene);
    // The change happens before the next draw; the old scene and everything
    // in it are released. Asking again before then replaces the request.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    // Told of every scene handed to runWithScene / replaceScene.
    void setSceneObserver(std::function<void(Scene*)> observer) {
        sceneObserver_ = std::move(observer);
    }
    // True while a transition runs; touches reach no scene then.
    bool isTransitioning() const;

    // --- time ----------------------------------------------------------------------
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    // Largest frame delta accepted; longer stalls count as this much.
    static constexpr double kMaxFrameDelta = 0.1;

    // One frame: update (unless paused), apply a pending scene change, draw,
    // drain the autorelease pool. Does nothing while the loop is stopped.
    void mainLoop(double dt);
    // Game time in seconds: the sum of the frame deltas the loop has run.
    double totalTime() const { return time_; }
    std::uint64_t frameCount() const { return frames_; }
    float lastDelta() const { return lastDelta_; }

    // --- input (screen pixels, origin top-left) ------------------------------------------
    void handleTouch(TouchPhase phase, int id, Vec2 screen);
    void handleKeyReleased(KeyCode code);
    void handleKeyPressed(KeyCode code);
    Vec2 convertToGL(Vec2 screen) const;

    // --- services --------------------------------------------------------------------
    Scheduler& scheduler() { return scheduler_; }
    EventDispatcher& eventDispatcher() { return dispatcher_; }
    TextureCache& textureCache() { return textures_; }
    SpriteFrameCache& spriteFrameCache() { return frames_cache_; }
    Random& random() { return random_; }
    AudioEngine& audio() { return *audio_; }
    HostBridge& host() { return *host_; }
    LogSink& log() { return *log_; }
    const AssetSource* assets() const { return services_.assets; }
    Renderer* renderer() const { return services_.renderer; }
    // Swaps the renderer (a platform makes its renderer once the GL surface exists).
    void setRenderer(Renderer* renderer) { services_.renderer = renderer; }
    const DrawList& lastDrawList() const { return drawList_; }
    // Writes a debug line unless the very same line was written before (for
    // asset problems, which would otherwise repeat every time a scene is made).
    void logOnce(const std::string& line);

    // Builds the draw list of the running scene (also used for screenshots).
    void buildDrawList(DrawList& out);

  private:
    void applyPendingScene();
    void releaseUnusedPictures();
    void draw();

    Services services_;
    std::unique_ptr<AudioEngine> ownAudio_;
    std::unique_ptr<HostBridge> ownHost_;
    std::unique_ptr<LogSink> ownLog_;
    AudioEngine* audio_ = nullptr;
    HostBridge* host_ = nullptr;
    LogSink* log_ = nullptr;

    Scheduler scheduler_;
    EventDispatcher dispatcher_;
    TextureCache textures_;
    SpriteFrameCache frames_cache_;
    Random random_;

    Ref<GLView> view_;
    Size surface_{960, 640};

    std::function<void(Scene*)> sceneObserver_;
    Ref<Scene> running_;
    Ref<Scene> next_;

    bool paused_ = false;
    bool animating_ = true;
    bool changedScene_ = false;  // pictures left behind are released around the next frame
    bool resumedSinceLastFrame_ = false;
    double interval_ = 1.0 / 60.0;
    double time_ = 0;
    float lastDelta_ = 0;
    std::uint64_t frames_ = 0;
    DrawList drawList_;
    std::unordered_set<std::string> loggedOnce_;
    Director* previous_ = nullptr;
};

// printf-style line to the engine's debug log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
