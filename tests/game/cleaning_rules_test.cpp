// The cleaning rules on small fixtures: plain boxes of chosen sizes on an
// empty room layer, no pictures, so each case shows one rule.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runner/Director.h"
#include "engine/scene/Scene.h"
#include "platform/headless/Runner.h"
#include "scenes/cleaning/Cues.h"
#include "scenes/cleaning/StrayObjects.h"
#include "scenes/cleaning/ToolTray.h"
#include "scenes/cleaning/Tools.h"

using namespace engine;
using namespace cleaning;

namespace {

// Effects are counted by path, so these strings must match what the rules play letter for letter.
// A changed path would make the counts read 0.
constexpr const char* kPick = "sounds/tools_picked.mp3";
constexpr const char* kSparkle = "sounds/sparkle.wav";

// Shared ground for the groups below. A test places boxes, calls a rule function directly and
// reads back sprites, flags and sound counts. Time passes only when a test advances the runner, so
// slides and delayed callbacks stay put until then.
struct Rules : ::testing::Test {
    headless::Runner runner;  // no asset folder: boxes get their sizes by hand
    Layer* room = nullptr;

    // A derived fixture must call this before it makes any box, because box() adds to the room,
    // which is null until here.
    void SetUp() override {
        auto* scene = Scene::create();
        room = Layer::create();
        scene->addChild(room);
        runner.run(scene);
    }
    // With a parent given, `at` is in the parent's own space, as for brush tips and tray buttons.
    // The caller gets a plain pointer while the scene holds the sprite, so tests that look at a
    // sprite after a rule has removed it keep a Ref instead.
    Sprite* box(Vec2 at, Size size, Node* parent = nullptr) {
        auto* s = Sprite::create();
        s->setContentSize(size);
        s->setPosition(at);
        (parent ? parent : room)->addChild(s);
        return s;
    }
    std::size_t sounds(const char* path) { return runner.audio().countEffect(path); }
};

// --- rub-out ---------------------------------------------------------------------

struct RubOut : Rules {
    bool ready = true;
    Sprite* brush = nullptr;
    Sprite* popup = nullptr;
    SpriteList marks;
    // The brush is tagged as held by hand, so these tests start rubbing without a pick and without
    // its sound.
    void SetUp() override {
        Rules::SetUp();
        brush = box({100, 100}, {40, 40});
        popup = box({0, 0}, {10, 10});
        brush->setTag(kHeld);
    }
    // Tool refers to the fixture's own ready flag, so a rule that clears it through this temporary
    // changes what the test reads afterwards.
    Tool tool() { return {brush, popup, ready}; }
    Sprite* mark(Vec2 at) {
        Sprite* m = box(at, {30, 30});
        marks.pushBack(m);
        return m;
    }
    // Each pass is one full walk over the marks with the brush standing still, which makes fading
    // countable: n rubs take 5n off the opacity.
    void rub(int times) {
        for (int i = 0; i < times; ++i) rubOut(tool(), marks);
    }
};

TEST_F(RubOut, AMarkFadesFiveAStepAndLeavesItsListAtFive) {
    Sprite* m = mark({110, 100});
    rub(1);
    EXPECT_EQ(m->getOpacity(), 250);
    EXPECT_FALSE(popup->isVisible()) << "the first contact hides the pop-up";
    // With the first rub this makes 49, and 255 - 49 * 5 = 10. That is still above the limit of 5,
    // so the mark stays listed.
    rub(48);
    EXPECT_EQ(m->getOpacity(), 10);
    EXPECT_TRUE(marks.contains(m));
    rub(1);
    EXPECT_EQ(m->getOpacity(), 5);
    EXPECT_TRUE(marks.empty()) << "the 50th rub takes it off the list";
    EXPECT_EQ(m->getParent(), room) << "it stays in the scene, nearly clear";
    // Rubbing goes by the list and not by what is in the scene: the mark is still under the brush,
    // but nothing reaches it now.
    rub(5);
    EXPECT_EQ(m->getOpacity(), 5) << "no tool affects it any more";
}

// The brush covers x 80 to 120. The first mark covers 75 to 105 and the second 97 to 127, so both
// are touched, while the third is far off and shows that contact is judged mark by mark.
TEST_F(RubOut, MarksUnderTheToolFadeTogetherAndLeaveInTheSameRub) {
    Sprite* a = mark({90, 100});
    Sprite* b = mark({112, 108});
    Sprite* far = mark({300, 300});
    rub(49);
    EXPECT_EQ(a->getOpacity(), 10);
    EXPECT_EQ(b->getOpacity(), 10);
    rub(1);
    // Both leave on the same rub: the walk does not skip the mark that moves
    // up into the slot of the one just removed.
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], far);
    EXPECT_EQ(far->getOpacity(), 255);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(RubOut, AMarkOffTheFiveStepEndsClearInsteadOfWrappingRound) {
    Sprite* m = mark({100, 100});
    // 3 - 5 would come out as 254 in an unsigned byte and make the mark almost solid again. The
    // fade has to stop at 0, which also meets the limit for leaving the list.
    m->setOpacity(3);
    rub(1);
    EXPECT_EQ(m->getOpacity(), 0);
    EXPECT_TRUE(marks.empty());
}

