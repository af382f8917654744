/*
 * Starts the engine when the first GL surface arrives and passes the host's events on to it.
 * director_ doubles as the running flag: until surfaceCreated has made it, sizes, frames, touches,
 * keys and pauses are dropped. The application object is made earlier, by whichever of
 * contextAttributes and surfaceCreated comes first, because its attributes are wanted before a
 * surface exists.
 */
#include "platform/android/NativeGame.h"

#include <cmath>
#include <string>

#include "engine/runner/Transition.h"

#include "platform/android/KeyCodes.h"

namespace androidglue {

namespace {

bool isUsableSize(engine::Size s) {
    return s.width > 0 && s.height > 0;
}

// The class of the screen a scene shows (the incoming one of a transition).
std::string sceneClass(engine::Scene* scene) {
    // A transition without an incoming scene is reported under its own class name.
    if (auto* t = dynamic_cast<engine::TransitionScene*>(scene))
        scene = t->incoming() ? t->incoming() : scene;
    return scene ? scene->layerClassName() : "none";
}

}  // namespace

NativeGame::NativeGame(Backends backends, ApplicationFactory factory)
    : backends_(std::move(backends)), factory_(factory) {}

NativeGame::~NativeGame() {
    // The scenes go while the engine and every backend are still there; the
    // application object goes first, as it was made before the engine.
    app_.reset();
    // The other members follow in reverse order of declaration: the renderer before the worker
    // pool it uses, and the backends last.
    director_.reset();
}

void NativeGame::createApplication() {
    if (applicationMade_) return;
    // Set before the factory runs, so a missing or failed application is reported once and not
    // tried again.
    applicationMade_ = true;
    backends_.log->system(engine::LogPriority::Debug, "main", "Glintwick native start-up");
    if (factory_) app_ = factory_();
    if (!app_)
        backends_.log->system(engine::LogPriority::Error, "main",
                              "no application linked in: nothing will run");
}

engine::GLContextAttrs NativeGame::contextAttributes() {
    createApplication();
    if (app_ && !attributesAsked_) {
        attributesAsked_ = true;
        app_->initGLContextAttrs();
    }
    return engine::Application::glContextAttrs();
}

void NativeGame::surfaceCreated(engine::Size pixels) {
    if (director_) {
        renderer_->onContextRestored();
        surfaceChanged(pixels);
        return;
    }
    // Covers a host that did not ask for the attributes; if it did, the flags make this call do
    // nothing new.
    contextAttributes();
    renderer_ = std::make_unique<gles::GlesRenderer>(backends_.log.get());
    renderer_->setTaskRunner(&workers_);
    renderer_->prepareGlObjects();
    backends_.log->system(engine::LogPriority::Info, "audio",
                          "no audio backend in this build: sounds and music are not played");
    // The engine gets plain pointers to objects this class owns, apart from the assets, so they
    // must all outlive the director.
    engine::Services services;
    services.assets = backends_.assets;
    services.renderer = renderer_.get();
    services.audio = &audio_;
    services.host = backends_.host.get();
    services.log = backends_.log.get();
    services.seed = backends_.seed;
    director_ = std::make_unique<engine::Director>(services);
    engine::LogSink* log = backends_.log.get();
    director_->setSceneObserver([log](engine::Scene* scene) {
        log->system(engine::LogPriority::Info, "glintwick", "scene " + sceneClass(scene));
    });
    // Needs the director made above, as surfaceChanged ignores sizes without one; it comes before
    // launching so that the application starts with the surface size known.
    surfaceChanged(pixels);
    if (app_) app_->applicationDidFinishLaunching();
    // Again, for a view the application made without the screen size: touches
    // convert to design points through the view's frame.
    surfaceChanged(pixels);
}

void NativeGame::surfaceChanged(engine::Size pixels) {
    // A zero or negative size is dropped, and the renderer and director both keep the last usable
    // one.
    if (!director_ || !isUsableSize(pixels)) return;
    renderer_->setFramebufferSize(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    director_->setSurfaceSize(pixels);
}

void NativeGame::drawFrame(float dt) {
    if (!director_) return;
    // A broken clock on the host side must not poison the game's time.
    director_->mainLoop(std::isfinite(dt) ? static_cast<double>(dt) : 0.0);
}

void NativeGame::touch(engine::TouchPhase phase, int id, engine::Vec2 screen) {
    if (director_) director_->handleTouch(phase, id, screen);
}

bool NativeGame::key(int androidKeyCode, bool pressed) {
    const auto code = keyFromAndroid(androidKeyCode);
    if (!code || !director_) return false;
    if (pressed)
        director_->handleKeyPressed(*code);
    else
        director_->handleKeyReleased(*code);
    // True for a known key whatever the director does with it, since its handlers' outcome is not
    // looked at.
    return true;
}

bool NativeGame::keyPressed(int androidKeyCode) {
    return key(androidKeyCode, true);
}

bool NativeGame::keyReleased(int androidKeyCode) {
    return key(androidKeyCode, false);
}

void NativeGame::pause() {
    if (!app_ || !director_ || inBackground_) return;
    inBackground_ = true;
    app_->applicationDidEnterBackground();
}

void NativeGame::resume() {
    // A resume without an accepted pause does nothing. The flag is set only when app_ exists, and
    // app_ lives until the destructor, so it needs no null check here.
    if (!inBackground_) return;
    inBackground_ = false;
    app_->applicationWillEnterForeground();
}

}  // namespace androidglue
