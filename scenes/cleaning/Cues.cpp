/*
 * Makes the small cues the cleaning rooms share: click sounds, pulsing hands and sprites at the
 * right edge. The makers return sprites already added to the parent but hidden, and the room shows
 * them when their moment comes.
 */
#include "scenes/cleaning/Cues.h"

#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runner/Director.h"

using namespace engine;

namespace cleaning {

namespace {
void playEffect(const char* path) {
    Director::current()->audio().playEffect(path);
}
}  // namespace

void pickSound() {
    playEffect("sounds/tools_picked.mp3");
}

void pulseForever(Node* node, float low, float high) {
    node->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.4f, low), ScaleTo::create(0.4f, high)})));
}

Sprite* makeHintHand(Node* parent, Vec2 at, int tag) {
    auto* hand = Sprite::create("laundry scene/hand.png");
    // With the corner as anchor, the pulse scales about the fingertip, which stays on the target.
    hand->setAnchorPoint({0, 0});
    hand->setScale(0.7f);
    hand->setPosition(at);
    hand->setTag(tag);
    hand->setVisible(false);
    parent->addChild(hand, kHintHandZ);
    pulseForever(hand, 0.5f, 0.7f);
    return hand;
}

Sprite* makeAtRightEdge(Node* parent, const std::string& picture, float roomWidth, float y, int z) {
    auto* s = Sprite::create(picture);
    // The position is the sprite's centre: a picture 100 wide in a room of 960 stands at x 910.
    s->setPosition(roomWidth - s->getContentSize().width / 2, y);
    s->setVisible(false);
    parent->addChild(s, z);
    return s;
}

Sprite* makePopup(Node* parent, const std::string& picture, float roomWidth) {
    return makeAtRightEdge(parent, picture, roomWidth, 530);
}

Sprite* makeNextButton(Node* parent, float roomWidth) {
    return makeAtRightEdge(parent, "laundry scene/next.png", roomWidth, 540);
}

bool pressNextButton(const Sprite* nextButton, Vec2 p) {
    // A hidden sprite still has a bounding box, so visibility is tested too.
    if (!nextButton->isVisible() || !nextButton->getBoundingBox().containsPoint(p)) return false;
    playEffect("sounds/btnclick.wav");
    return true;
}

void showNextButton(Sprite* nextButton) {
    nextButton->setVisible(true);
    engine::log("nextbtn showing.....");
}

}  // namespace cleaning
