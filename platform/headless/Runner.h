#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/FileSystem.h"
#include "engine/runner/Director.h"
#include "platform/headless/Headless.h"
#include "platform/script/ScriptRecorder.h"

namespace headless {

// Runs the real engine with a virtual clock and recording backends, and
// drives it like a player: touches in design points, keys, the app going to
// the background and back, and time in frames of exactly 1/60 s.
class Runner {
  public:
    struct Options {
        std::string assetRoot;  // empty: no asset files (every picture is 0 x 0)
        std::uint64_t seed = 1;
        engine::Size screen{960, 640};  // screen pixels; design is always 960 x 640
        double frameDelta = 1.0 / 60.0;
        // Optional: changes the services before the engine is made, to put a
        // platform's own renderer or backends in (the recorders still see
        // every call when the replacements pass them on).
        std::function<void(engine::Services&)> adjustServices;
        // Optional: where touches go instead of straight to the engine, in
        // screen pixels (a platform that delivers them through its own input
        // path).
        std::function<void(engine::TouchPhase, int id, engine::Vec2 screen)> touchSink;
        // Read instead of `assetRoot` when set (a source the caller keeps alive).
        const engine::AssetSource* assets = nullptr;
        // Optional: called once the engine and its view are made, before
        // anything runs (a platform that drives this engine attaches here).
        std::function<void(engine::Director&)> directorReady;
        // Optional: runs one frame of `frameDelta` seconds instead of the
        // engine's own frame (a platform that draws, shows and times it);
        // false when the platform can run no more frames (its window was
        // closed), after which the runner advances no further.
        std::function<bool(double dt)> frameStep;
    };
    Runner();
    explicit Runner(const Options& options);
    ~Runner();

    engine::Director& director() { return *director_; }
    RecordingAudio& audio() { return audio_; }
    RecordingHost& host() { return host_; }
    RecordingLog& log() { return log_; }
    CountingRenderer& renderer() { return renderer_; }

    // Runs (or replaces with) a scene and draws one frame so it is on screen.
    void run(engine::Scene* scene);
    engine::Scene* scene() const { return director_->getRunningScene(); }
    // The running scene's layer of type T, or null.
    template <class T>
    T* layer() const {
        engine::Scene* s = scene();
        if (!s) return nullptr;
        for (const auto& c : s->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    void frames(int n);
    // Advances `seconds` of game time in whole frames (rounded to the nearest).
    void advance(double seconds);

    // A finger (pointer id 0 unless given), in design points.
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    void cancel(float x, float y, int id = 0);
    void tap(float x, float y, int id = 0);
    // Down at the start, `steps` moves evenly spaced to the end one frame
    // apart, up at the end.
    void drag(float x1, float y1, float x2, float y2, int steps);

    // Writes every touch, key and lifecycle event from now on as a player script.
    void setRecorder(script::ScriptRecorder* recorder) { recorder_ = recorder; }

    // Called after every frame the runner advances.
    void setFrameObserver(std::function<void()> fn) { afterFrame_ = std::move(fn); }

    void keyReleased(engine::KeyCode code);
    void background();
    void foreground();

    // True once the platform's frame step has said it can run no more.
    bool stopped() const { return stopped_; }

  private:
    void touch(engine::TouchPhase phase, float x, float y, int id);
    Options options_;
    std::unique_ptr<engine::DirectoryAssets> assets_;
    CountingRenderer renderer_;
    RecordingAudio audio_;
    RecordingHost host_;
    RecordingLog log_;
    std::unique_ptr<engine::Director> director_;
    std::function<void()> afterFrame_;
    script::ScriptRecorder* recorder_ = nullptr;
    bool stopped_ = false;
};

}  // namespace headless
