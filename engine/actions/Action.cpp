/*
 * Runs timed changes on a node, such as moves, turns, fades, callbacks and frame animation, and
 * combines them in order, side by side, endlessly or through an easing curve. startWithTarget
 * records the node's state and resets progress; FiniteAction::step then turns elapsed time into
 * progress and hands it to update, which sets the node from the recorded start. Composites start
 * their children through startChild and drive them by update, except RepeatForever, which steps
 * its child. An action has to be started before it is updated, and starting it again rewinds it.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

// Passes the outermost action down, so at any depth root_ names the top of the tree. It is set
// before the child starts, because a composite child may start its own children at once and they
// take root_ from it.
void Action::startChild(Action* child, Node* target) const {
    child->root_ = root_ ? root_ : this;
    child->startWithTarget(target);
}

// --- FiniteAction ----------------------------------------------------------------

void FiniteAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    stepped_ = false;
}

// A negative dt counts as zero. Only the progress is capped at 1, not elapsed_, since
// RepeatForever needs the time past the end. With duration 2 and 0.5 elapsed, progress is 0.25; a
// zero duration gives 1 on the first step.
void FiniteAction::step(float dt) {
    elapsed_ += static_cast<double>(std::max(0.0f, dt));
    stepped_ = true;
    const double t = duration_ > 0 ? std::min(1.0, elapsed_ / static_cast<double>(duration_)) : 1.0;
    update(static_cast<float>(t));
}

// --- leaves ------------------------------------------------------------------------

namespace {
float lerp(float a, float b, float t) {
    // Exactly the target at the end; eased progress may overshoot 1 on the way.
    return t == 1.0f ? b : a + (b - a) * t;
}
}  // namespace

MoveTo* MoveTo::create(float duration, Vec2 to) {
    return makeAutoreleased<MoveTo>(duration, to);
}
// The start is read here and not in create, so a move later in a sequence begins where the earlier
// actions left the node.
void MoveTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    from_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (Node* n = target()) n->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return makeAutoreleased<MoveBy>(duration, delta);
}
void MoveBy::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    from_ = target->getPosition();
}
// Sets the position from the recorded start each time instead of adding steps, so rounding doesn't
// build up, and other changes to the position during the move are overwritten.
void MoveBy::update(float t) {
    if (Node* n = target())
        n->setPosition(lerp(from_.x, from_.x + delta_.x, t), lerp(from_.y, from_.y + delta_.y, t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return makeAutoreleased<RotateTo>(duration, degrees);
}
// From 350 to 10 the difference -340 becomes 20, so the node turns forward to 370. A difference of
// exactly 180 or -180 keeps its direction.
void RotateTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    from_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = to_ - from_;
    // Fold into (-360, 360) first, then take the short way round.
    diff_ = std::fmod(diff_, 360.0f);
    if (diff_ > 180.0f) diff_ -= 360.0f;
    if (diff_ < -180.0f) diff_ += 360.0f;
}
void RotateTo::update(float t) {
    Node* n = target();
    if (!n) return;
    // The end may lie a full turn from to_, as 370 does for 10; it is then kept, so the angle
    // doesn't jump on the last frame.
    const float end = from_ + diff_;
    // End on the exact target when the short way lands on it unwrapped.
    const float exactEnd = std::fabs(end - to_) < 1e-3f ? to_ : end;
    n->setRotation(t >= 1.0f ? exactEnd : from_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return makeAutoreleased<RotateBy>(duration, degrees);
}
void RotateBy::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    from_ = target->getRotation();
}
// The angle is not folded, so a delta of 720 makes two whole turns.
void RotateBy::update(float t) {
    if (Node* n = target()) n->setRotation(lerp(from_, from_ + delta_, t));
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return makeAutoreleased<ScaleTo>(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return makeAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}
void ScaleTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (Node* n = target()) n->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return makeAutoreleased<FadeTo>(duration, opacity);
}
void FadeTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    Node* n = target();
    if (!n) return;
    const float v = lerp(static_cast<float>(from_), static_cast<float>(to_), t);
    // Eased progress can leave the range of a byte: 0 to 255 at 1.1 is about 280. Without the
    // clamp the cast would wrap to a low opacity.
    n->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

DelayTime* DelayTime::create(float duration) {
    return makeAutoreleased<DelayTime>(duration);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return makeAutoreleased<CallFunc>(std::move(fn));
}
void CallFunc::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    called_ = false;
}
// Calls the function once per start, however often update comes. The flag is set first so a nested
// update can't call it again, and keep holds the action alive if the function drops the last other
// reference.
void CallFunc::update(float) {
    if (called_ || !fn_) return;
    called_ = true;
    Ref<CallFunc> keep(this);
    fn_();
}

// --- Sequence ------------------------------------------------------------------------

namespace {
float totalDuration(const std::vector<Ref<FiniteAction>>& actions) {
    double sum = 0;
    for (const auto& a : actions) sum += static_cast<double>(a->duration());
    return static_cast<float>(sum);
}
// Null entries are skipped and the order of the rest is kept.
std::vector<Ref<FiniteAction>> collect(std::initializer_list<FiniteAction*> actions) {
    std::vector<Ref<FiniteAction>> out;
    for (FiniteAction* a : actions)
        if (a) out.emplace_back(a);
    return out;
}
}  // namespace

Sequence* Sequence::create(std::initializer_list<FiniteAction*> actions) {
    return makeAutoreleased<Sequence>(collect(actions));
}

// The base is initialised first, so the durations are summed before the list is moved. Durations
// 1, 0 and 2 give the starts 0, 1 and 1.
Sequence::Sequence(std::vector<Ref<FiniteAction>> actions)
    : FiniteAction(totalDuration(actions)), actions_(std::move(actions)) {
    double at = 0;
    for (const auto& a : actions_) {
        starts_.push_back(at);
        at += static_cast<double>(a->duration());
    }
}

void Sequence::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    // Kept for later, as children start in update, each only when its turn comes and it can read
    // the state the one before it left.
    owner_ = target;
    current_ = 0;
    currentStarted_ = false;
}

// With durations 1 and 2, t 0.5 means 1.5 seconds: the first child is finished, then the second is
// started and gets 0.25.
void Sequence::update(float t) {
    const double now = static_cast<double>(t) * static_cast<double>(duration());
    Ref<Sequence> keep(this);
    while (current_ < actions_.size()) {
        // A callback in the child just run may have detached the whole tree, so this is checked
        // again before each child.
        if (!rootAttached()) return;
        FiniteAction* a = actions_[current_].get();
        if (!currentStarted_) {
            startChild(a, owner_);
            currentStarted_ = true;
        }
        const double end = starts_[current_] + static_cast<double>(a->duration());
        // At full progress every remaining child finishes, even if rounding leaves now slightly
        // below the last end.
        const bool finished = t >= 1.0f || now >= end;
        if (!finished) {
            const double local =
                a->duration() > 0 ? (now - starts_[current_]) / static_cast<double>(a->duration())
                                  : 1.0;
            a->update(static_cast<float>(std::clamp(local, 0.0, 1.0)));
            return;
        }
        // A child passed over by a long frame still gets its start and its final update, so no
        // callback is lost.
        a->update(1.0f);
        ++current_;
        currentStarted_ = false;
    }
}

// --- Spawn -----------------------------------------------------------------------------

namespace {
float longest(const std::vector<Ref<FiniteAction>>& actions) {
    float d = 0;
    for (const auto& a : actions) d = std::max(d, a->duration());
    return d;
}
}  // namespace

Spawn* Spawn::create(std::initializer_list<FiniteAction*> actions) {
    return makeAutoreleased<Spawn>(collect(actions));
}
Spawn::Spawn(std::vector<Ref<FiniteAction>> actions)
    : FiniteAction(longest(actions)), actions_(std::move(actions)) {}
void Spawn::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    for (auto& a : actions_) startChild(a.get(), target);
}
// A child shorter than the longest one gets 1 on every update after its own end. Zero-length
// children get 1 from the first update.
void Spawn::update(float t) {
    Ref<Spawn> keep(this);
    const double now = static_cast<double>(t) * static_cast<double>(duration());
    for (auto& a : actions_) {
        if (!rootAttached()) return;
        const double d = static_cast<double>(a->duration());
        a->update(t >= 1.0f || d <= 0 ? 1.0f : static_cast<float>(std::min(1.0, now / d)));
    }
}

// --- RepeatForever ------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteAction* action) {
    return makeAutoreleased<RepeatForever>(action);
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) startChild(inner_.get(), target);
}
float RepeatForever::duration() const {
    return std::numeric_limits<float>::infinity();
}
void RepeatForever::step(float dt) {
    if (!inner_) return;
    Ref<RepeatForever> keep(this);
    // Read before the step, since the inner action may detach this one while it runs.
    Node* t = target();
    inner_->step(dt);
    // A zero-length action repeats once a frame, not endlessly within one.
    if (inner_->duration() <= 0) {
        if (isAttached()) startChild(inner_.get(), t);
        return;
    }
    // Time past the end goes into the next round, so the rhythm holds. With a length of 1 and 3.25
    // elapsed, the loop restarts three times and leaves 0.25.
    while (isAttached() && inner_->isDone()) {
        const double extra = inner_->elapsed() - static_cast<double>(inner_->duration());
        startChild(inner_.get(), t);
        if (extra > 0)
            inner_->step(static_cast<float>(extra));
        else
            break;
    }
}

// --- EaseElasticOut -----------------------------------------------------------------------

EaseElasticOut* EaseElasticOut::create(FiniteAction* action, float period) {
    return makeAutoreleased<EaseElasticOut>(action, period);
}
EaseElasticOut::EaseElasticOut(FiniteAction* action, float period)
    : FiniteAction(action ? action->duration() : 0), inner_(action), period_(period) {}
void EaseElasticOut::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    if (inner_) startChild(inner_.get(), target);
}
float EaseElasticOut::ease(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    const float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}
void EaseElasticOut::update(float t) {
    if (inner_) inner_->update(ease(t, period_));
}

// --- Animation ---------------------------------------------------------------------------

Animation* Animation::create(float delayPerFrame) {
    return makeAutoreleased<Animation>(delayPerFrame);
}
void Animation::addFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

Animate* Animate::create(Animation* animation) {
    return makeAutoreleased<Animate>(animation);
}
// The length is taken once, here, so the animation should have its frames before this is created.
Animate::Animate(Animation* animation)
    : FiniteAction(animation ? animation->totalDuration() : 0), animation_(animation) {}
void Animate::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    // No index equals -1, so the first update sets a frame even when it is frame 0.
    shown_ = -1;
}
void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target());
    if (!sprite || !animation_ || animation_->frames().empty()) return;
    const int n = static_cast<int>(animation_->frames().size());
    // Each frame gets an equal share: of 4 frames, t 0.6 shows index 2. At t 1 the product is 4,
    // which the minimum brings back to the last index, 3.
    const int index = std::min(n - 1, static_cast<int>(t * static_cast<float>(n)));
    if (index != shown_) {
        shown_ = index;
        sprite->setSpriteFrame(animation_->frames()[static_cast<std::size_t>(index)].get());
    }
}

}  // namespace engine
