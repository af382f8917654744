#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// A scene that shows the change from the outgoing scene to the incoming one
// over `duration` seconds, then hands the screen to the incoming scene. Both
// scenes keep running during the change; touches reach neither.
class TransitionScene : public Scene {
  public:
    TransitionScene(float duration, Scene* incoming);
    const char* typeName() const override { return "TransitionScene"; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    // Draws the outgoing scene, then the incoming one as a group shaped by groupFor().
    void visit(RenderContext& ctx, const Affine& parentToWorld,
               std::uint8_t parentOpacity) override;

    Scene* incoming() const { return in_.get(); }
    Scene* outgoing() const { return out_.get(); }
    float duration() const { return duration_; }
    // 0 at the start, 1 at the end.
    float progress() const;

    // Used by the scene runner: the scene that was shown when the change began,
    // and the hand-over of the incoming scene when the change is over.
    void adoptOutgoing(Scene* outgoing);
    bool finishedWith(const Scene* s) const { return finished_ && s == in_.get(); }
    void releaseIncoming() { in_.reset(); }

  protected:
    struct Group {
        float opacity = 1.0f;
        bool clipped = false;
        Rect clip;
    };
    // How the incoming scene is composited at `progress` (0 to 1).
    virtual Group groupFor(float progress) const = 0;

  private:
    void finish();

    Ref<Scene> in_;
    Ref<Scene> out_;
    float duration_;
    double elapsed_ = 0;
    bool finished_ = false;
};

// The incoming scene fades in over the outgoing one.
class TransitionCrossFade final : public TransitionScene {
  public:
    static TransitionCrossFade* create(float duration, Scene* incoming);
    using TransitionScene::TransitionScene;
    const char* typeName() const override { return "TransitionCrossFade"; }

  protected:
    Group groupFor(float progress) const override { return {progress, false, {}}; }
};

// The incoming scene is uncovered from the left edge to the right.
class TransitionHorizontalWipe final : public TransitionScene {
  public:
    static TransitionHorizontalWipe* create(float duration, Scene* incoming);
    using TransitionScene::TransitionScene;
    const char* typeName() const override { return "TransitionHorizontalWipe"; }

  protected:
    Group groupFor(float progress) const override;
};

}  // namespace engine