TEST_F(RubOut, MarksAwayFromTheToolAndTheirPopUpAreLeftAlone) {
    Sprite* m = mark({200, 100});  // 20 points clear of the brush
    // Shown on purpose, so that a walk without contact can be seen to leave it showing.
    popup->setVisible(true);
    rub(3);
    EXPECT_EQ(m->getOpacity(), 255);
    EXPECT_TRUE(popup->isVisible());
}

// --- stray objects ---------------------------------------------------------------------

// One stray group with its own lists, hands and floor places.
struct Pile {
    // A Pile owns only its lists and flags. Its boxes stay in the room when it goes, but the stray
    // rules work from the lists, so leftovers from one case do not disturb the next.
    explicit Pile(Rules& r) : rules(r) {}
    Rules& rules;
    SpriteList objects, places, hands;
    Sprite* held = nullptr;
    Sprite* heldHand = nullptr;
    bool carrying = false;
    std::vector<Vec2> floor;

    // The group refers to this Pile's lists and flags, so whatever a rule changes shows up here
    // even though the group is built anew for every call.
    StrayGroup group() { return {objects, places, held, carrying, &hands, &heldHand}; }
    // Object, floor place and hand are added together and so share an index. Releasing finds the
    // floor place by tag, counted from 1: tag 2 means floor[1]. Tests that snap back must
    // therefore number their objects 1, 2, ... in the order they make them.
    Sprite* object(Vec2 at, int tag) {
        Sprite* o = rules.box(at, {40, 40});
        o->setTag(tag);
        objects.pushBack(o);
        floor.push_back(at);
        Sprite* hand = rules.box({0, 0}, {10, 10});
        hand->setVisible(false);
        hands.pushBack(hand);
        return o;
    }
    // A home place starts hidden, which marks it as free. Delivery shows it, and a shown place
    // takes nothing more.
    Sprite* home(Vec2 at, int tag) {
        Sprite* h = rules.box(at, {40, 40});
        h->setTag(tag);
        h->setVisible(false);
        places.pushBack(h);
        return h;
    }
};

using Strays = Rules;

// The three objects lie at x 105, 110 and 115 and are 40 wide, so a finger at 112 is on all of
// them. Stopping takes the first with one sound. Walking on picks each in turn, so three sounds
// play, three hands show and the last one stays carried.
TEST_F(Strays, ThePickWalkStopsAtTheFirstHitOrWalksOnToTheLast) {
    struct Case {
        Walk walk;
        std::size_t sounds;
        int carried;  // index of the object carried
        std::vector<bool> handsShown;
    };
    for (const Case& c : {Case{Walk::StopAtFirstHit, 1, 0, {true, false, false}},
                          Case{Walk::WalkOn, 3, 2, {true, true, true}}}) {
        SCOPED_TRACE(c.walk == Walk::WalkOn ? "walk on" : "stop at first hit");
        // The cases share one runner, so without this the second case would also count the first
        // one's sounds.
        runner.audio().clear();
        Pile pile{*this};
        for (int t = 1; t <= 3; ++t) pile.object({100.0f + static_cast<float>(t) * 5, 100}, t);
        pile.object({300, 300}, 4);  // elsewhere
        const auto carried = static_cast<std::size_t>(c.carried);

        EXPECT_EQ(pickStray(pile.group(), {112, 100}, c.walk), pile.objects[carried]);
        EXPECT_EQ(sounds(kPick), c.sounds);
        EXPECT_EQ(pile.held, pile.objects[carried]);
        EXPECT_EQ(pile.heldHand, pile.hands[carried]);
        EXPECT_TRUE(pile.carrying);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(pile.hands[i]->isVisible(), c.handsShown[i]) << i;
        EXPECT_FALSE(pile.hands[3]->isVisible());
    }
}

