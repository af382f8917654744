#pragma once

#include <new>
#include <string>

#include "engine/actions/Action.h"
#include "engine/core/Math.h"
#include "engine/input/EventListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// What every screen of the game shares: how a scene is made, the beginning of
// its set-up (banner call, touch and back-key listeners), the back key, the
// sparkle effect, the frame-animation maker and the way to the next scene.
class SceneFrame : public engine::Layer {
  public:
    // The banner call a scene makes during its set-up.
    enum class Banner { None, Show, Hide };
    // Which fingers the scene's touch handlers hear: the first finger down
    // until it lifts (others are ignored meanwhile), or every finger.
    enum class Fingers { One, Every };

    void showAddBanner();
    void hideAddBanner();
    // Makes the sparkle effect `sparkles` (one of five looks, chosen at
    // random), places it, and leaves it stopped until a scene restarts it.
    void showParitcles();
    // A frame animation over the loaded sheet frames nameFormat % 1..frameCount.
    engine::Animate* animation(const char* nameFormat, int frameCount, float frameDelay);

    // Any key writes the log line; the back key asks the host whether to quit.
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

  protected:
    // Set-up steps 1 to 5 (base set-up, banner, visible size, the one-touch
    // listener, the back key). Returns false only when the base layer's
    // set-up fails. A key listener only hears keys once set-up is over, so
    // when in set-up it is turned on makes no difference.
    bool beginSetUp(Banner banner, Fingers fingers = Fingers::One);
    // The first three steps only, for scenes that make their banner call later.
    bool beginBaseSetUp();
    void listenForTouches(Fingers fingers = Fingers::One);
    void listenForBackKey();

    // Leaves for the scene that the route table gives this screen's next step
    // (through the loading screen where the table says so), without a
    // transition. Asks once: the screen is then on its way out, and later
    // calls do nothing and return false. Also false when the table gives
    // this screen no next step.
    bool leaveForNextScene();
    bool hasAskedForNextScene() const { return nextSceneAsked_; }
    // A room's next button, a plain sprite: a touch at `p` inside it while it
    // is shown, and while the screen has not asked for its next scene yet,
    // plays the click and leaves (leaveForNextScene). Returns whether it did;
    // a second touch (a double tap, two fingers) does nothing at all.
    bool leaveByNextButton(const engine::Sprite* nextButton, engine::Vec2 p);

    // The touch position in design points.
    static engine::Vec2 touchPoint(const engine::Touch* touch) { return touch->getLocation(); }

    engine::Size visibleSize;
    engine::ParticleSystem* sparkles = nullptr;

    // The sparkle position; the dress-up scene uses its own.
    virtual engine::Vec2 sparklePosition() const { return {480, 320}; }

  private:
    bool nextSceneAsked_ = false;
};

// The static pair every scene class has: create() builds and sets up the
// layer (null when that fails); createScene() puts it in a new scene.
template <class T>
T* createLayer() {
    T* layer = new (std::nothrow) T();
    if (!layer) return nullptr;
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

template <class T>
engine::Scene* createSceneWith() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(T::create(), 0);
    return scene;
}

#define GLINTWICK_SCENE_CLASS(Class)        \
  public:                                   \
    static engine::Scene* createScene() {   \
        return createSceneWith<Class>();    \
    }                                       \
    static Class* create() {                \
        return createLayer<Class>();        \
    }                                       \
    const char* typeName() const override { \
        return #Class;                      \
    }
