/*
 * Builds named sprites, fires the reward effect and swaps a character's mouths, so that screens
 * need not repeat these steps.
 */
#include "scenes/common/SceneHelpers.h"

#include "engine/audio/AudioEngine.h"
#include "engine/runner/Director.h"

using namespace engine;

namespace {
constexpr float kMouthInterval = 5;
}

Sprite* place(Node* parent, const std::string& picture, Vec2 at, int z, const char* name) {
    auto* s = Sprite::create(picture);
    s->setPosition(at);
    if (name) s->setName(name);
    parent->addChild(s, z);
    return s;
}

void sparkleBurst(ParticleSystem* sparkles) {
    Director::current()->audio().playEffect("sounds/sparkle.wav");
    if (sparkles) sparkles->resetSystem();
}

void ChangingMouth::setCustomerLipsVisibility(float) {
    ++mouthTicks;
    // startMouthTimer sets the count to 0, so the first tick makes it 1 and shows the lips, and
    // the second makes it 2 and shows the smile.
    const bool even = mouthTicks % 2 == 0;
    smile->setVisible(even);
    lips->setVisible(!even);
}

void ChangingMouth::startMouthTimer(Node* owner) {
    mouthTicks = 0;
    owner->schedule([this](float elapsed) { setCustomerLipsVisibility(elapsed); }, kMouthInterval,
                    "mouth");
}