TEST_F(Strays, NothingUnderTheFingerPicksNothing) {
    Pile pile{*this};
    pile.object({100, 100}, 1);
    EXPECT_EQ(pickStray(pile.group(), {200, 200}, Walk::WalkOn), nullptr);
    EXPECT_EQ(pile.held, nullptr);
    EXPECT_FALSE(pile.carrying);
    EXPECT_EQ(sounds(kPick), 0u);
}

// Each refused case breaks just one condition: place already shown, wrong tag, or out of reach. In
// the last, the object at 400 ends at x 420 and the place at 480 begins at 460, so they do not
// touch.
TEST_F(Strays, DeliveryTakesOnlyAHiddenHomePlaceOfTheSameTagDuringTheDrag) {
    struct Case {
        const char* name;
        int placeTag;
        bool placeShown;
        Vec2 placeAt;
        bool delivered;
    };
    const Case cases[] = {
        {"own hidden place", 2, false, {400, 400}, true},
        {"own place already shown", 2, true, {400, 400}, false},
        {"another tag's place", 3, false, {400, 400}, false},
        {"own place not reached", 2, false, {480, 400}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.audio().clear();
        Pile pile{*this};
        // Held here so they can be looked at after they have left the scene.
        const Ref<Sprite> o = pile.object({100, 100}, 2);
        const Ref<Sprite> hand = pile.hands[0];
        Sprite* place = pile.home(c.placeAt, c.placeTag);
        place->setVisible(c.placeShown);
        ASSERT_EQ(pickStray(pile.group(), {100, 100}, Walk::StopAtFirstHit), o);

        EXPECT_FALSE(carryStray(pile.group(), {250, 250}, nullptr)) << "on the way, nothing yet";
        EXPECT_EQ(o->getPosition(), Vec2(250, 250))
            << "the object is at the finger, not moved by a delta";
        // Delivery happens inside the move itself, with no touch end needed.
        EXPECT_EQ(carryStray(pile.group(), {400, 400}, nullptr), c.delivered);
        EXPECT_EQ(sounds(kSparkle), c.delivered ? 1u : 0u);
        EXPECT_EQ(place->isVisible(), c.delivered || c.placeShown);
        // A delivery clears everything at once: object and hand leave both list and scene, and the
        // held pointers and flag are reset. A refused one must leave all of it as it was, so the
        // drag can go on.
        EXPECT_EQ(pile.objects.contains(o), !c.delivered);
        EXPECT_EQ(o->getParent() == room, !c.delivered);
        EXPECT_EQ(pile.hands.contains(hand), !c.delivered);
        EXPECT_EQ(hand->getParent() == room, !c.delivered);
        EXPECT_EQ(pile.held, c.delivered ? nullptr : o);
        EXPECT_EQ(pile.heldHand, c.delivered ? nullptr : hand);
        EXPECT_EQ(pile.carrying, !c.delivered);
    }
}

// The finger at (305, 300) is inside both places, and the wrong one comes first in the list. A tag
// mismatch must pass on to the next place, not end the walk.
TEST_F(Strays, DeliveryWalksPastAnotherTagsPlaceToItsOwn) {
    Pile pile{*this};
    Sprite* o = pile.object({100, 100}, 1);
    Sprite* other = pile.home({300, 300}, 2);
    Sprite* own = pile.home({310, 305}, 1);
    Sprite* pointer = box({0, 0}, {10, 10});
    // A named group is needed here because pointerHand is set separately. It still writes through
    // to the Pile, so the checks below can read the Pile directly.
    StrayGroup g = pile.group();
    g.pointerHand = pointer;
    pickStray(g, {100, 100}, Walk::WalkOn);
    EXPECT_TRUE(carryStray(g, {305, 300}, nullptr));
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(own->isVisible());
    EXPECT_FALSE(pointer->isVisible()) << "a pointer hand hides on delivery";
    EXPECT_FALSE(pile.objects.contains(o));
}

TEST_F(Strays, ANotCarriedObjectDoesNotFollowTheFinger) {
    Pile pile{*this};
    Sprite* o = pile.object({100, 100}, 1);
    pile.home({400, 400}, 1);
    // Releasing leaves `held` set, so a held pointer alone does not mean a drag is going on. The
    // carrying flag decides.
    pile.held = o;  // picked earlier, released since
    EXPECT_FALSE(carryStray(pile.group(), {400, 400}, nullptr));
    EXPECT_EQ(o->getPosition(), Vec2(100, 100));
}

// Both snap-back modes return the object to its floor place and hide the hands, and differ only in
// whether carrying stays on. Dropping leaves the position and the hands alone.
TEST_F(Strays, TouchEndSnapsBackOrDropsAsTheRoomSays) {
    struct Case {
        OnRelease how;
        bool backOnFloor;
        bool stillCarried;
        bool handsHidden;
    };
    for (const Case& c : {Case{OnRelease::SnapBackAndDrop, true, false, true},
                          Case{OnRelease::SnapBackKeepCarrying, true, true, true},
                          Case{OnRelease::DropWhereLetGo, false, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.how));
        Pile pile{*this};
        pile.object({50, 50}, 1);
        Sprite* o = pile.object({100, 100}, 2);
        pickStray(pile.group(), {100, 100}, Walk::WalkOn);
        // This hand belongs to the object that is not held, so the check at the end shows that a
        // snap back hides the whole list of hands, not just the carried one's.
        pile.hands[0]->setVisible(true);  // another hand still showing
        carryStray(pile.group(), {300, 300}, nullptr);

        releaseStray(pile.group(), pile.floor, c.how);
        EXPECT_EQ(o->getPosition(), c.backOnFloor ? Vec2(100, 100) : Vec2(300, 300))
            << "the floor place of tag 2";
        EXPECT_EQ(pile.carrying, c.stillCarried);
        EXPECT_EQ(pile.held, o);
        for (Sprite* h : pile.hands) EXPECT_EQ(!h->isVisible(), c.handsHidden);
    }
}

TEST_F(Strays, AnObjectWithoutAFloorPlaceStaysWhereItIs) {
    Pile pile{*this};
    // The floor table has one entry, so tag 7 has no place in it. The lookup must be skipped
    // rather than read past the end, yet the release still ends the carrying.
    Sprite* o = pile.object({100, 100}, 7);  // tag beyond the floor table
    pickStray(pile.group(), {100, 100}, Walk::WalkOn);
    carryStray(pile.group(), {300, 300}, nullptr);
    releaseStray(pile.group(), pile.floor, OnRelease::SnapBackAndDrop);
    EXPECT_EQ(o->getPosition(), Vec2(300, 300));
    EXPECT_FALSE(pile.carrying);
}

// --- tools ---------------------------------------------------------------------------

struct Tools : Rules {
    bool ready = true;
    Sprite* popup = nullptr;
    void SetUp() override {
        Rules::SetUp();
        popup = box({0, 0}, {10, 10});
        // Hidden at first, so that a pick can be seen to show it.
        popup->setVisible(false);
    }
};

TEST_F(Tools, OnlyAReadyToolUnderTheFingerIsPicked) {
    Sprite* t = box({100, 100}, {40, 40});
    // The finger is on the tool but the tool is not ready; the next try has it ready with the
    // finger off it. Each condition is thus shown to refuse by itself, leaving tag and sounds
    // untouched.
    ready = false;
    EXPECT_FALSE(pickTool({t, popup, ready}, {100, 100}));
    ready = true;
    EXPECT_FALSE(pickTool({t, popup, ready}, {200, 100}));
    EXPECT_EQ(t->getTag(), Node::kInvalidTag);
    EXPECT_EQ(sounds(kPick), 0u);

    EXPECT_TRUE(pickTool({t, popup, ready}, {110, 90}, 21));
    EXPECT_EQ(t->getTag(), kHeld);
    EXPECT_EQ(t->getLocalZOrder(), 21);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(sounds(kPick), 1u);
    EXPECT_TRUE(pickTool({t, popup, ready}, {110, 90}));
    EXPECT_EQ(sounds(kPick), 2u) << "a held tool can be picked again";
    EXPECT_EQ(t->getLocalZOrder(), 21) << "without a raise the z-order stays";
}

// A pick has to stop the slide that is still running. Otherwise the slide would go on moving the
// tool during the next second, away from where the finger put it.
TEST_F(Tools, AToolPickedWhileSlidingInStaysWithTheFinger) {
    Sprite* t = box({-150, 100}, {200, 200});
    slideIn(t, {200, 100});
    runner.advance(0.5);
    ASSERT_LT(t->getPositionX(), 200);
    ASSERT_TRUE(pickTool({t, popup, ready}, t->getPosition()));
    followFinger(t, {500, 500});
    runner.advance(1);
    EXPECT_EQ(t->getPosition(), Vec2(500, 500));
}

// Neither an untagged tool nor one at rest moves; the held tag is what lets it follow.
TEST_F(Tools, OnlyAHeldToolFollowsTheFinger) {
    Sprite* t = box({100, 100}, {40, 40});
    EXPECT_FALSE(followFinger(t, {300, 300}));
    t->setTag(kAtRest);
    EXPECT_FALSE(followFinger(t, {300, 300}));
    EXPECT_EQ(t->getPosition(), Vec2(100, 100));
    t->setTag(kHeld);
    EXPECT_TRUE(followFinger(t, {300, 300}));
    EXPECT_EQ(t->getPosition(), Vec2(300, 300));
}

// A dirt brush like the rooms': hanging from (0.55, 1), its tip at (35, 17).
struct Scrub : Tools {
    Sprite* brush = nullptr;
    Sprite* tip = nullptr;
    SpriteList patches;
    std::vector<Sprite*> started;
    int callbacks = 0;
    void SetUp() override {
        Tools::SetUp();
        brush = box({0, 0}, {130, 270});
        // The brush's position is the point 71.5 across and 270 up in its box. The tip at (35, 17)
        // therefore lies 36.5 to the left of that position and 253 below it.
        brush->setAnchorPoint({0.55f, 1});
        tip = box({35, 17}, {20, 20}, brush);
        tip->setScaleX(2);
        brush->setTag(kHeld);
    }
    Tool tool() { return {brush, popup, ready, tip}; }
    Sprite* patch(Vec2 at, Size size = {130, 80}) {
        Sprite* p = box(at, size);
        patches.pushBack(p);
        return p;
    }
    // Where the finger must be for the tip to land on `target`.
    Vec2 fingerFor(Vec2 target) { return target - (tipPoint(tool()) - brush->getPosition()); }
    // followFinger moves only a held brush, and a scrub puts the brush at rest, so a test must tag
    // it as held again before its next move.
    bool move(Vec2 finger, ScrubWalk walk, bool takeOff = false) {
        followFinger(brush, finger);
        return scrubDirt(
            tool(), patches, walk,
            [&](Sprite* p) {
                started.push_back(p);
                // Stands for a room that takes the patch away as soon as its scrub starts, which
                // changes the list in the middle of the walk.
                if (takeOff) patches.eraseObject(p);
            },
            [&] { ++callbacks; });
    }
};

// The patch covers y 60 to 140, so a tip at 200 misses it and one at (440, 110) hits. The brush
// then sits at 100 + 270 = 370, whatever point of the patch was touched.
TEST_F(Scrub, TheTipStartsAScrubTheBrushJumpsAboveThePatchAndRocks) {
    Sprite* p = patch({400, 100});
    popup->setVisible(true);
    EXPECT_FALSE(move(fingerFor({400, 200}), ScrubWalk::StopAtFirstHit)) << "tip above the patch";
    EXPECT_EQ(brush->getTag(), kHeld);

    ASSERT_TRUE(move(fingerFor({440, 110}), ScrubWalk::StopAtFirstHit));
    EXPECT_EQ(started, std::vector<Sprite*>{p});
    EXPECT_EQ(brush->getPosition(), Vec2(400, 370)) << "270 points above the patch";
    EXPECT_EQ(brush->getTag(), kAtRest);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(patches.contains(p)) << "the room decides when the patch goes";

    runner.advance(0.5);
    EXPECT_FLOAT_EQ(brush->getRotation(), 10);
    EXPECT_EQ(callbacks, 0);
    runner.advance(0.5);
    EXPECT_FLOAT_EQ(brush->getRotation(), -10);
    EXPECT_EQ(callbacks, 1);
    // Another second passes to show that the callback is not repeated.
    runner.advance(1);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(Scrub, AfterTheJumpTheWalkStopsOrGoesOnOverTheLaterPatches) {
    // The tip after the jump (36.5 left of the first patch's centre, 17 up)
    // lies in the second patch too.
    struct Case {
        ScrubWalk walk;
        bool takeOff;
        std::size_t scrubs;
    };
    for (const Case& c : {Case{ScrubWalk::StopAtFirstHit, false, 1},
                          Case{ScrubWalk::WalkOn, false, 2}, Case{ScrubWalk::WalkOn, true, 1}}) {
        SCOPED_TRACE(testing::Message()
                     << "walk on " << (c.walk == ScrubWalk::WalkOn) << " take off " << c.takeOff);
        // Only the list is emptied. Patches of earlier cases stay in the room, where the walk does
        // not look.
        patches.clear();
        started.clear();
        callbacks = 0;
        ready = true;
        brush->setTag(kHeld);
        // Rocking leaves the brush turned, which would shift the tip and spoil the offset that
        // fingerFor works out.
        brush->setRotation(0);
        Sprite* first = patch({400, 100});
        // It covers x 345 to 375 and y 105 to 135. The tip comes down at (450, 100), outside it,
        // and is moved by the jump to (363.5, 117), inside it. The second scrub therefore comes
        // from the jump and not from the finger.
        Sprite* second = patch({360, 120}, {30, 30});
        Sprite* third = patch({800, 500});
        move(fingerFor({450, 100}), c.walk, c.takeOff);
        ASSERT_EQ(started.size(), c.scrubs);
        EXPECT_EQ(started[0], first);
        // Taking the patch off the list while the walk runs passes over the
        // one that moves into its slot.
        if (c.scrubs == 2) {
            EXPECT_EQ(started[1], second);
        }
        EXPECT_FALSE(std::find(started.begin(), started.end(), third) != started.end());
        // A scrub takes one second and both start in the same move, so both are over by now. The
        // second must not cancel the first one's callback.
        runner.advance(1.1);
        EXPECT_EQ(static_cast<std::size_t>(callbacks), c.scrubs)
            << "every scrub runs its own callback";
    }
}

struct Webs : Tools {
    Sprite* brush = nullptr;
    Sprite* tip = nullptr;
    Sprite* web1 = nullptr;
    Sprite* web2 = nullptr;
    int callbacks = 0;
    void SetUp() override {
        Tools::SetUp();
        brush = box({0, 0}, {100, 100});
        // The brush hangs from its middle, so the tip is exactly at the finger and the tests need
        // no offset.
        tip = box({50, 50}, {20, 20}, brush);  // the tip at the brush's centre
        brush->setTag(kHeld);
        web1 = box({200, 200}, {100, 100});
        web2 = box({600, 400}, {100, 100});
    }
    bool sweep(Vec2 at) {
        followFinger(brush, at);
        // Each entry is a web with its points A and B. The array lives only for this call while
        // the rubbing goes on afterwards, so the rule must take what it needs before it returns.
        const Cobweb webs[] = {{web1, {210, 150}, {230, 170}}, {web2, {610, 350}, {630, 370}}};
        return scrubWebs({brush, popup, ready, tip}, webs, [this] { ++callbacks; });
    }
};

TEST_F(Webs, AVisibleWebUnderTheTipIsScrubbedBetweenItsTwoPoints) {
    EXPECT_FALSE(sweep({400, 300}));
    ASSERT_TRUE(sweep({220, 210}));
    EXPECT_EQ(web1->getTag(), kScrubbedWeb);
    EXPECT_EQ(web2->getTag(), Node::kInvalidTag);
    EXPECT_EQ(brush->getPosition(), Vec2(210, 150)) << "set at A";
    EXPECT_EQ(brush->getTag(), kAtRest);
    EXPECT_FALSE(ready);
    // The brush starts at A and makes four strokes of half a second: to B, A, B and back to A. The
    // callback comes at the end of the last, after two seconds.
    const Vec2 expected[] = {{230, 170}, {210, 150}, {230, 170}, {210, 150}};
    for (const Vec2& at : expected) {
        runner.advance(0.5);
        EXPECT_EQ(brush->getPosition(), at);
    }
    EXPECT_EQ(callbacks, 1);

    Sprite* const both[] = {web1, web2};
    // The call hides the webs already tagged as scrubbed even when it answers false; true means
    // that every web in the list is done.
    EXPECT_FALSE(hideScrubbedWebs(both)) << "the second web is not scrubbed yet";
    EXPECT_FALSE(web1->isVisible());
    EXPECT_TRUE(web2->isVisible());

    // The scrub left the brush at rest and not ready. Both are put back so that the refusal below
    // can come only from the web being hidden.
    brush->setTag(kHeld);
    ready = true;
    EXPECT_FALSE(sweep({200, 200})) << "a hidden web cannot be scrubbed again";
    EXPECT_TRUE(sweep({600, 400}));
    runner.advance(2.1);
    EXPECT_TRUE(hideScrubbedWebs(both));
    EXPECT_FALSE(web2->isVisible());
}

// The two cracks overlap at the finger's point (310, 310), so the result shows that list order
// decides. The shower is set 50 left of and 20 below its crack: (300, 300) gives (250, 280), where
// the second crack would have given (270, 280).
TEST_F(Tools, ASprayStartsAtTheFirstCrackMetAndEndsHalfASecondLater) {
    bool showerReady = true;
    Sprite* shower = box({0, 0}, {60, 60});
    shower->setTag(kHeld);
    Sprite* water = box({0, 0}, {10, 10});
    water->setVisible(false);
    SpriteList cracks;
    const Ref<Sprite> first = box({300, 300}, {50, 50});
    Sprite* second = box({320, 300}, {50, 50});
    cracks.pushBack(first);
    cracks.pushBack(second);
    Sprite* sprayed = nullptr;
    int callbacks = 0;
    const Tool tool{shower, popup, showerReady};
    const ShowerRig rig{water, "bedroom scene/cracks/spray/shower1.png",
                        "bedroom scene/cracks/spray/shower2.png"};
    popup->setVisible(true);

    followFinger(shower, {100, 100});
    EXPECT_FALSE(sprayCrack(tool, rig, cracks, sprayed, [&] { ++callbacks; }));
    followFinger(shower, {310, 310});
    ASSERT_TRUE(sprayCrack(tool, rig, cracks, sprayed, [&] { ++callbacks; }));
    EXPECT_EQ(sprayed, first) << "the walk ends at the first crack";
    EXPECT_EQ(sounds("sounds/shower.wav"), 1u);
    EXPECT_EQ(shower->getPosition(), Vec2(250, 280));
    EXPECT_EQ(shower->pictureName(), "bedroom scene/cracks/spray/shower2.png");
    EXPECT_EQ(shower->getTag(), kAtRest);
    EXPECT_FALSE(showerReady);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(water->isVisible());
    EXPECT_EQ(water->getPosition(), Vec2(300, 300));
    // The callback is due at 0.5 seconds, so it is checked just before at 0.45 and just after at
    // 0.55.
    runner.advance(0.45);
    EXPECT_EQ(callbacks, 0);
    runner.advance(0.1);
    EXPECT_EQ(callbacks, 1);

    endSpray(shower, rig);
    EXPECT_EQ(shower->pictureName(), "bedroom scene/cracks/spray/shower1.png");
    EXPECT_FALSE(water->isVisible());
    // The remembered crack is handed over by reference and set to null once removed, which makes
    // the second call below harmless instead of a use of a sprite that has gone.
    EXPECT_TRUE(removeMark(cracks, sprayed));
    EXPECT_EQ(sprayed, nullptr);
    EXPECT_FALSE(cracks.contains(first));
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_FALSE(removeMark(cracks, sprayed)) << "no remembered crack: nothing to remove";
    EXPECT_EQ(cracks.size(), 1u);
}

// The tool covers x 60 to 140 and touches both marks from the start, yet each call takes one. It
// was not tagged as held either: contact is enough for wiping.
TEST_F(Tools, WipeOffTakesOneMarkPerMoveAtTheFirstContact) {
    Sprite* t = box({100, 100}, {80, 80});
    SpriteList marks;
    const Ref<Sprite> a = box({90, 100}, {20, 20});
    Sprite* b = box({110, 100}, {20, 20});
    marks.pushBack(a);
    marks.pushBack(b);
    popup->setVisible(true);
    EXPECT_TRUE(wipeOff({t, popup, ready}, marks));
    EXPECT_FALSE(marks.contains(a));
    EXPECT_EQ(a->getParent(), nullptr) << "it leaves the scene at once";
    EXPECT_TRUE(marks.contains(b));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(wipeOff({t, popup, ready}, marks));
    EXPECT_FALSE(wipeOff({t, popup, ready}, marks));
    EXPECT_TRUE(marks.empty());
}

// Three outcomes in order: a tool that is not ready is ignored, one with marks left is laid down
// and can be used again, and one with an empty list is retired and slides away.
TEST_F(Tools, PuttingDownARubToolRetiresItWhenItsListIsEmpty) {
    Sprite* t = box({300, 200}, {40, 40});
    t->setTag(kHeld);
    SpriteList marks;
    marks.pushBack(box({0, 0}, {5, 5}));
    ready = false;
    EXPECT_FALSE(putDown({t, popup, ready}, marks));
    EXPECT_EQ(t->getTag(), kHeld) << "a tool that is not ready is not touched";
    ready = true;
    EXPECT_FALSE(putDown({t, popup, ready}, marks));
    EXPECT_EQ(t->getTag(), kAtRest);
    EXPECT_TRUE(ready);
    marks.clear();
    EXPECT_TRUE(putDown({t, popup, ready}, marks));
    EXPECT_FALSE(ready);
    runner.advance(1.05);
    EXPECT_EQ(t->getPosition(), Vec2(1100, 200)) << "the exit keeps the tool's height";
}

// --- tool tray ----------------------------------------------------------------------

struct TrayRules : Rules {
    bool open = false;
    bool dirtOn = true, webOn = true;
    bool dirtReady = false, webReady = false;
    Sprite* tray = nullptr;
    Sprite* dirtButton = nullptr;
    Sprite* webButton = nullptr;
    Sprite* dirtBrush = nullptr;
    Sprite* webBrush = nullptr;
    void SetUp() override {
        Rules::SetUp();
        tray = box({1021.97f, 300}, {80, 400});
        // The buttons are children of the tray and their positions are in its space, so they
        // travel with it. Their boxes, y 192 to 252 and 112 to 172, do not overlap, so one press
        // cannot hit both.
        dirtButton = box({40, 222}, {60, 60}, tray);
        webButton = box({40, 142}, {60, 60}, tray);
        dirtBrush = box({480, 461}, {50, 50});
        webBrush = box({480, 251}, {50, 50});
        dirtBrush->setVisible(false);
        webBrush->setVisible(false);
    }
    // The open place comes first, then the closed one 100 points to the right. The open flag is
    // the fixture's own, so the rules' changes can be read there.
    Tray theTray() { return {tray, {921.97f, 300}, {1021.97f, 300}, open}; }
    std::vector<TrayButton> buttons() {
        return {{dirtButton, dirtOn, dirtBrush, dirtReady}, {webButton, webOn, webBrush, webReady}};
    }
    // The world point over a button's centre.
    Vec2 over(Sprite* button) const { return tray->convertToWorldSpace(button->getPosition()); }
};

TEST_F(TrayRules, AButtonAnswersInTheTraysOwnSpaceWhileTheTrayIsOpen) {
    trayIn(theTray());
    EXPECT_TRUE(open) << "open as soon as it starts sliding in";
    runner.frames(10);  // still on its way
    const Vec2 p = over(dirtButton);
    EXPECT_TRUE(pickTrayButtons(theTray(), buttons(), p));
    EXPECT_EQ(sounds(kPick), 1u);
    EXPECT_FALSE(dirtOn);
    EXPECT_TRUE(dirtBrush->isVisible());
    EXPECT_TRUE(dirtReady);
    EXPECT_TRUE(webOn);
    EXPECT_FALSE(webBrush->isVisible());
    // The flag drops at the press, not when the slide ends, so no second button can be taken while
    // the tray is leaving.
    EXPECT_FALSE(open);
    runner.advance(1.2);
    EXPECT_EQ(tray->getPosition(), Vec2(1021.97f, 300))
        << "the slide out wins over the unfinished slide in";

    // The web button is still unused and the point is right over it, so the closed tray is the one
    // reason for the refusal.
    EXPECT_FALSE(pickTrayButtons(theTray(), buttons(), over(webButton))) << "closed tray";
    // Only the flag is set and the tray does not move. This separates the used-button check from
    // the closed-tray check above.
    open = true;
    EXPECT_FALSE(pickTrayButtons(theTray(), buttons(), over(dirtButton))) << "a used button";
    EXPECT_EQ(sounds(kPick), 1u);
}

TEST_F(TrayRules, TrayReturnBringsTheTrayBackOnlyWhileAButtonIsLeft) {
    EXPECT_TRUE(trayReturn(theTray(), buttons()));
    EXPECT_TRUE(open);
    runner.advance(1.05);
    EXPECT_EQ(tray->getPosition(), Vec2(921.97f, 300));
    trayOut(theTray());
    runner.advance(0.55);
    // With both buttons used there is nothing left to offer, so the call must neither set the flag
    // nor start a slide.
    dirtOn = webOn = false;
    EXPECT_FALSE(trayReturn(theTray(), buttons()));
    EXPECT_FALSE(open);
    EXPECT_EQ(tray->getPosition(), Vec2(1021.97f, 300));
}

// --- cues ------------------------------------------------------------------------------

TEST_F(Rules, HintHandsPulseHiddenAndTheNextButtonAnswersOnlyWhenShown) {
    Sprite* hand = makeHintHand(room, {100, 200}, 4);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getTag(), 4);
    EXPECT_EQ(hand->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(hand->getLocalZOrder(), kHintHandZ);
    // The pulse runs although the hand is hidden, so a hand shown later is already in motion: down
    // to 0.5 after 0.4 seconds and back up to 0.7 after 0.8.
    runner.advance(0.4);
    EXPECT_FLOAT_EQ(hand->getScale(), 0.5f);
    runner.advance(0.4);
    EXPECT_FLOAT_EQ(hand->getScale(), 0.7f);

    Sprite* next = box({885, 540}, {150, 90});
    next->setVisible(false);
    EXPECT_FALSE(pressNextButton(next, {885, 540}));
    showNextButton(next);
    EXPECT_EQ(runner.log().count("nextbtn showing....."), 1u);
    EXPECT_FALSE(pressNextButton(next, {700, 540}));
    EXPECT_TRUE(pressNextButton(next, {885, 540}));
    // Of the three presses only the last counts: the first met a hidden button, and the second at
    // x 700 fell outside its span of 810 to 960.
    EXPECT_EQ(sounds("sounds/btnclick.wav"), 1u);
}

}  // namespace
