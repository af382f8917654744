#include "engine/runner/Director.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/runner/Transition.h"

namespace engine {

namespace {
Director* gCurrent = nullptr;
}

Director* Director::current() {
    return gCurrent;
}

namespace {
template <class Interface, class Fallback>
Interface* orOwn(Interface* given, std::unique_ptr<Interface>& own) {
    if (given) return given;
    own = std::make_unique<Fallback>();
    return own.get();
}
}  // namespace

Director::Director(const Services& services)
    : services_(services),
      audio_(orOwn<AudioEngine, SilentAudio>(services.audio, ownAudio_)),
      host_(orOwn<HostBridge, NoHost>(services.host, ownHost_)),
      log_(orOwn<LogSink, StderrLog>(services.log, ownLog_)),
      textures_(services.assets, log_),
      frames_cache_(services.assets, &textures_, log_),
      random_(services.seed),
      previous_(gCurrent) {
    gCurrent = this;
    // A picture's pixels can be got ready from the moment the game names it.
    textures_.setOnCreate([this](const Texture& t) {
        if (services_.renderer) services_.renderer->prefetch(t);
    });
}

Director::~Director() {
    // Tear the scenes down while this runner is still current, so that their
    // nodes leave this scheduler and dispatcher.
    next_.reset();
    if (running_) {
        Ref<Scene> old = std::move(running_);
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    dispatcher_.cancelAllClaims();
    AutoreleasePool::instance().drain();
    frames_cache_.clear();
    // The renderer hears of every picture the cache lets go, as at a scene
    // change, so it keeps nothing of a picture that may no longer exist.
    if (services_.renderer)
        textures_.forEach([this](const Texture& t) { services_.renderer->releaseTexture(t); });
    textures_.clear();
    if (gCurrent == this) gCurrent = previous_;
}

void Director::setSurfaceSize(Size pixels) {
    surface_ = pixels;
    if (view_) view_->setFrameSize(pixels);
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size{960, 640};
}

void Director::runWithScene(Scene* scene) {
    if (running_) {
        replaceScene(scene);
        return;
    }
    if (sceneObserver_) sceneObserver_(scene);
    next_ = scene;
    applyPendingScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // The hand-over at the end of a transition is not a new request.
    auto* transition = dynamic_cast<TransitionScene*>(running_.get());
    const bool handOver = transition && transition->finishedWith(scene);
    if (sceneObserver_ && !handOver) sceneObserver_(scene);
    next_ = scene;
}

bool Director::isTransitioning() const {
    return dynamic_cast<TransitionScene*>(running_.get()) != nullptr;
}

void Director::applyPendingScene() {
    if (!next_) return;
    Ref<Scene> incoming = std::move(next_);
    Ref<Scene> outgoing = running_;
    auto* transition = dynamic_cast<TransitionScene*>(incoming.get());
    auto* finishing = dynamic_cast<TransitionScene*>(outgoing.get());

    dispatcher_.cancelAllClaims();
    if (transition && outgoing && !finishing) {
        // The transition takes over the outgoing scene and ends it itself.
        transition->adoptOutgoing(outgoing.get());
    } else if (outgoing) {
        if (finishing && finishing->finishedWith(incoming.get())) {
            finishing->releaseIncoming();
        }
        if (outgoing->isRunning()) outgoing->onExit();
        outgoing->cleanup();
    }
    running_ = incoming;
    if (!running_->isRunning()) running_->onEnter();
    changedScene_ = true;
}

void Director::releaseUnusedPictures() {
    textures_.releaseUnused([this](const Texture& t) {
        if (services_.renderer) services_.renderer->releaseTexture(t);
    });
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    if (paused_) resumedSinceLastFrame_ = true;
    paused_ = false;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    if (!animating_) resumedSinceLastFrame_ = true;
    animating_ = true;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) interval_ = seconds;
}

void Director::mainLoop(double dt) {
    if (!animating_) return;
    // After a resume or a long stall, one ordinary frame passes, not the gap.
    double delta = std::isfinite(dt) ? std::clamp(dt, 0.0, kMaxFrameDelta) : 0.0;
    if (resumedSinceLastFrame_) {
        delta = std::min(delta, interval_);
        resumedSinceLastFrame_ = false;
    }
    lastDelta_ = static_cast<float>(delta);
    time_ += delta;
    applyPendingScene();
    if (!paused_) scheduler_.tick(lastDelta_);
    applyPendingScene();
    // What the scene that left held, and nothing else does, goes before the
    // new scene is first drawn (so its pictures never share pages with the
    // new ones), and what this frame's released objects held goes after it.
    const bool changed = changedScene_;
    changedScene_ = false;
    if (changed) releaseUnusedPictures();
    draw();
    AutoreleasePool::instance().drain();
    if (changed) releaseUnusedPictures();
    ++frames_;
}

void Director::buildDrawList(DrawList& out) {
    out.clear();
    if (!running_) return;
    RenderContext ctx{out};
    running_->visit(ctx, Affine{}, 255);
}

void Director::draw() {
    buildDrawList(drawList_);
    if (services_.renderer) services_.renderer->render(drawList_, getWinSize());
}

Vec2 Director::convertToGL(Vec2 screen) const {
    if (view_) return view_->screenToDesign(screen);
    GLView fallback("", surface_);
    return fallback.screenToDesign(screen);
}

void Director::handleTouch(TouchPhase phase, int id, Vec2 screen) {
    if (!running_) return;
    if (isTransitioning()) {
        dispatcher_.cancelAllClaims();
        return;
    }
    Ref<Scene> keep = running_;
    dispatcher_.dispatchTouch(running_.get(), phase, id, convertToGL(screen), screen);
}

void Director::handleKeyReleased(KeyCode code) {
    if (!running_ || isTransitioning()) return;
    Ref<Scene> keep = running_;
    dispatcher_.dispatchKey(running_.get(), code, false);
}

void Director::handleKeyPressed(KeyCode code) {
    if (!running_ || isTransitioning()) return;
    Ref<Scene> keep = running_;
    dispatcher_.dispatchKey(running_.get(), code, true);
}

void Director::logOnce(const std::string& line) {
    if (loggedOnce_.insert(line).second) log_->debug(line);
}

void log(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (Director* d = Director::current())
        d->log().debug(buffer);
    else
        std::fprintf(stderr, "%s\n", buffer);
}

}  // namespace engine
