/*
 * Builds a director on top of the recording backends and drives it with frames and input. The
 * constructor settles the services, then makes the director and its view, and calls the ready hook
 * last. Input goes to the script recorder, if set, and then on to the engine or touch sink.
 * Sending an event advances no time by itself, so tap() and drag() run frames in between.
 */
#include "platform/headless/Runner.h"

namespace headless {

Runner::Runner() : Runner(Options{}) {}

Runner::Runner(const Options& options) : options_(options) {
    if (!options_.assetRoot.empty())
        assets_ = std::make_unique<engine::DirectoryAssets>(options_.assetRoot);
    engine::Services services;
    services.assets = options_.assets ? options_.assets : assets_.get();
    services.renderer = &renderer_;
    services.audio = &audio_;
    services.host = &host_;
    services.log = &log_;
    services.seed = options_.seed;
    // Runs once the defaults are filled in, so the hook can wrap or replace them, and before the
    // director is constructed from the result.
    if (options_.adjustServices) options_.adjustServices(services);
    director_ = std::make_unique<engine::Director>(services);
    director_->setSurfaceSize(options_.screen);
    auto* view = engine::GLView::create("headless", options_.screen);
    view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::ExactFit);
    director_->setOpenGLView(view);
    if (options_.directorReady) options_.directorReady(*director_);
}

// Ends the director while all other members still exist; by default afterFrame_, declared later,
// would be destroyed first.
Runner::~Runner() {
    director_.reset();
}

void Runner::run(engine::Scene* scene) {
    if (director_->getRunningScene())
        director_->replaceScene(scene);
    else
        director_->runWithScene(scene);
    frames(1);
}

void Runner::frames(int n) {
    for (int i = 0; i < n && !stopped_; ++i) {
        if (options_.frameStep) {
            if (!options_.frameStep(options_.frameDelta)) {
                // This stays set, so later calls run nothing, and the refused frame does not reach
                // the frame observer.
                stopped_ = true;
                break;
            }
        } else {
            director_->mainLoop(options_.frameDelta);
        }
        if (afterFrame_) afterFrame_();
    }
}

void Runner::advance(double seconds) {
    // Adding 0.5 before truncating rounds to the nearest frame: at 1/60 s, 0.01 s is 0.6 frames
    // and runs 1, while 0.005 s is 0.3 and runs none.
    const auto n = static_cast<int>(seconds / options_.frameDelta + 0.5);
    frames(n);
}

void Runner::touch(engine::TouchPhase phase, float x, float y, int id) {
    // The script keeps design points, while the engine or sink below gets screen pixels.
    if (recorder_) recorder_->touch(phase, {x, y}, director_->frameCount(), id);
    const engine::Vec2 screen = director_->getOpenGLView()->designToScreen({x, y});
    if (options_.touchSink)
        options_.touchSink(phase, id, screen);
    else
        director_->handleTouch(phase, id, screen);
}

void Runner::down(float x, float y, int id) {
    touch(engine::TouchPhase::Began, x, y, id);
}
void Runner::move(float x, float y, int id) {
    touch(engine::TouchPhase::Moved, x, y, id);
}
void Runner::up(float x, float y, int id) {
    touch(engine::TouchPhase::Ended, x, y, id);
}
void Runner::cancel(float x, float y, int id) {
    touch(engine::TouchPhase::Cancelled, x, y, id);
}

void Runner::tap(float x, float y, int id) {
    down(x, y, id);
    frames(1);
    up(x, y, id);
}

// With 4 steps from x 0 to 100, the moves land on 25, 50, 75 and 100. The release follows the last
// move without a frame between them.
void Runner::drag(float x1, float y1, float x2, float y2, int steps) {
    down(x1, y1);
    for (int i = 1; i <= steps; ++i) {
        frames(1);
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        move(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    up(x2, y2);
}

void Runner::keyReleased(engine::KeyCode code) {
    if (recorder_) recorder_->keyReleased(code, director_->frameCount());
    director_->handleKeyReleased(code);
}

void Runner::background() {
    if (recorder_) recorder_->background(director_->frameCount());
    director_->stopAnimation();
}

void Runner::foreground() {
    if (recorder_) recorder_->foreground(director_->frameCount());
    director_->startAnimation();
}

}  // namespace headless
