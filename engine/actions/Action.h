#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Node;

// Something that changes a node over time. A node runs an action with
// Node::runAction; several actions run side by side on one node. Every action
// is stepped with the frame delta; durations are in seconds.
class Action : public Object {
  public:
    virtual void startWithTarget(Node* target);
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Total length in seconds (0 for instant actions, infinity for endless ones).
    virtual float duration() const = 0;

    Node* target() const { return target_; }
    // A running top-level action is attached to its node until it ends or is stopped.
    bool isAttached() const { return target_ != nullptr; }
    void detach() { target_ = nullptr; }

    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

  protected:
    // Starts a part of a composite action on the same target; the part stops
    // stepping as soon as the top-level action it belongs to is stopped.
    void startChild(Action* child, Node* target) const;
    // False once the top-level action this one belongs to was stopped.
    bool rootAttached() const { return (root_ ? root_ : this)->isAttached(); }

  private:
    Node* target_ = nullptr;
    const Action* root_ = nullptr;
    int tag_ = -1;
};

// An action over a fixed duration, driven through update(t) with t from 0 to 1.
class FiniteAction : public Action {
  public:
    explicit FiniteAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= static_cast<double>(duration_) && stepped_; }
    float duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }
    // Applies the state at normalised time t (1 = the end, exactly the target).
    virtual void update(float t) = 0;

  private:
    float duration_;
    double elapsed_ = 0;
    bool stepped_ = false;
};

class MoveTo final : public FiniteAction {
  public:
    static MoveTo* create(float duration, Vec2 to);
    MoveTo(float duration, Vec2 to) : FiniteAction(duration), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Vec2 from_, to_;
};

class MoveBy final : public FiniteAction {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    MoveBy(float duration, Vec2 delta) : FiniteAction(duration), delta_(delta) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Vec2 from_, delta_;
};

// Turns to an angle the short way round (at most 180 degrees).
class RotateTo final : public FiniteAction {
  public:
    static RotateTo* create(float duration, float degrees);
    RotateTo(float duration, float degrees) : FiniteAction(duration), to_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float to_, from_ = 0, diff_ = 0;
};

class RotateBy final : public FiniteAction {
  public:
    static RotateBy* create(float duration, float degrees);
    RotateBy(float duration, float degrees) : FiniteAction(duration), delta_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float delta_, from_ = 0;
};

class ScaleTo final : public FiniteAction {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float sx, float sy) : FiniteAction(duration), toX_(sx), toY_(sy) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

class FadeTo : public FiniteAction {
  public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo(float duration, std::uint8_t opacity) : FiniteAction(duration), to_(opacity) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    std::uint8_t to_, from_ = 255;
};

struct FadeIn {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 255); }
};
struct FadeOut {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 0); }
};

class DelayTime final : public FiniteAction {
  public:
    static DelayTime* create(float duration);
    explicit DelayTime(float duration) : FiniteAction(duration) {}
    void update(float) override {}
};

// Calls a function once, when it is reached.
class CallFunc final : public FiniteAction {
  public:
    static CallFunc* create(std::function<void()> fn);
    explicit CallFunc(std::function<void()> fn) : FiniteAction(0), fn_(std::move(fn)) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    std::function<void()> fn_;
    bool called_ = false;
};

// Runs its actions one after the other. A step that crosses from one action to
// the next ends the first exactly at its target and carries the rest of the
// time into the next. A stop from inside a call back ends the sequence there.
class Sequence final : public FiniteAction {
  public:
    static Sequence* create(std::initializer_list<FiniteAction*> actions);
    explicit Sequence(std::vector<Ref<FiniteAction>> actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    std::vector<Ref<FiniteAction>> actions_;
    std::vector<double> starts_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
    Node* owner_ = nullptr;
};

// Runs its actions side by side; it lasts as long as the longest.
class Spawn final : public FiniteAction {
  public:
    static Spawn* create(std::initializer_list<FiniteAction*> actions);
    explicit Spawn(std::vector<Ref<FiniteAction>> actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    std::vector<Ref<FiniteAction>> actions_;
};

// Restarts its action each time it ends, carrying over the extra time.
class RepeatForever final : public Action {
  public:
    static RepeatForever* create(FiniteAction* action);
    explicit RepeatForever(FiniteAction* action) : inner_(action) {}
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    float duration() const override;

  private:
    Ref<FiniteAction> inner_;
};

// Elastic ease-out of another action's progress: it overshoots its target and
// settles on it; `period` sets how fast it swings.
class EaseElasticOut final : public FiniteAction {
  public:
    static EaseElasticOut* create(FiniteAction* action, float period = 0.3f);
    EaseElasticOut(FiniteAction* action, float period);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    static float ease(float t, float period);

  private:
    Ref<FiniteAction> inner_;
    float period_;
};

// A sequence of sprite frames, each shown for `delay` seconds.
class Animation final : public Object {
  public:
    static Animation* create(float delayPerFrame);
    explicit Animation(float delay) : delay_(delay) {}
    void addFrame(SpriteFrame* frame);
    const std::vector<Ref<SpriteFrame>>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    float totalDuration() const { return delay_ * static_cast<float>(frames_.size()); }

  private:
    std::vector<Ref<SpriteFrame>> frames_;
    float delay_;
};

// Plays an animation once on a sprite.
class Animate final : public FiniteAction {
  public:
    static Animate* create(Animation* animation);
    explicit Animate(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animation* animation() const { return animation_.get(); }

  private:
    Ref<Animation> animation_;
    int shown_ = -1;
};

}  // namespace engine
