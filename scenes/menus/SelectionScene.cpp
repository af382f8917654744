/*
 * Builds a carousel of room cards and turns a tap on one into a change of scene. init centres the
 * first card and parks the rest to the right; the arrow callbacks move cardIndex by one and slide
 * the outgoing and incoming cards. A touch makes the room's pictures, then runs a squash whose
 * last step replaces the scene. Sliding first stops the actions of all cards, so an arrow pressed
 * during a squash cancels that room change.
 */
#include "scenes/menus/SelectionScene.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Format.h"
#include "engine/runner/Director.h"
#include "engine/runner/Transition.h"
#include "scenes/common/Routes.h"

using namespace engine;

namespace {
constexpr float kCardY = 263;
constexpr float kCardScale = 0.7f;

FiniteAction* arrowPulse() {
    return Sequence::create({ScaleTo::create(0.9f, 1.0f), ScaleTo::create(1.0f, 1.1f)});
}
}  // namespace

bool SelectionScene::init() {
    if (!beginSetUp(Banner::None)) return false;

    background = Sprite::create("selection page/bg.png");
    background->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(background, 0);

    // One card per room of the route table.
    cardCount = routes::cardCount();
    cards.reserve(static_cast<std::size_t>(cardCount));
    for (int n = 1; n <= cardCount; ++n) {
        auto* c = Sprite::create(formatIndexed("selection page/%d.png", n));
        c->setScale(kCardScale);
        // Cards after the first wait 1000 to the right of the centre until an arrow slides them
        // in.
        c->setPosition(n == 1 ? Vec2{visibleSize.width / 2, kCardY}
                              : Vec2{visibleSize.width / 2 + 1000, kCardY});
        addChild(c, 0);
        cards.push_back(c);
    }
    // One flag per card in the same order, so card n uses index n - 1 in both vectors.
    squashing.assign(cards.size(), false);
    cardIndex = 1;

    nextCardButton =
        MenuItemImage::create("selection page/next-button.png", "selection page/next-button.png",
                              [this](Object* s) { nextCardStep(s); });
    nextCardButton->setPosition(867.80f, 277.83f);
    nextCardButton->runAction(RepeatForever::create(arrowPulse()));

    prevCardButton =
        MenuItemImage::create("selection page/back-button.png", "selection page/back-button.png",
                              [this](Object* s) { previousCardStep(s); });
    prevCardButton->setPosition(83.06f, 277.83f);
    prevCardButton->runAction(RepeatForever::create(arrowPulse()));
    // Card 1 has nothing before it. Hiding the arrow at either end keeps cardIndex within
    // 1..cardCount, which matters because card() checks no range.
    prevCardButton->setVisible(false);

    buttonMenu = Menu::create({nextCardButton, prevCardButton});
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu, 10);
    return true;
}

void SelectionScene::stopAllCards() {
    for (Sprite* c : cards) c->stopAllActions();
    // A stopped squash opens nothing; its card may be picked again.
    std::fill(squashing.begin(), squashing.end(), false);
}

void SelectionScene::slide(int n, float x) {
    card(n)->runAction(EaseElasticOut::create(MoveTo::create(1, {x, kCardY}), 0.3f));
}

void SelectionScene::nextCardStep(Object*) {
    const int k = ++cardIndex;
    prevCardButton->setVisible(true);
    // Ends slides still running from an earlier press, so that two moves don't pull one card to
    // different places.
    stopAllCards();
    const float w = card(k - 1)->getContentSize().width;
    // Half a card width beyond the left edge: a card 600 wide goes to x = -300.
    slide(k - 1, -w / 2);
    slide(k, visibleSize.width / 2);
    if (k == cardCount) nextCardButton->setVisible(false);
}

void SelectionScene::previousCardStep(Object*) {
    const int k = --cardIndex;
    nextCardButton->setVisible(true);
    stopAllCards();
    const float w = card(k + 1)->getContentSize().width;
    slide(k + 1, visibleSize.width + w / 2);
    slide(k, visibleSize.width / 2);
    if (k == 1) prevCardButton->setVisible(false);
}

bool SelectionScene::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    for (int n = 1; n <= cardCount; ++n) {
        Sprite* c = card(n);
        if (!c->getBoundingBox().containsPoint(p)) continue;
        // A double tap: the squash under way already opens the room.
        if (squashing[static_cast<std::size_t>(n - 1)]) continue;
        squashing[static_cast<std::size_t>(n - 1)] = true;
        Director::current()->audio().playEffect("sounds/calbtn.mp3");
        const auto made = makePictures(routes::picturesOf(routes::roomForCard(n)));
        roomPictures.insert(roomPictures.end(), made.begin(), made.end());
        // Three steps of 0.2 s: taller, wider, then back to the resting 0.7. The callback captures
        // n by value because it runs after this loop has ended.
        c->runAction(Sequence::create({
            ScaleTo::create(0.2f, 0.7f, 0.8f),
            ScaleTo::create(0.2f, 0.8f, 0.7f),
            ScaleTo::create(0.2f, 0.7f),
            CallFunc::create([n] {
                Director::current()->replaceScene(TransitionHorizontalWipe::create(
                    0.5f, routes::createScene(routes::roomForCard(n))));
            }),
        }));
    }
    return true;
}
