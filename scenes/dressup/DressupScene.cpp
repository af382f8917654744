/*
 * Runs the dress-up screen, where three buttons each swap one garment on the character. Set-up
 * places the character with its face and first garments, then the buttons, the hidden next button
 * and the stopped sparkle effect. A touch goes through the button table to createDress, createCaps
 * or createShoes, and these share wearNext. The three change counters do double duty: each picks
 * the next picture of its kind, and together they decide when the next button appears.
 */
#include "scenes/dressup/DressupScene.h"

#include <utility>

#include "engine/core/Format.h"
#include "engine/runner/Director.h"
#include "scenes/common/SceneHelpers.h"

using namespace engine;

// Each kind has five pictures; set-up wears number 1 and every press shows
// the next one, wrapping from 5 back to 1.
const DressupScene::Garment DressupScene::kDress{
    "dressup scene/dresses/%d.png", {62, 209}, 1, "dress"};
const DressupScene::Garment DressupScene::kCap{"dressup scene/caps/%d.png", {64, 447}, 0, "cap"};
const DressupScene::Garment DressupScene::kShoes{
    "dressup scene/shoes/%d.png", {62, 26}, 0, "shoes"};

namespace {

constexpr int kPicturesPerKind = 5;
constexpr float kEyesOpen = 5;
constexpr float kEyesClosed = 0.5f;

}  // namespace

bool DressupScene::init() {
    if (!beginSetUp(Banner::Show)) return false;
    dressChanges = capChanges = shoesChanges = mouthTicks = 0;

    background = place(this, "dressup scene/bg.png",
                       {visibleSize.width / 2, visibleSize.height / 2}, 0, "background");
    character = place(this, "dressup scene/character/character.png", {426, 266}, 0, "character");
    eyeBall = place(character, "dressup scene/character/eye-ball.png", {62, 413}, 0, "eyeBall");
    eyeLens = place(character, "dressup scene/character/eye-lens.png", {62, 413}, 0, "eyeLens");
    closedEyes =
        place(character, "dressup scene/character/close-eyes.png", {61, 412}, 0, "closedEyes");
    // Gone at once, closed again after 5 s for half a second, and so on.
    closedEyes->runAction(RepeatForever::create(
        Sequence::create({FadeOut::create(0), DelayTime::create(kEyesOpen), FadeIn::create(0),
                          DelayTime::create(kEyesClosed)})));
    lips = place(character, "dressup scene/character/lips.png", {62, 386}, 0, "lips");
    smile = place(character, "dressup scene/character/smile.png", {62, 386}, 0, "smile");
    // The garments are children of the character, so their positions are in its space. The dress
    // has z 1 and the cap and shoes z 0, which draws the dress over them whatever order they are
    // changed in.
    cap = wear(kCap, 1);
    shoes = wear(kShoes, 1);
    dress = wear(kDress, 1);

    dressButton = place(this, "dressup scene/buttons/dress.png", {851, 321}, 0, "dressButton");
    capButton = place(this, "dressup scene/buttons/cap.png", {847, 442}, 0, "capButton");
    shoesButton = place(this, "dressup scene/buttons/shoes.png", {855, 209}, 0, "shoesButton");

    startMouthTimer(this);

    nextButton = Sprite::create("laundry scene/next.png");
    nextButton->setPosition(visibleSize.width - nextButton->getContentSize().width / 2, 540);
    nextButton->setName("nextButton");
    nextButton->setVisible(false);
    addChild(nextButton, 22);

    showParitcles();
    holdLaterPictures();
    return true;
}

void DressupScene::holdLaterPictures() {
    TextureCache& pictures = Director::current()->textureCache();
    // Starts at 2 because wear() has already made number 1 of each kind during set-up.
    for (const Garment* kind : {&kDress, &kCap, &kShoes})
        for (int n = 2; n <= kPicturesPerKind; ++n)
            laterPictures.push_back(pictures.get(formatIndexed(kind->pictureFormat, n)));
}

bool DressupScene::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    // Every section runs on every touch: a touch on two overlapping buttons
    // works both.
    const std::pair<Sprite*, void (DressupScene::*)()> clothes[] = {
        {dressButton, &DressupScene::createDress},
        {capButton, &DressupScene::createCaps},
        {shoesButton, &DressupScene::createShoes},
    };
    for (const auto& [button, change] : clothes) {
        if (!button->getBoundingBox().containsPoint(p)) continue;
        sparkleBurst(sparkles);
        (this->*change)();
    }
    // Through the loading screen (sceneNum 1) to the reception.
    leaveByNextButton(nextButton, p);
    return true;
}

void DressupScene::onTouchEnded(Touch*, Event*) {
    // Once shown it stays: nothing hides it again.
    if (dressChanges > 0 && capChanges > 0 && shoesChanges > 0) nextButton->setVisible(true);
}

void DressupScene::createDress() {
    wearNext(dress, dressChanges, kDress);
}

void DressupScene::createCaps() {
    wearNext(cap, capChanges, kCap);
}

void DressupScene::createShoes() {
    wearNext(shoes, shoesChanges, kShoes);
}

Sprite* DressupScene::wear(const Garment& kind, int number) {
    return place(character, formatIndexed(kind.pictureFormat, number), kind.position, kind.z,
                 kind.name);
}

// `worn` is a reference to the member sprite pointer: the old sprite leaves the character and the
// member must be set to the new one at once, because the next press removes whatever it points to.
void DressupScene::wearNext(Sprite*& worn, int& changes, const Garment& kind) {
    ++changes;
    character->removeChild(worn);
    // The count has already gone up, so the first press gives 1 % 5 + 1 = 2, the fourth gives 5,
    // and the fifth gives 5 % 5 + 1 = 1.
    worn = wear(kind, changes % kPicturesPerKind + 1);
}
