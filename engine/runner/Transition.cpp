/*
 * Runs two scenes together and draws the incoming one over the outgoing one until the duration has
 * passed. The director hands over the outgoing scene before onEnter(); update() then adds up time
 * until finish() ends that scene and requests the incoming one through replaceScene(). The
 * director then calls releaseIncoming() before ending the transition, so the incoming scene keeps
 * running.
 */
#include "engine/runner/Transition.h"

#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/runner/Director.h"

namespace engine {

TransitionScene::TransitionScene(float duration, Scene* incoming)
    : in_(incoming), duration_(std::max(0.0f, duration)) {}

void TransitionScene::adoptOutgoing(Scene* outgoing) {
    out_ = outgoing;
}

float TransitionScene::progress() const {
    // Avoids dividing by zero; such a transition finishes on its first update.
    if (duration_ <= 0) return 1.0f;
    return static_cast<float>(std::min(1.0, elapsed_ / static_cast<double>(duration_)));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (in_ && !in_->isRunning()) in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    // Reached with scenes still held when the transition is cut short, so both must stop here.
    if (out_ && out_->isRunning()) out_->onExit();
    if (in_ && in_->isRunning()) in_->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_) out_->cleanup();
    if (in_) in_->cleanup();
    out_.reset();
    in_.reset();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += static_cast<double>(dt);
    if (elapsed_ >= static_cast<double>(duration_)) finish();
}

void TransitionScene::finish() {
    finished_ = true;
    unscheduleUpdate();
    if (out_) {
        // Emptying out_ first keeps onExit() and cleanup() from ending this scene again.
        Ref<Scene> old = std::move(out_);
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    // in_ stays set because finishedWith() compares against it to recognise the hand-over.
    if (Director* d = Director::current(); d && in_) d->replaceScene(in_.get());
}

void TransitionScene::visit(RenderContext& ctx, const Affine& parentToWorld,
                            std::uint8_t parentOpacity) {
    if (out_) out_->visit(ctx, parentToWorld, parentOpacity);
    if (!in_) return;
    const Group g = groupFor(progress());
    ctx.list.beginGroup(g.opacity, g.clipped ? &g.clip : nullptr);
    in_->visit(ctx, parentToWorld, parentOpacity);
    ctx.list.endGroup();
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* incoming) {
    return makeAutoreleased<TransitionCrossFade>(duration, incoming);
}

TransitionHorizontalWipe* TransitionHorizontalWipe::create(float duration, Scene* incoming) {
    return makeAutoreleased<TransitionHorizontalWipe>(duration, incoming);
}

TransitionScene::Group TransitionHorizontalWipe::groupFor(float progress) const {
    const Size s = getContentSize();
    // At progress 0.25 a 960-wide scene shows its leftmost 240 units.
    return {1.0f, true, {0, 0, s.width * progress, s.height}};
}

}  // namespace engine
