/*
 * Checks who hears a touch or a key, in what order, and when a claim on a touch ends. The first
 * group hangs logging listeners on a running scene, sends touches through a headless runner and
 * compares the shared log with an exact list, so a missing, extra or misplaced call fails. The
 * second puts two image buttons over a counting listener and judges the menu by presses and by
 * touches that got past it. Both fixtures build a new scene for each test.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/runner/Transition.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Records what each listener hears.
struct Ear {
    std::string name;
    // Read again at each began, so a test can change the answer of a listener that is already
    // attached.
    bool claim = true;
    // Not owned. Several ears write to one log, which is what makes the order between listeners
    // visible.
    std::vector<std::string>* log;
    // The callbacks hold this ear's address, so it must not move or go out of scope while the
    // listener can still be called.
    TouchListener* make(bool swallow) {
        auto* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this](Touch*, Event*) {
            log->push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this](Touch*, Event*) { log->push_back(name + ":moved"); };
        l->onTouchEnded = [this](Touch*, Event*) { log->push_back(name + ":ended"); };
        l->onTouchCancelled = [this](Touch*, Event*) { log->push_back(name + ":cancelled"); };
        return l;
    }
};

struct InputFixture : ::testing::Test {
    headless::Runner runner;
    Scene* scene = nullptr;
    std::vector<std::string> heard;
    void SetUp() override {
        scene = Scene::create();
        runner.run(scene);
    }
    // The node gets no size or position, yet the tests expect its listener to hear touches at the
    // points they use; only z and the order of adding matter.
    Node* nodeAt(int z) {
        auto* n = Node::create();
        scene->addChild(n, z);
        return n;
    }
};

TEST_F(InputFixture, TopmostHearsFirstAndOnlyClaimersHearTheRest) {
    Ear low{"low", true, &heard}, mid{"mid", false, &heard}, top{"top", true, &heard};
    nodeAt(0)->addEventListener(low.make(false));
    Node* second = nodeAt(5);
    second->addEventListener(mid.make(false));
    nodeAt(5)->addEventListener(top.make(false));  // same z, added later: on top
    // mid answers false to began, so it is missing from the moved and ended entries below, while
    // top and low, which claimed without swallowing, both follow the touch to its end.
    runner.down(1, 1);
    runner.move(2, 2);
    runner.up(3, 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"top:began", "mid:began", "low:began", "top:moved",
                                               "low:moved", "top:ended", "low:ended"}));
}

TEST_F(InputFixture, ASwallowingClaimHidesTheTouchFromThoseBelow) {
    Ear low{"low", true, &heard}, top{"top", true, &heard};
    nodeAt(0)->addEventListener(low.make(false));
    // Only top swallows. Its claim keeps even the began from low, so one tap leaves just two
    // entries.
    nodeAt(1)->addEventListener(top.make(true));
    runner.tap(1, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"top:began", "top:ended"}));

    // A swallowing listener that does not claim lets the touch through.
    heard.clear();
    top.claim = false;
    runner.tap(1, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"top:began", "low:began", "low:ended"}));
}

TEST_F(InputFixture, CancelGoesToClaimersAndListenersOfRemovedNodesFallSilent) {
    Ear a{"a", true, &heard}, b{"b", true, &heard};
    nodeAt(0)->addEventListener(a.make(false));
    Node* gone = nodeAt(1);
    gone->addEventListener(b.make(false));
    runner.down(1, 1);
    // b has claimed the touch by now; its node goes before the cancel, so only a is told. The
    // pointer gone is not used after this.
    gone->removeFromParent();
    runner.cancel(1, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"b:began", "a:began", "a:cancelled"}));
    heard.clear();
    runner.move(1, 1);  // the touch is over
    EXPECT_TRUE(heard.empty());
}

// A pointer reported down while its touch is still claimed (the platform lost
// its end): the old touch is cancelled first, so nobody keeps waiting for it.
TEST_F(InputFixture, ADownOnAClaimedPointerCancelsTheOldTouchFirst) {
    Ear a{"a", true, &heard};
    nodeAt(0)->addEventListener(a.make(false));
    // Both downs carry pointer id 4 with no up between them, so the second must first close the
    // first: one cancelled, then a new began.
    runner.down(1, 1, 4);
    runner.down(2, 2, 4);
    runner.up(2, 2, 4);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:began", "a:cancelled", "a:began", "a:ended"}));
}

// A scene change ends the touches the old scene claimed: each claimer hears a
// cancel before its scene leaves, and the finger's later events go nowhere.
TEST_F(InputFixture, AChangeOfSceneCancelsEveryClaim) {
    struct Case {
        const char* name;
        bool transition;
    };
    for (const Case c : {Case{"plain", false}, Case{"cross-fade", true}}) {
        SCOPED_TRACE(c.name);
        heard.clear();
        Scene* from = Scene::create();
        runner.run(from);
        Ear a{"a", true, &heard}, b{"b", true, &heard};
        from->addEventListener(a.make(false));
        // Two listeners on one node hear in the order they were added, so a comes before b here.
        from->addEventListener(b.make(false));
        runner.down(1, 1, 0);
        runner.down(5, 5, 1);
        Scene* to = Scene::create();
        runner.director().replaceScene(c.transition ? TransitionCrossFade::create(0.5f, to) : to);
        // One frame is enough for the cancels in both cases; they do not wait for the half-second
        // fade to finish.
        runner.frames(1);
        runner.move(2, 2, 0);
        runner.up(2, 2, 0);
        runner.up(5, 5, 1);
        EXPECT_EQ(heard, (std::vector<std::string>{"a:began", "b:began", "a:began", "b:began",
                                                   "a:cancelled", "b:cancelled", "a:cancelled",
                                                   "b:cancelled"}));
        // At 60 frames a second 40 frames last about 0.67 s, longer than the 0.5 s fade, so the
        // next pass does not start in the middle of it.
        runner.frames(40);
    }
}

// One finger at a time: a second finger is not offered to a listener that
// follows one until the first has lifted; other listeners hear every finger.
TEST_F(InputFixture, AOneFingerListenerIgnoresOtherFingersUntilItsOwnLifts) {
    Ear one{"one", true, &heard}, all{"all", true, &heard};
    auto* l = one.make(false);
    l->setOneFingerAtATime(true);
    nodeAt(1)->addEventListener(l);
    nodeAt(0)->addEventListener(all.make(false));
    runner.down(1, 1, 0);
    // Finger 1 reaches only all, down to its end; one still follows finger 0 and hears its move
    // and cancel.
    runner.down(2, 2, 1);
    runner.move(3, 3, 1);
    runner.up(3, 3, 1);
    runner.move(4, 4, 0);
    runner.cancel(4, 4, 0);
    runner.down(5, 5, 2);  // the first finger is gone: the next is followed
    EXPECT_EQ(heard,
              (std::vector<std::string>{"one:began", "all:began", "all:began", "all:moved",
                                        "all:ended", "one:moved", "all:moved", "one:cancelled",
                                        "all:cancelled", "one:began", "all:began"}));
}

TEST_F(InputFixture, TouchLocationsAreDesignPointsOnAnyScreen) {
    headless::Runner::Options o;
    o.screen = {2400, 1080};
    headless::Runner wide(o);
    auto* s = Scene::create();
    Vec2 at;
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        at = t->getLocation();
        return true;
    };
    s->addEventListener(l);
    wide.run(s);
    // Given in screen pixels. Row 0 comes out as design y 640, so screen y runs down and design y
    // runs up; the right edge, 2400, becomes 960.
    wide.director().handleTouch(TouchPhase::Began, 3, {2400, 0});
    EXPECT_FLOAT_EQ(at.x, 960);
    EXPECT_FLOAT_EQ(at.y, 640);
}

TEST_F(InputFixture, KeyReleasesReachKeyListenersWithTheirCode) {
    std::vector<int> codes;
    auto* k = KeyListener::create();
    k->onKeyReleased = [&](KeyCode c, Event*) { codes.push_back(static_cast<int>(c)); };
    nodeAt(0)->addEventListener(k);
    runner.keyReleased(KeyCode::Back);
    runner.keyReleased(KeyCode::Enter);
    // Back is pinned to the number 6, so renumbering it fails here; Enter is only compared with
    // its own enum value.
    EXPECT_EQ(codes, (std::vector<int>{6, static_cast<int>(KeyCode::Enter)}));
}

struct MenuFixture : ::testing::Test {
    testing_support::Harness h{{{"btn.png", {100, 60}}, {"btn-down.png", {100, 60}}}};
    Scene* scene = nullptr;
    MenuItemImage* button = nullptr;
    MenuItemImage* same = nullptr;
    int pressed = 0;
    int below = 0;
    void SetUp() override {
        scene = Scene::create();
        auto* floor = TouchListener::create();
        floor->onTouchBegan = [this](Touch*, Event*) { return ++below, true; };
        scene->addEventListener(floor);
        button = MenuItemImage::create("btn.png", "btn-down.png", [this](Object*) { ++pressed; });
        button->setPosition(200, 200);  // centred: covers 150..250 x 170..230
        same = MenuItemImage::create("btn.png", "btn.png", [this](Object*) { ++pressed; });
        same->setPosition(600, 200);
        auto* menu = Menu::create({button, same});
        // With the menu at the origin, the buttons' positions are also scene positions, which the
        // touch points in the tests rely on.
        menu->setPosition(0, 0);
        scene->addChild(menu, 10);
        h.runner.run(scene);
    }
};

TEST_F(MenuFixture, PressShowsFeedbackAndFiresOnReleaseOverTheButton) {
    h.runner.down(200, 200);
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(button->pressedImage()->isVisible());
    EXPECT_FALSE(button->normalImage()->isVisible());
    EXPECT_EQ(pressed, 0);
    h.runner.up(210, 210);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(button->normalImage()->isVisible());
    EXPECT_EQ(below, 0);  // the menu swallowed it

    // The same picture for both looks: pressed shows as a darker tint.
    h.runner.down(600, 200);
    EXPECT_NE(same->normalImage()->getColor(), (Color4B{255, 255, 255, 255}));
    h.runner.up(600, 200);
    EXPECT_EQ(same->normalImage()->getColor(), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(pressed, 2);
}

TEST_F(MenuFixture, ReleaseOutsideCancelsAndMovingBackOnRearms) {
    h.runner.down(200, 200);
    h.runner.move(400, 400);
    EXPECT_FALSE(button->isSelected());
    h.runner.up(400, 400);
    EXPECT_EQ(pressed, 0);

    h.runner.down(200, 200);
    h.runner.move(400, 400);
    h.runner.move(205, 195);
    h.runner.up(205, 195);
    // One press in all: the first drag fired nothing, and leaving the button in the second did not
    // end the menu's hold on the touch.
    EXPECT_EQ(pressed, 1);
}

TEST_F(MenuFixture, HiddenOrDisabledButtonsTakeNoTouches) {
    button->setVisible(false);
    h.runner.tap(200, 200);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(below, 1);  // the touch went on to the layer
    button->setVisible(true);
    button->setEnabled(false);
    h.runner.tap(200, 200);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(below, 2);
}

TEST_F(MenuFixture, APulsingButtonIsHitWhereItIsDrawn) {
    button->setScale(0.5f);  // covers 175..225 x 185..215 now
    // Inside the full-size box but left of the scaled one, whose left edge is 200 - 25 = 175.
    h.runner.tap(160, 200);
    EXPECT_EQ(pressed, 0);
    h.runner.tap(220, 210);
    EXPECT_EQ(pressed, 1);
}

// A menu follows one touch; a lost end must not leave it refusing the rest.
TEST_F(MenuFixture, ADownOnAClaimedPointerReleasesTheMenu) {
    h.runner.down(200, 200);
    EXPECT_TRUE(button->isSelected());
    h.runner.down(5, 5);  // the same pointer, down again elsewhere
    EXPECT_FALSE(button->isSelected());
    // The menu dropped the first touch without a press; this up ends the second, which missed the
    // buttons, so the tap after it is the only one counted.
    h.runner.up(5, 5);
    h.runner.tap(200, 200);
    EXPECT_EQ(pressed, 1);
}

TEST_F(MenuFixture, AButtonThatReplacesTheSceneLeavesNoDanglingState) {
    const std::size_t live = Node::liveCount();
    // The scene is replaced from inside the button's own callback, while the menu is still
    // handling the release.
    button->setCallback([this](Object*) { h.director().replaceScene(Scene::create()); });
    h.runner.tap(200, 200);
    h.runner.frames(2);
    EXPECT_NE(h.runner.scene(), scene);
    // The old scene, its menu and two buttons give way to one empty scene, so the count must fall;
    // scene itself is only compared above, not followed.
    EXPECT_LT(Node::liveCount(), live);
    h.runner.tap(200, 200);  // nothing left to press; must not crash
}

}  // namespace
