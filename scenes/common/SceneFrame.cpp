/*
 * Gives the screens their shared set-up, key handling, sparkle effect and way out. beginSetUp runs
 * the base layer's init first and stops if that fails; then come the banner call, the visible size
 * and the listeners, whose lambdas capture the layer and forward to its virtual handlers, so a
 * screen takes part by overriding those. Leaving starts from typeName(): the route table turns
 * that class name into a step and the step into a scene, which the director puts in place of this
 * one. Both leave methods share nextSceneAsked_, so a screen leaves once.
 */
#include "scenes/common/SceneFrame.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Format.h"
#include "engine/runner/Director.h"
#include "host/HostActivity.h"
#include "scenes/common/Routes.h"

void SceneFrame::showAddBanner() {
    glintwick::hostcalls::showAddBanner();
}

void SceneFrame::hideAddBanner() {
    glintwick::hostcalls::hideAddBanner();
}

bool SceneFrame::beginBaseSetUp() {
    if (!engine::Layer::init()) return false;
    return true;
}

bool SceneFrame::beginSetUp(Banner banner, Fingers fingers) {
    if (!beginBaseSetUp()) return false;
    if (banner == Banner::Show) showAddBanner();
    if (banner == Banner::Hide) hideAddBanner();
    visibleSize = engine::Director::current()->getVisibleSize();
    listenForTouches(fingers);
    listenForBackKey();
    return true;
}

void SceneFrame::listenForTouches(Fingers fingers) {
    auto* listener = engine::TouchListener::create();
    listener->setSwallowTouches(false);
    // One finger carries one thing: a second finger must not take over what
    // the first one holds.
    listener->setOneFingerAtATime(fingers == Fingers::One);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        onTouchCancelled(t, e);
    };
    addEventListener(listener);
}

void SceneFrame::listenForBackKey() {
    auto* keys = engine::KeyListener::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* e) {
        onKeyReleased(code, e);
    };
    addEventListener(keys);
}

void SceneFrame::onKeyReleased(engine::KeyCode code, engine::Event*) {
    if (code == engine::KeyCode::Back) glintwick::hostcalls::showExitDialogue();
    engine::log("You pressed back button");
}

bool SceneFrame::leaveForNextScene() {
    if (nextSceneAsked_) return false;
    engine::Scene* next = routes::createNextScene(routes::nextStepFrom(typeName()));
    if (!next) {
        engine::log("no next scene after %s", typeName());
        return false;
    }
    // Set after the scene exists, so a screen without a next step is not marked as leaving, and
    // before the director is asked to replace it.
    nextSceneAsked_ = true;
    engine::Director::current()->replaceScene(next);
    return true;
}

bool SceneFrame::leaveByNextButton(const engine::Sprite* nextButton, engine::Vec2 p) {
    if (nextSceneAsked_ || !nextButton->isVisible() ||
        !nextButton->getBoundingBox().containsPoint(p))
        return false;
    engine::Director::current()->audio().playEffect("sounds/btnclick.wav");
    return leaveForNextScene();
}

void SceneFrame::showParitcles() {
    engine::Director* d = engine::Director::current();
    const float r = d->random().uniform01();
    const int n = static_cast<int>(r * 100);
    // The remainder is 0 to 4, and adding 1 gives the file numbers 1 to 5. For example r = 0.125
    // gives n = 12, remainder 2 and cloth_stars3.plist.
    const int index = (n % 5) + 1;
    sparkles = engine::ParticleSystem::create(
        engine::formatIndexed("NatureParticle/cloth_stars%d.plist", index));
    sparkles->setPosition(sparklePosition());
    sparkles->setEmissionRate(400);
    sparkles->setDuration(0.7f);
    sparkles->setBlendAdditive(false);
    addChild(sparkles, 20);
    sparkles->stopSystem();
}

engine::Animate* SceneFrame::animation(const char* nameFormat, int frameCount, float frameDelay) {
    auto* anim = engine::Animation::create(frameDelay);
    auto& frames = engine::Director::current()->spriteFrameCache();
    // Frame names count from 1: "powder%d.png" with frameCount 2 asks for powder1.png and
    // powder2.png. The sheet holding them must already be in the sprite frame cache.
    for (int i = 1; i <= frameCount; ++i) {
        anim->addFrame(frames.getSpriteFrameByName(engine::formatIndexed(nameFormat, i)));
    }
    return engine::Animate::create(anim);
}
