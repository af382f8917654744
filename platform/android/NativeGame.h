#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/render/DrawList.h"
#include "engine/runner/Application.h"
#include "engine/runner/Director.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/threads/WorkerPool.h"

namespace androidglue {

// What the platform gives the engine. The host bridge may log to `log`; the
// asset source (the packaged assets) stays the caller's and must outlive the
// game.
struct Backends {
    std::unique_ptr<engine::LogSink> log;
    std::unique_ptr<engine::HostBridge> host;
    const engine::AssetSource* assets = nullptr;
    std::uint64_t seed = 1;
};

using ApplicationFactory = std::unique_ptr<engine::Application> (*)();

// The game as the host activity drives it: the one application object and the
// engine that runs it, fed with the host's GL surface, frames, touches, keys
// and lifecycle events. Every call comes on the GL thread; calls that arrive
// before the engine runs (a touch before the surface exists) are ignored.
// Frames are drawn with the GLES 2 renderer into the context current on that
// thread. Sound is not played yet (no audio backend): the engine gets a silent
// one, and the system log says so once.
class NativeGame {
  public:
    NativeGame(Backends backends, ApplicationFactory factory);
    ~NativeGame();
    NativeGame(const NativeGame&) = delete;
    NativeGame& operator=(const NativeGame&) = delete;

    // Makes the application (once) and asks it for the GL surface attributes.
    engine::GLContextAttrs contextAttributes();
    // A GL surface of this size exists, with its context current. The first
    // time, this makes the renderer, starts the engine and finishes
    // launching. Later calls come with a new context (the host lost the old
    // one, and every GL object with it): the renderer rebuilds its textures
    // and buffers there, and the running scene goes on.
    void surfaceCreated(engine::Size pixels);
    void surfaceChanged(engine::Size pixels);
    // One frame, `dt` seconds after the last one.
    void drawFrame(float dt);
    // One finger, in screen pixels (origin top-left).
    void touch(engine::TouchPhase phase, int id, engine::Vec2 screen);
    // An Android key code; true when it is one of the game's keys and the game
    // runs (the host then leaves the key alone).
    bool keyPressed(int androidKeyCode);
    bool keyReleased(int androidKeyCode);
    // The host activity paused / resumed. Each is passed on once, in pairs.
    void pause();
    void resume();

    bool isRunning() const { return director_ != nullptr; }
    engine::Director* director() const { return director_.get(); }

  private:
    void createApplication();
    bool key(int androidKeyCode, bool pressed);

    Backends backends_;
    engine::SilentAudio audio_;
    ApplicationFactory factory_;
    threads::WorkerPool workers_;  // decodes a screen's new pictures; outlives the renderer
    std::unique_ptr<gles::GlesRenderer> renderer_;
    std::unique_ptr<engine::Director> director_;
    std::unique_ptr<engine::Application> app_;
    bool applicationMade_ = false;
    bool attributesAsked_ = false;
    bool inBackground_ = false;
};

}  // namespace androidglue
