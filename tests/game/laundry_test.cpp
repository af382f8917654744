// The laundry on the headless backend with the committed pictures: both
// stages' set-up, the pictures' fit for play, the steps in their order, the
// carry edge cases and a playthrough by touches alone.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CleaningTestSupport.h"
#include "GameFixture.h"
#include "app/HeadlessPlayer.h"
#include "engine/core/Format.h"
#include "engine/runner/Transition.h"
#include "platform/script/ScriptRecorder.h"
#include "scenes/laundry/LaundryScene.h"

using engine::Rect;
using engine::Ref;
using engine::Sprite;
using engine::SpriteList;
using engine::Vec2;

namespace {

constexpr const char* kPick = "sounds/tools_picked.mp3";
constexpr const char* kSparkle = "sounds/sparkle.wav";
constexpr const char* kBack = "sounds/tool_back_to_place.mp3";
constexpr const char* kWash = "sounds/wahmachine.mp3";

// The room's fixed places, written out here rather than read from the scene.
constexpr Vec2 kDirtyClothAt{153.80f, 112.00f};
constexpr Vec2 kCleanClothAt{782.53f, 230.00f};
constexpr Vec2 kClipPileAt{256.05f, 170.99f};
constexpr Vec2 kDryClothAt{656.61f, 100};
constexpr Vec2 kDryClothBackAt{656.61f, 51.99f};
// Both tables are indexed by a sprite's tag minus one: clip 3 belongs at kClipPlace[2], which is
// {433, 385}. The cloth hung there has its centre lower, at {449, 337}.
constexpr Vec2 kClipPlace[6] = {{162, 420}, {286, 402}, {433, 385},
                                {582, 389}, {712, 407}, {846, 441}};
constexpr Vec2 kHungCloth[6] = {{169, 366}, {283, 337}, {449, 337},
                                {595, 331}, {723, 357}, {860, 378}};

Vec2 centre(const Rect& r) {
    return {r.midX(), r.midY()};
}

// Copies a list before it is worked through by drags. A delivered sprite leaves the room's list,
// so looping over the list itself would change it underfoot; the copy keeps the starting order,
// and its references keep the sprites alive.
std::vector<Ref<Sprite>> snapshot(const SpriteList& list) {
    std::vector<Ref<Sprite>> out;
    for (Sprite* s : list) out.emplace_back(s);
    return out;
}

using cleaningtest::Look;

// Six numbered sprites of a list, as the room's layout makes them.
void addNumbered(std::vector<Look>& made, const char* list, const char* picture, int count, int z,
                 bool shown, Vec2 anchor = {0.5f, 0.5f}, float scale = 1) {
    // Numbers run from 1 although list indices run from 0: with "dirtyClothes[%d]" the first entry
    // is named dirtyClothes[1]. The same n picks the picture and becomes the tag, which later
    // pairs a clip or cloth with its place.
    for (int n = 1; n <= count; ++n)
        made.push_back({engine::formatIndexed(list, n),
                        engine::formatIndexed(picture, n),
                        z,
                        n,
                        shown,
                        anchor,
                        {scale, scale}});
}

// The washing stage's sprites on the layer, in the order of making.
std::vector<Look> washingStageMade(bool pointerHandShown) {
    // The order of the entries is part of what is checked. The sparkle effect is not a sprite, so
    // it has no entry here although the room makes it between the clothes and the next button.
    std::vector<Look> made = {
        {"background", "laundry scene/bg.png", 0},
        {"machine", "laundry scene/washing  machine/machine.png", 2},
        {"tubBack", "laundry scene/tub/1.png", 2},
        {"tubFront", "laundry scene/tub/2.png", 4},
        {"powderBox", "laundry scene/washing-powder.png", 4},
    };
    addNumbered(made, "dirtyClothes[%d]", "laundry scene/cloths/dirty cloths/%d.png", 6, 3, true);
    addNumbered(made, "cleanClothes[%d]", "laundry scene/cloths/clean cloths/%d.png", 6, 3, false,
                {0.5f, 0.5f}, 0.65f);
    made.push_back({"nextButton", "laundry scene/next.png", 21, engine::Node::kInvalidTag, false});
    made.push_back({"pointerHand",
                    "laundry scene/hand.png",
                    22,
                    engine::Node::kInvalidTag,
                    pointerHandShown,
                    {0.5f, 0.5f},
                    {1, 1},
                    135});
    return made;
}

// Runs the laundry scene and plays it through touches. The step helpers build on one another: each
// expects the room as the step before left it, and waits out the movement it starts. The room
// pointer belongs to the running scene, so it is of no use once the loading screen has replaced
// the room.
struct Laundry : GameFixture {
    LaundryScene* room = nullptr;

    void SetUp() override {
        GameFixture::SetUp();
        runner.run(LaundryScene::createScene());
        room = layer<LaundryScene>();
        ASSERT_NE(room, nullptr);
    }

    // The count covers the whole run so far, so a test that starts after other steps saves the
    // count first and compares the difference.
    std::size_t sounds(const char* path) { return runner.audio().countEffect(path); }
    // The number of steps is the number of move events between press and release. It matters where
    // a test counts what happens per move, as with the carry log.
    void drag(Vec2 from, Vec2 to, int steps = 6) { runner.drag(from.x, from.y, to.x, to.y, steps); }
    void down(Vec2 p) { runner.down(p.x, p.y); }
    void move(Vec2 p) { runner.move(p.x, p.y); }
    void up(Vec2 p) { runner.up(p.x, p.y); }
    void tap(Vec2 p) { runner.tap(p.x, p.y); }

    // The door's centre on the screen: where a dirty cloth must be carried.
    Vec2 doorCentre() const {
        // The door is a child of the machine, so its position of (176, 184) is in the machine's
        // space and must be converted before it can be touched. The closed door's place is used
        // even while that door is hidden and the open one shows, which is when the clothes go in.
        return room->machine->convertToWorldSpace(room->closedDoor->getPosition());
    }
    Vec2 drawerOnScreen() const {
        return room->machine->convertToWorldSpace(room->drawer->getPosition());
    }
    // A machine part's box on the screen.
    Rect onScreen(const Sprite* part) const {
        // A part's bounding box is in its parent's space, here the machine's. Converting the lower
        // left and upper right corners and subtracting gives the box on the screen; two corners
        // are enough because the machine stands upright.
        const Rect b = part->getBoundingBox();
        const Vec2 lo = room->machine->convertToWorldSpace({b.minX(), b.minY()});
        const Vec2 hi = room->machine->convertToWorldSpace({b.maxX(), b.maxY()});
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    // The fingertip of the pointer hand (or a hint hand) on the screen.
    static Vec2 fingertip(const Sprite* hand) { return hand->convertToWorldSpace({24, 26}); }

    // --- the ten washing steps ----------------------------------------------------------
    void openTheDoor() { tapNode(room->closedDoor); }
    // The clothes lie in one pile. A delivered cloth leaves the list, so the next drag from the
    // same spot takes the next one, and the sixth delivery moves the room on to closing the door.
    void loadTheClothes() {
        for (int n = 0; n < 6; ++n) drag(kDirtyClothAt, doorCentre());
    }
    void closeTheDoor() { tapNode(room->openDoor); }
    // Serves for both drawer steps: the first touch pulls it from y 348 to 323, the second pushes
    // it back. The wait lets the slide end, so that the next step finds the drawer in its final
    // place.
    void touchTheDrawer() {
        tapNode(room->drawer);
        runner.advance(0.6);
    }
    void pourThePowder() {
        drag(room->powderBox->getPosition(), drawerOnScreen());
        // The pour lasts 4 s and the move aside ends within the next half second, so 4.6 s covers
        // both with a little to spare.
        runner.advance(4.6);  // the pour, then the box moves aside
    }
    void startTheMachine() {
        tapNode(room->startButton);
        // The machine stops 4 s after the touch. The door answers again from then on, so a shorter
        // wait would make the next step's tap go unheard.
        runner.advance(4.1);
    }
    void unloadTheClothes() {
        for (int n = 0; n < 6; ++n) drag(kCleanClothAt, room->tubBack->getPosition());
    }
    // Steps 1 to 6: the clothes in, the powder poured, the drawer pushed back.
    void readyToStart() {
        // The drawer is touched twice, once on each side of the pour. Changing this order leaves
        // the later touches without effect, because the room answers each part just at its own
        // step.
        openTheDoor();
        loadTheClothes();
        closeTheDoor();
        touchTheDrawer();
        pourThePowder();
        touchTheDrawer();
    }
    // Steps 1 to 8: washed, the door open again.
    void readyToUnload() {
        readyToStart();
        startTheMachine();
        openTheDoor();
    }
    void wash() {
        readyToUnload();
        unloadTheClothes();
    }
    // --- the drying stage ----------------------------------------------------------------
    void hangTheClips() {
        // The drag picks up the first clip left in the pile, while the target comes from the
        // copied list. The two stay in step because each delivery removes the front clip. Clip 1
        // goes to kClipPlace[0], then clip 2 is in front and goes to kClipPlace[1].
        for (const Ref<Sprite>& clip : snapshot(room->clipPile))
            drag(kClipPileAt, kClipPlace[clip->getTag() - 1]);
    }
    // Needs all six clips on the line first; until then the room does not let a cloth be picked
    // up. The target is the clip's place, not the spot where the cloth will hang.
    void hangTheClothes() {
        for (const Ref<Sprite>& cloth : snapshot(room->dryTubClothes))
            drag(kDryClothAt, kClipPlace[cloth->getTag() - 1]);
    }
};

// --- set-up ---------------------------------------------------------------------------

TEST_F(Laundry, SetUpLaysOutTheWashingStage) {
    EXPECT_EQ(runner.host().count("showAddBanner"), 1u);
    EXPECT_FALSE(runner.log().contains("engine: ")) << "every picture and frame exists";

    // The place and the z-order hold within the parent named in the row, so the machine's parts
    // are given in the machine's space and the pour in the powder box's.
    struct Placed {
        const Sprite* sprite;
        const engine::Node* parent;
        Vec2 at;
        int z;
        bool shown;
    };
    const Placed layout[] = {
        {room->background, room, {480, 320}, 0, true},
        {room->machine, room, {780.00f, 259.00f}, 2, true},
        {room->closedDoor, room->machine, {176, 184}, 2, true},
        {room->openDoor, room->machine, {7.32f, 186.00f}, 2, false},
        {room->drawer, room->machine, {76, 348}, 0, true},
        {room->startButton, room->machine, {149, 356}, 0, true},
        {room->tubBack, room, {174, 148}, 2, true},
        {room->tubFront, room, {173.23f, 95.00f}, 4, true},
        {room->powderBox, room, {422, 345}, 4, true},
        {room->powderPour, room->powderBox, {120.87f, 53.18f}, -1, false},
        {room->nextButton, room, {960 - 75, 540}, 21, false},
        {room->pointerHand, room, {784.44f, 186.00f}, 22, true},
    };
    for (const Placed& p : layout) {
        SCOPED_TRACE(p.sprite->getName());
        EXPECT_EQ(p.sprite->getParent(), p.parent);
        EXPECT_EQ(p.sprite->getPosition(), p.at);
        EXPECT_EQ(p.sprite->getLocalZOrder(), p.z);
        EXPECT_EQ(p.sprite->isVisible(), p.shown);
    }
    EXPECT_FLOAT_EQ(room->nextButton->getBoundingBox().maxX(), 960) << "against the right edge";
    EXPECT_FLOAT_EQ(room->pointerHand->getRotation(), 135);
    EXPECT_FLOAT_EQ(room->powderPour->getRotation(), -45);
    EXPECT_EQ(room->powderPour->pictureName(), "powder1.png");
    // The pour is still hidden here, yet its animation runs: two frames of 0.2 s make a round of
    // 0.4 s, so the first picture is back after the second wait.
    runner.advance(0.2);
    EXPECT_EQ(room->powderPour->pictureName(), "powder2.png") << "the pour animates from set-up";
    runner.advance(0.2);
    EXPECT_EQ(room->powderPour->pictureName(), "powder1.png") << "and over again";
    // The pointer hand pulses between 0.9 and 1.1.
    runner.advance(0.4);
    // The waits add up to 0.2 + 0.2 + 0.4 = 0.8 s since set-up, when the pulse is near its top.
    EXPECT_NEAR(room->pointerHand->getScale(), 1.1f, 0.02f);

    struct Clothes {
        const SpriteList& list;
        const char* picture;
        Vec2 at;
        float scale;
        bool shown;
    };
    for (const Clothes& c : {Clothes{room->dirtyClothes, "laundry scene/cloths/dirty cloths/%d.png",
                                     kDirtyClothAt, 1, true},
                             Clothes{room->cleanClothes, "laundry scene/cloths/clean cloths/%d.png",
                                     kCleanClothAt, 0.65f, false}}) {
        ASSERT_EQ(c.list.size(), 6u);
        // All six clothes of a group start on one spot, so their number is seen in the tag and the
        // picture alone. Cloth n stands at list index n - 1.
        for (int n = 1; n <= 6; ++n) {
            const Sprite* s = c.list[static_cast<std::size_t>(n - 1)];
            SCOPED_TRACE(s->getName());
            EXPECT_EQ(s->pictureName(), engine::formatIndexed(c.picture, n));
            EXPECT_EQ(s->getTag(), n);
            EXPECT_EQ(s->getPosition(), c.at);
            EXPECT_EQ(s->getLocalZOrder(), 3);
            EXPECT_FLOAT_EQ(s->getScale(), c.scale);
            EXPECT_EQ(s->isVisible(), c.shown);
        }
    }
    EXPECT_TRUE(room->drumClothes.empty());
    // The closed door is the one part switched on at the start; the flags below, for later steps,
    // are all off. This is what makes the steps start with the door.
    EXPECT_TRUE(room->closedDoorActive);
    for (bool flag :
         {room->dirtyClothesStage, room->carryingDirtyCloth, room->openDoorActive,
          room->drawerActive, room->powderActive, room->startButtonActive, room->cleanClothesStage,
          room->carryingCleanCloth, room->clipsStage, room->dryClothesStage})
        EXPECT_FALSE(flag);
    EXPECT_EQ(
        room->closedDoorTouches + room->openDoorTouches + room->drawerTouches + room->nextTouches,
        0);
    // The box's tag records where the powder step stands: invalid before the box is first picked
    // up, 1 once it has been picked up, 0 after it has reached the drawer.
    EXPECT_EQ(room->powderBox->getTag(), engine::Node::kInvalidTag) << "not picked yet";

    // Without this flag a room with no effect at all would pass, because the checks inside the
    // loop would simply not run.
    bool found = false;
    for (const auto& child : room->getChildren())
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child.get())) {
            found = true;
            EXPECT_EQ(p->getName(), "sparkles");
            EXPECT_EQ(p->getPosition(), Vec2(480, 320));
            EXPECT_EQ(p->getLocalZOrder(), 20);
            EXPECT_FALSE(p->isActive());
        }
    EXPECT_TRUE(found);
}

// Every sprite of the washing stage in the order the room makes it (the
// drawing order among equal z-orders), with its picture and look.
TEST_F(Laundry, EveryWashingStageSpriteIsMadeInItsOrderWithItsPicture) {
    // The order is checked separately under each parent: the room, the machine and the powder box
    // each have their own children.
    cleaningtest::expectSpritesMadeAs(room, washingStageMade(true));
    cleaningtest::expectSpritesMadeAs(
        room->machine, {{"closedDoor", "laundry scene/washing  machine/cap.png", 2},
                        {"openDoor", "laundry scene/washing  machine/cap-2.png", 2,
                         engine::Node::kInvalidTag, false},
                        {"drawer", "laundry scene/washing  machine/draw.png", 0},
                        {"startButton", "laundry scene/washing  machine/button.png", 0}});
    cleaningtest::expectSpritesMadeAs(room->powderBox, {{"powderPour",
                                                         "powder1.png",
                                                         -1,
                                                         engine::Node::kInvalidTag,
                                                         false,
                                                         {0.5f, 0.5f},
                                                         {1, 1},
                                                         -45}});
    // The sparkle effect, made last, is drawn between the clothes' tub and the next button.
    const auto& children = room->getChildren();
    // Five single sprites and two groups of six make 17, so the effect stands at index 17; the
    // next button and the pointer hand follow it and bring the total to 20.
    ASSERT_EQ(children.size(), 20u);
    EXPECT_EQ(children[17]->getName(), "sparkles");
}

// --- the pictures fit the steps -----------------------------------------------------------

TEST_F(Laundry, ThePointerHandPointsAtEachStepAndTheMachinePartsDoNotOverlap) {
    // Each stop of the hand, and what its fingertip must be on or right by.
    struct Stop {
        Vec2 at;
        Rect target;
        const char* what;
    };
    // The targets are measured with the room as set up, so the drawer's box is the one for its
    // pushed-in place.
    const Rect tub = room->dirtyClothes[0]->getBoundingBox();
    const Rect drawerIn = onScreen(room->drawer);
    const Stop stops[] = {
        {{784.44f, 186.00f}, onScreen(room->closedDoor), "the closed door"},
        {{177.68f, 94.00f}, tub, "the clothes in the tub"},
        {{635.71f, 179.00f}, onScreen(room->openDoor), "the open door"},
        {{689.79f, 368.00f}, drawerIn, "the drawer"},
        {{420.02f, 282.00f}, room->powderBox->getBoundingBox(), "the powder box"},
        {{784.44f, 349.00f}, onScreen(room->startButton), "the start button"},
        {{783.59f, 194.00f}, room->cleanClothes[0]->getBoundingBox(), "the clean clothes"},
    };
    for (const Stop& s : stops) {
        // The hand is put at each stop directly, without playing the steps. Its scale is set to 1
        // because the pulse would otherwise shift the fingertip away from where the check expects
        // it.
        room->pointerHand->setPosition(s.at);
        room->pointerHand->setScale(1);
        const Vec2 tip = fingertip(room->pointerHand);
        // The target's box grown by 12 on each side, hence 24 more in width and height: a
        // fingertip just beside the part still counts as pointing at it.
        const Rect near{s.target.minX() - 12, s.target.minY() - 12, s.target.size.width + 24,
                        s.target.size.height + 24};
        EXPECT_TRUE(near.containsPoint(tip)) << s.what << ": tip at " << tip.x << "," << tip.y;
    }
    // The box set aside after pouring still stands under its hand.
    room->powderBox->setPosition(420, 282);
    EXPECT_TRUE(room->powderBox->getBoundingBox().containsPoint({420.02f, 282.00f}));

    const Sprite* parts[] = {room->closedDoor, room->drawer, room->startButton};
    // The three boxes can be compared directly because the parts share the machine as parent. A
    // part is not compared with itself, since its box would always meet itself. Parts that
    // overlapped could both lie under one touch.
    for (const Sprite* a : parts)
        for (const Sprite* b : parts)
            if (a != b) {
                EXPECT_FALSE(a->getBoundingBox().intersectsRect(b->getBoundingBox()))
                    << a->getName() << " and " << b->getName();
            }
    // The drawer, pulled out, stays clear of the start button.
    room->drawer->setPosition(76, 323);
    EXPECT_FALSE(
        room->drawer->getBoundingBox().intersectsRect(room->startButton->getBoundingBox()));
}

TEST_F(Laundry, ThePowderPoursOntoThePulledOutDrawerAndTheClothesFitTheDrum) {
    // The drawer and the box are placed by hand as they stand during the pour, so the picture can
    // be checked without playing the steps up to it.
    room->drawer->setPosition(76, 323);
    room->powderBox->setPosition(616.90f, 535);
    room->powderBox->setRotation(45);
    // The pour is drawn upright and reaches down onto the drawer.
    const Vec2 bottomLeft = room->powderPour->convertToWorldSpace({0, 0});
    const Vec2 topRight = room->powderPour->convertToWorldSpace(
        {room->powderPour->getContentSize().width, room->powderPour->getContentSize().height});
    // The pour is turned by -45 within a box turned by 45, which adds up to 0. The corners are
    // then exactly one picture height apart on the screen; with any tilt left over, the difference
    // would be another number.
    EXPECT_NEAR(topRight.y - bottomLeft.y, room->powderPour->getContentSize().height, 0.01f)
        << "upright";
    const Rect drawer = onScreen(room->drawer);
    // The lower end of the stream must lie between the drawer's bottom and top, and the two must
    // also overlap sideways; reaching the right height beside the drawer would not be enough.
    EXPECT_LT(bottomLeft.y, drawer.maxY()) << "the stream reaches the drawer";
    EXPECT_GT(bottomLeft.y, drawer.minY());
    EXPECT_LT(bottomLeft.x, drawer.maxX());
    EXPECT_GT(topRight.x, drawer.minX());
    // The tilted box stays on the canvas, clear of the next button.
    const Rect box = room->powderBox->getBoundingBox();
    EXPECT_GE(box.minX(), 0);
    EXPECT_LE(box.maxY(), 640);
    EXPECT_FALSE(box.intersectsRect(room->nextButton->getBoundingBox()));

    // A turning drum cloth stays behind the door, whatever its angle.
    room->createDirtyClothInMachine(1);
    Sprite* drum = room->drumClothes[0];
    const Rect door = room->closedDoor->getBoundingBox();
    // At 0 and 90 degrees the box around the cloth has its plain and its swapped sides; 45 degrees
    // stands for the slanted positions, where the corners reach out further. The cloth and the
    // door are both children of the machine, so their boxes share one space.
    for (float angle : {0.0f, 45.0f, 90.0f}) {
        drum->setRotation(angle);
        const Rect b = drum->getBoundingBox();
        EXPECT_TRUE(door.containsPoint({b.minX(), b.minY()}) &&
                    door.containsPoint({b.maxX(), b.maxY()}))
            << angle;
    }
}

// --- the washing steps in their order -----------------------------------------------------

TEST_F(Laundry, TheWashingStepsHappenOnlyInTheirOrder) {
    // The touches that must do nothing at each step: the door, the drawer, the
    // start button and the powder box, out of turn.
    auto state = [this] {
        return std::vector<int>{room->closedDoorTouches,
                                room->openDoorTouches,
                                room->drawerTouches,
                                room->closedDoor->isVisible(),
                                room->openDoor->isVisible(),
                                room->powderBox->getTag(),
                                room->startButton->getNumberOfRunningActions() > 0,
                                static_cast<int>(sounds(kWash))};
    };
    // Taps the middle of each part, waits long enough for a drawer slide to finish, then expects
    // nothing to have changed and no pick sound. The room's own children give their place on the
    // screen directly; the machine's parts must be converted first.
    auto ignored = [&](std::initializer_list<const Sprite*> parts, const char* when) {
        for (const Sprite* part : parts) {
            const auto before = state();
            const std::size_t picks = sounds(kPick);
            const Vec2 c =
                part->getParent() == room->machine ? centre(onScreen(part)) : part->getPosition();
            tap(c);
            runner.advance(0.6);
            EXPECT_EQ(state(), before) << part->getName() << " " << when;
            EXPECT_EQ(sounds(kPick), picks) << part->getName() << " " << when;
        }
    };

    ignored({room->drawer, room->startButton, room->powderBox}, "before the door opens");
    openTheDoor();
    EXPECT_TRUE(room->openDoor->isVisible());
    EXPECT_TRUE(room->dirtyClothesStage);
    // Five of the six clothes go in first, to show that the step depends on the pile being empty
    // and not on a first delivery.
    for (int n = 0; n < 5; ++n) drag(kDirtyClothAt, doorCentre());
    ignored({room->openDoor, room->drawer, room->startButton}, "before the sixth cloth is in");
    drag(kDirtyClothAt, doorCentre());
    EXPECT_TRUE(room->openDoorActive);
    ignored({room->drawer, room->startButton, room->powderBox}, "before the door closes");
    closeTheDoor();
    EXPECT_TRUE(room->closedDoor->isVisible());
    ignored({room->closedDoor, room->startButton, room->powderBox}, "before the drawer opens");
    touchTheDrawer();
    EXPECT_EQ(room->drawer->getPosition(), Vec2(76, 323)) << "pulled out";
    // The powder box is missing from this list because it is the part whose turn has come; tapping
    // it here would pick it up.
    ignored({room->drawer, room->startButton}, "before the powder is in");
    pourThePowder();
    ignored({room->startButton, room->powderBox, room->closedDoor},
            "before the drawer is pushed back");
    touchTheDrawer();
    EXPECT_EQ(room->drawer->getPosition(), Vec2(76, 348)) << "pushed back";
    ignored({room->drawer, room->closedDoor}, "before the start");
    EXPECT_FALSE(room->cleanClothesStage);
    startTheMachine();
    openTheDoor();
    // The same door opens twice, and the count tells the two apart: the first opening starts the
    // loading, the second, after the wash, starts the unloading.
    EXPECT_EQ(room->closedDoorTouches, 2);
    EXPECT_TRUE(room->cleanClothesStage);
    ignored({room->drawer, room->startButton, room->openDoor}, "while unloading");
    unloadTheClothes();
    EXPECT_TRUE(room->nextButton->isVisible());
    EXPECT_TRUE(room->openDoor->isVisible()) << "the door is left open";
    EXPECT_EQ(room->openDoorTouches, 1);
    EXPECT_EQ(room->drawerTouches, 2);
}

TEST_F(Laundry, TheDoorDoesNotAnswerWhileTheMachineRunsAndTheSoundStopsAfterFourSeconds) {
    readyToStart();
    tapNode(room->startButton);
    ASSERT_EQ(sounds(kWash), 1u);
    // The sound's number is kept so that the stop can be traced to this very sound among all audio
    // calls.
    const unsigned id = room->machineSoundId;
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(room->pointerHand->isVisible());
    runner.advance(0.5);
    // The size of the angle is compared, so the drum may turn either way.
    EXPECT_GT(std::abs(room->drumClothes[0]->getRotation()), 90) << "the drum turns";
    // The waits follow the first half second, so the door is tried at 0.5 s and again at 3.4 s.
    // Both taps must leave the door shut and the counter at 1, or a later opening would be taken
    // for the wrong one.
    for (double wait : {0.0, 2.9}) {
        runner.advance(wait);
        tapNode(room->closedDoor);
        EXPECT_TRUE(room->closedDoor->isVisible()) << "shut while the machine runs";
        EXPECT_EQ(room->closedDoorTouches, 1);
    }
    // Counts the stop calls that carry this sound's number, so stopping some other effect does not
    // count.
    auto stops = [&] {
        std::size_t n = 0;
        for (const auto& c : runner.audio().calls())
            if (c.kind == headless::AudioCall::Kind::StopEffect && c.id == id) ++n;
        return n;
    };
    // The moment of stopping is caught between two looks: 0.5 + 2.9 + 0.5 = 3.9 s, with no stop
    // yet, and 0.2 s later, with exactly one.
    runner.advance(0.5);  // 3.9 s since the start
    EXPECT_EQ(stops(), 0u);
    EXPECT_FALSE(room->closedDoorActive);
    const std::size_t bursts = sounds(kSparkle);
    runner.advance(0.2);  // 4.1 s
    EXPECT_EQ(stops(), 1u) << "stopped at 4 s, however long the sound is";
    EXPECT_EQ(sounds(kSparkle), bursts + 1);
    for (const Sprite* drum : room->drumClothes) {
        EXPECT_FALSE(drum->isVisible());
        EXPECT_EQ(drum->getNumberOfRunningActions(), 0u) << "no longer turning";
    }
    for (const Sprite* clean : room->cleanClothes) EXPECT_TRUE(clean->isVisible());
    // The door is released by the stop itself, not by the start touch; from here a tap opens it
    // for the second time.
    EXPECT_TRUE(room->closedDoorActive);
    EXPECT_TRUE(room->pointerHand->isVisible());
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(783.59f, 194.00f));
    openTheDoor();
    EXPECT_TRUE(room->openDoor->isVisible());
}

TEST_F(Laundry, StopMachineShowsTheCleanClothOfEachDrumClothsIndex) {
    // Two clothes in the drum, put in as numbers 5 and 2: the first two clean
    // clothes by list index are shown, whatever their numbers.
    room->createDirtyClothInMachine(5);
    room->createDirtyClothInMachine(2);
    ASSERT_EQ(room->drumClothes.size(), 2u);
    EXPECT_EQ(room->drumClothes[0]->pictureName(),
              "laundry scene/cloths/cloths for machine/dirty/5.png");
    EXPECT_EQ(room->drumClothes[0]->getParent(), room->machine);
    EXPECT_EQ(room->drumClothes[0]->getPosition(), Vec2(152.11f, 184.00f));
    EXPECT_FLOAT_EQ(room->drumClothes[0]->getScale(), 0.65f);
    EXPECT_EQ(room->drumClothes[0]->getLocalZOrder(), 2);
    room->stopMachine();
    // Numbers 5 and 2 would stand at indices 4 and 1 of the clean clothes. What is shown instead
    // are indices 0 and 1, because the position in the drum's list decides; the other four stay
    // hidden.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(room->cleanClothes[i]->isVisible(), i < 2) << room->cleanClothes[i]->getName();
    for (const Sprite* drum : room->drumClothes) EXPECT_FALSE(drum->isVisible());
}

// --- carrying ----------------------------------------------------------------------------

TEST_F(Laundry, ADirtyClothLetGoAwayFromTheDoorGoesBackAndFollowsEveryLaterDrag) {
    openTheDoor();
    // The reference keeps the cloth alive after the room lets go of it, so its missing parent can
    // still be read at the end.
    const Ref<Sprite> first = room->dirtyClothes[0];
    // With the second cloth moved by 30, the touch at 20 lies 20 from the first cloth's centre and
    // 10 from the second's. The first is still taken, so neither nearness nor drawing order
    // decides.
    room->dirtyClothes[1]->setPosition(kDirtyClothAt + Vec2(30, 0));
    // The six lie on one spot: the first in list order is taken, although the
    // later ones are drawn above it.
    down(kDirtyClothAt + Vec2(20, 0));
    EXPECT_EQ(room->heldDirtyCloth, first);
    // A carried cloth is raised from 3 to 5, above the tub's front half at 4; when it is put back
    // it returns to 3, between the halves.
    EXPECT_EQ(first->getLocalZOrder(), 5);
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(784.44f, 186.00f));
    // Over the door's edge, but not over its centre: not in yet.
    const Rect door = onScreen(room->closedDoor);
    const Rect cloth = first->getBoundingBox();
    // Puts the cloth's right edge 10 inside the door's left edge. The boxes meet, but the cloth is
    // still short of the door's middle, which is what has to be covered.
    const Vec2 edge{door.minX() - cloth.size.width / 2 + 10, doorCentre().y};
    move(edge);
    EXPECT_TRUE(first->getBoundingBox().intersectsRect(door));
    EXPECT_TRUE(first->getBoundingBox().intersectsRect(onScreen(room->openDoor)));
    EXPECT_TRUE(room->dirtyClothes.contains(first)) << "the door's centre is not covered";
    up(edge);
    EXPECT_EQ(first->getPosition(), kDirtyClothAt);
    EXPECT_EQ(first->getLocalZOrder(), 3);
    EXPECT_EQ(sounds(kBack), 1u);
    // Letting go puts the cloth back without giving up the selection. That is why the next touch
    // need not start on it.
    EXPECT_EQ(room->heldDirtyCloth, first) << "still selected";
    EXPECT_TRUE(room->carryingDirtyCloth);

    // A touch that begins anywhere takes it along again; a plain tap puts it back again.
    down({480, 600});
    move({470, 590});
    EXPECT_EQ(first->getPosition(), Vec2(470, 590));
    up({470, 590});
    EXPECT_EQ(sounds(kBack), 2u);
    // A tap has no move in it, yet the release still puts the selected cloth back and plays the
    // sound once more.
    tap({40, 600});
    EXPECT_EQ(sounds(kBack), 3u);
    EXPECT_EQ(first->getPosition(), kDirtyClothAt);

    const std::size_t logged = runner.log().count("colliding ....");
    drag({40, 600}, doorCentre(), 2);
    EXPECT_EQ(runner.log().count("colliding ...."), logged + 2) << "once per carried move";
    // A delivery takes the cloth out of the list and off the layer, clears the selection and adds
    // a drum cloth of the same number. With nothing held, the release that follows has nothing to
    // put back.
    EXPECT_FALSE(room->dirtyClothes.contains(first));
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(room->heldDirtyCloth, nullptr);
    EXPECT_FALSE(room->carryingDirtyCloth);
    EXPECT_EQ(room->drumClothes.size(), 1u);
    EXPECT_EQ(room->drumClothes[0]->pictureName(),
              "laundry scene/cloths/cloths for machine/dirty/1.png");
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(177.68f, 94.00f));
    EXPECT_EQ(sounds(kBack), 3u) << "a delivered cloth is not put back";
    EXPECT_EQ(sounds(kSparkle), 0u) << "the burst comes with the sixth";
}

TEST_F(Laundry, ACleanClothLetGoAwayFromTheTubGoesBackAndFollowsEveryLaterDrag) {
    // The clean clothes become movable when the door opens for the second time, so the whole wash
    // has to be played first.
    readyToUnload();
    const std::size_t back = sounds(kBack);  // the door's tap may take a clean cloth along
    const Ref<Sprite> first = room->cleanClothes[0];
    drag(kCleanClothAt, {480, 560}, 3);
    EXPECT_EQ(room->heldCleanCloth, first);
    EXPECT_EQ(first->getPosition(), kCleanClothAt);
    EXPECT_EQ(sounds(kBack), back + 1);
    // As with the dirty clothes, being put back leaves the cloth selected. The hand already points
    // at the tub, the next goal, and not at the pile.
    EXPECT_TRUE(room->carryingCleanCloth);
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(177.68f, 94.00f));

    down({40, 600});
    move({420, 560});
    EXPECT_EQ(first->getPosition(), Vec2(420, 560)) << "jumps to the finger";
    // Touching the tub's back half is enough.
    const Rect tub = room->tubBack->getBoundingBox();
    // The centre is half a cloth's width, less 2, to the right of the tub, so the cloth's left
    // edge reaches 2 into it. That narrow overlap already delivers it, whereas a dirty cloth has
    // to cover the middle of the door.
    move({tub.maxX() + first->getBoundingBox().size.width / 2 - 2, tub.maxY()});
    EXPECT_FALSE(room->cleanClothes.contains(first));
    EXPECT_EQ(room->heldCleanCloth, nullptr);
    up({300, 300});
    EXPECT_EQ(sounds(kBack), back + 1);
    // It lies in the tub as a new cloth of its number, between the halves.
    const Sprite* inTub = nullptr;
    for (const auto& child : room->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child.get());
            s && s->pictureName() == "laundry scene/cloths/clean cloths/1.png")
            inTub = s;
    ASSERT_NE(inTub, nullptr);
    // Cloth 1 in the tub has the same picture as the one carried there. The place and the full
    // size tell it apart: the carried one was shown at 0.65 beside the machine.
    EXPECT_EQ(inTub->getPosition(), kDirtyClothAt);
    EXPECT_FLOAT_EQ(inTub->getScale(), 1);
    // Between the tub's back half at 2 and its front half at 4, so the cloth is drawn inside the
    // tub.
    EXPECT_EQ(inTub->getLocalZOrder(), 3);
}

TEST_F(Laundry, ThePowderBoxStaysWhereLetGoAndPoursOverTheDrawer) {
    openTheDoor();
    loadTheClothes();
    closeTheDoor();
    touchTheDrawer();
    const Vec2 box = room->powderBox->getPosition();
    drag(box, {300, 480}, 3);
    // Unlike a cloth, the box has no put-back on release, and so no put-back sound either.
    EXPECT_EQ(room->powderBox->getPosition(), Vec2(300, 480)) << "left where it was let go";
    // The tag stays 1 after the release, so the box counts as picked and the next drag takes it
    // along from wherever the finger starts.
    EXPECT_EQ(room->powderBox->getTag(), 1);
    EXPECT_EQ(sounds(kBack), 0u);
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(689.79f, 360.00f));
    drag({100, 600}, {120, 590}, 2);
    EXPECT_EQ(room->powderBox->getPosition(), Vec2(120, 590)) << "any drag takes it along";

    const std::size_t bursts = sounds(kSparkle);
    drag({100, 600}, drawerOnScreen(), 4);
    // On reaching the drawer the box leaves the finger and goes to its fixed pouring place, tilted
    // by 45. The finger ends at the drawer itself, so this place does not come from the touch.
    EXPECT_EQ(room->powderBox->getPosition(), Vec2(616.90f, 535));
    EXPECT_FLOAT_EQ(room->powderBox->getRotation(), 45);
    EXPECT_EQ(room->powderBox->getTag(), 0);
    EXPECT_FALSE(room->powderActive);
    EXPECT_TRUE(room->powderPour->isVisible());
    EXPECT_FALSE(room->pointerHand->isVisible());
    // With the powder switched off and the tag at 0, a new drag must not pull the box away in the
    // middle of the pour.
    drag({100, 600}, {200, 200}, 2);
    EXPECT_EQ(room->powderBox->getPosition(), Vec2(616.90f, 535)) << "no longer dragged";
    // These two waits enclose the end of the pour: at 3.9 s it still shows and the drawer is
    // locked, at 4.1 s it is gone and the drawer answers again.
    runner.advance(3.9);
    EXPECT_TRUE(room->powderPour->isVisible());
    EXPECT_FALSE(room->drawerActive);
    runner.advance(0.2);
    EXPECT_FALSE(room->powderPour->isVisible());
    EXPECT_EQ(room->powderPour->getNumberOfRunningActions(), 0u) << "its animation stopped";
    EXPECT_FLOAT_EQ(room->powderBox->getRotation(), 0);
    EXPECT_TRUE(room->drawerActive);
    EXPECT_TRUE(room->pointerHand->isVisible());
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(689.79f, 368.00f));
    EXPECT_EQ(sounds(kSparkle), bursts + 1);
    // 3.9 + 0.2 + 0.5 = 4.6 s after the pour began, the same time pourThePowder() waits. The box
    // started at (422, 345) and ends lower, at (420, 282).
    runner.advance(0.5);
    EXPECT_EQ(room->powderBox->getPosition(), Vec2(420, 282)) << "not its first place";
}

// --- the drying stage ----------------------------------------------------------------------

struct Drying : Laundry {
    void SetUp() override {
        Laundry::SetUp();
        // A failed assertion in the base set-up returns from that function alone, so the room is
        // checked again before it is used here.
        ASSERT_NE(room, nullptr);
        // The press count tells the next button's two uses apart: the first press brings the
        // drying stage, the second leaves the room. Without this line a tap on the button would
        // count as the first.
        room->nextTouches = 1;  // as the next button's first press leaves it
        room->CreateDryScene();
    }
};

TEST_F(Drying, CreateDrySceneLaysTheLineOverTheWashingStage) {
    EXPECT_FALSE(runner.log().contains("engine: ")) << "every picture exists";
    EXPECT_TRUE(room->clipsStage);
    // Set-up left the closed door switched on, and the washing stage is still there beneath. The
    // door has to be off now, or a touch on the line could open it.
    EXPECT_FALSE(room->dryClothesStage || room->carryingClip || room->closedDoorActive);
    struct Placed {
        const Sprite* sprite;
        Vec2 at;
        int z;
    };
    // The drying stage takes layers 10 to 12: background and tub back at 10, clothes and clips at
    // 11, tub front at 12. That puts it above the washing stage, which ends at 4, and below the
    // sparkles at 20, the next button at 21 and the hands at 22.
    for (const Placed& p :
         {Placed{room->dryBackground, {480, 320}, 10}, Placed{room->dryTubBack, {656.61f, 138}, 10},
          Placed{room->dryTubFront, {655.61f, 85}, 12}}) {
        EXPECT_EQ(p.sprite->getPosition(), p.at) << p.sprite->getName();
        EXPECT_EQ(p.sprite->getLocalZOrder(), p.z) << p.sprite->getName();
    }
    EXPECT_EQ(room->dryTubBack->pictureName(), "laundry scene/tub/1.png");
    EXPECT_EQ(room->dryBackground->getBoundingBox().size, engine::Size(960, 640))
        << "it covers the washing stage";

    struct Group {
        const SpriteList& list;
        const char* picture;
        // The place is a function of the number, because the two piles have one spot for all six
        // while the line has a spot for each.
        std::function<Vec2(int)> at;
        bool shown;
    };
    // A clip exists twice with the same picture: one visible in the pile to be carried, one hidden
    // on the line that is shown when the carried one arrives. The clothes work alike, with a
    // different picture for the hung one.
    const Group groups[] = {
        {room->dryTubClothes, "laundry scene/cloths/clean cloths/%d.png",
         [](int) { return kDryClothAt; }, true},
        {room->hungClothes, "laundry scene/dry scene/cloths/%d.png",
         [](int n) { return kHungCloth[n - 1]; }, false},
        {room->clipPlaces, "laundry scene/dry scene/cloth clips/%d.png",
         [](int n) { return kClipPlace[n - 1]; }, false},
        {room->clipPile, "laundry scene/dry scene/cloth clips/%d.png",
         [](int) { return kClipPileAt; }, true},
    };
    for (const Group& g : groups) {
        ASSERT_EQ(g.list.size(), 6u);
        for (int n = 1; n <= 6; ++n) {
            const Sprite* s = g.list[static_cast<std::size_t>(n - 1)];
            SCOPED_TRACE(s->getName());
            EXPECT_EQ(s->pictureName(), engine::formatIndexed(g.picture, n));
            EXPECT_EQ(s->getTag(), n);
            EXPECT_EQ(s->getPosition(), g.at(n));
            EXPECT_EQ(s->getLocalZOrder(), 11);
            EXPECT_EQ(s->isVisible(), g.shown);
        }
    }
    for (const SpriteList* hands : {&room->clothHands, &room->clipHands}) {
        ASSERT_EQ(hands->size(), 10u);
        const Vec2 anchor = hands == &room->clothHands ? Vec2(0, 0) : Vec2(0.5f, 0.5f);
        for (int n = 1; n <= 10; ++n) {
            const Sprite* hand = (*hands)[static_cast<std::size_t>(n - 1)];
            SCOPED_TRACE(hand->getName());
            EXPECT_EQ(hand->getTag(), n);
            // Six of the ten hands stand at the clip places. Numbers 7 to 10 have no clip or cloth
            // to go with; they stay in the middle of the screen, hidden like the rest.
            EXPECT_EQ(hand->getPosition(), n <= 6 ? kClipPlace[n - 1] : Vec2(480, 320));
            EXPECT_EQ(hand->getAnchorPoint(), anchor);
            EXPECT_EQ(hand->getLocalZOrder(), 22);
            EXPECT_FALSE(hand->isVisible());
            EXPECT_NEAR(hand->getScale(), 0.7f, 0.01f);
        }
    }
    EXPECT_TRUE(room->pointerHand->isVisible());
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(256.27f, 125.00f));
    EXPECT_FLOAT_EQ(room->pointerHand->getRotation(), 135);
    // Every hint hand pulses down to 0.5 and back to 0.7, 0.4 s each way.
    runner.advance(0.4);
    for (const SpriteList* hands : {&room->clothHands, &room->clipHands})
        for (const Sprite* hand : *hands)
            EXPECT_NEAR(hand->getScale(), 0.5f, 0.01f) << hand->getName();
    runner.advance(0.4);
    EXPECT_NEAR(room->clipHands[9]->getScale(), 0.7f, 0.01f);
}

// The drying stage's sprites come after the washing stage's, in the order
// CreateDryScene makes them, each with its picture and look.
TEST_F(Drying, EveryDryingStageSpriteIsMadeInItsOrderWithItsPicture) {
    // The washing stage's sprites are covered, not removed, so the expected list has to begin with
    // all of them.
    std::vector<Look> made = washingStageMade(true);
    made.push_back({"dryBackground", "laundry scene/dry scene/bg.png", 10});
    made.push_back({"dryTubBack", "laundry scene/tub/1.png", 10});
    made.push_back({"dryTubFront", "laundry scene/tub/2.png", 12});
    addNumbered(made, "dryTubClothes[%d]", "laundry scene/cloths/clean cloths/%d.png", 6, 11, true);
    addNumbered(made, "hungClothes[%d]", "laundry scene/dry scene/cloths/%d.png", 6, 11, false);
    addNumbered(made, "clipPlaces[%d]", "laundry scene/dry scene/cloth clips/%d.png", 6, 11, false);
    addNumbered(made, "clipPile[%d]", "laundry scene/dry scene/cloth clips/%d.png", 6, 11, true);
    addNumbered(made, "clothHands[%d]", "laundry scene/hand.png", 10, 22, false, {0, 0}, 0.7f);
    addNumbered(made, "clipHands[%d]", "laundry scene/hand.png", 10, 22, false, {0.5f, 0.5f}, 0.7f);
    cleaningtest::expectSpritesMadeAs(room, made);
}

TEST_F(Drying, EachClipAndClothFitsItsPlaceAndNoOther) {
    // A clip carried onto its place meets it; a hanging cloth hangs from its clip.
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        Sprite* clip = room->clipPile[i];
        clip->setPosition(kClipPlace[i]);
        // Clip i on its own place must meet place i and none of the other five. Were two places
        // close enough for one clip to meet both, carrying it to its place would no longer tell
        // them apart.
        for (std::size_t j = 0; j < 6; ++j)
            EXPECT_EQ(clip->getBoundingBox().intersectsRect(room->clipPlaces[j]->getBoundingBox()),
                      i == j);
        // The clip goes back to the pile, because the pile's box is measured further down from
        // clip 0.
        clip->setPosition(kClipPileAt);
        const Rect hung = room->hungClothes[i]->getBoundingBox();
        EXPECT_TRUE(hung.intersectsRect(room->clipPlaces[i]->getBoundingBox()));
        EXPECT_LT(hung.maxY(), room->clipPlaces[i]->getBoundingBox().maxY()) << "under the clip";
    }
    // The pointer hand points at the pile.
    room->pointerHand->setScale(1);
    const Rect pile = room->clipPile[0]->getBoundingBox();
    const Vec2 tip = fingertip(room->pointerHand);
    EXPECT_TRUE(
        Rect(pile.minX() - 12, pile.minY() - 12, pile.size.width + 24, pile.size.height + 24)
            .containsPoint(tip));
    // Clothes in the tub show above its front half; one taken back sinks behind it.
    const Rect front = room->dryTubFront->getBoundingBox();
    // A fresh cloth rises more than 20 above the tub's front edge and can be seen. One put back
    // lies at y 51.99 instead of 100, about 48 lower, and its top is then below that edge.
    EXPECT_GT(room->dryTubClothes[0]->getBoundingBox().maxY(), front.maxY() + 20);
    room->dryTubClothes[0]->setPosition(kDryClothBackAt);
    EXPECT_LT(room->dryTubClothes[0]->getBoundingBox().maxY(), front.maxY());
}

TEST_F(Drying, AClipOnAnotherPlaceGoesBackToThePileAndStaysSelected) {
    // The pile lies on one spot: the first clip in list order is taken, with its hand.
    down(kClipPileAt);
    EXPECT_EQ(room->heldClip, room->clipPile[0]);
    // Clips and hint hands are paired by list index, so picking clip 1 shows hand 1, which stands
    // at the place it belongs to. The pointer hand gives way to it.
    EXPECT_EQ(room->heldClipHand, room->clipHands[0]);
    EXPECT_TRUE(room->clipHands[0]->isVisible());
    EXPECT_FALSE(room->clipHands[1]->isVisible());
    EXPECT_FALSE(room->pointerHand->isVisible());
    // Clip 1 over place 4: meeting a place is not enough, the numbers have to agree as well.
    move(kClipPlace[3]);
    EXPECT_FALSE(room->clipPlaces[3]->isVisible()) << "another number's place";
    up(kClipPlace[3]);
    EXPECT_EQ(room->clipPile[0]->getPosition(), kClipPileAt);
    EXPECT_EQ(sounds(kBack), 1u);
    EXPECT_FALSE(room->clipHands[0]->isVisible());
    EXPECT_TRUE(room->carryingClip);

    const Ref<Sprite> clip = room->clipPile[0];
    // The press is far from the pile, but the clip is still selected and comes along. Its hand was
    // hidden at the release and stays so, since it appears at the picking and not at each drag.
    down({900, 100});
    move({880, 120});
    EXPECT_EQ(clip->getPosition(), Vec2(880, 120)) << "any drag takes it along";
    EXPECT_FALSE(room->clipHands[0]->isVisible()) << "its hand is not shown again";
    move(kClipPlace[0]);
    EXPECT_TRUE(room->clipPlaces[0]->isVisible());
    EXPECT_EQ(clip->getParent(), nullptr);
    EXPECT_EQ(room->heldClip, nullptr);
    EXPECT_EQ(room->heldClipHand, nullptr);
    // The clip and its hand leave their lists together. Clip 2 is then at index 0 and so is hand
    // 2; if just one of the lists shrank, each later clip would show its neighbour's hand.
    EXPECT_EQ(room->clipPile.size(), 5u);
    EXPECT_EQ(room->clipHands.size(), 9u);
    EXPECT_EQ(room->clipHands[0]->getTag(), 2) << "the hands keep their pairs";
    EXPECT_EQ(sounds(kSparkle), 1u);
    up(kClipPlace[0]);
    EXPECT_EQ(sounds(kBack), 1u);
}

TEST_F(Drying, TheClothesWaitForTheLastClipAndTheNextButtonForTheLastCloth) {
    const std::vector<Ref<Sprite>> clips = snapshot(room->clipPile);
    // Stops one short, so five clips are hung and clip 6 remains for the checks below.
    for (std::size_t i = 0; i + 1 < clips.size(); ++i)
        drag(kClipPileAt, kClipPlace[clips[i]->getTag() - 1]);
    tap(kDryClothAt);
    EXPECT_EQ(room->heldDryCloth, nullptr) << "clothes wait for the clips";
    // Press, move and release are sent one by one, so the room can be looked at between the
    // delivery and the lifting of the finger.
    down(kClipPileAt);
    move(kClipPlace[5]);
    ASSERT_TRUE(room->clipPile.empty());
    EXPECT_FALSE(room->dryClothesStage) << "not before the finger lifts";
    // The change of stage belongs to the release. The clothes cannot be picked up by the same
    // touch that hung the last clip.
    up(kClipPlace[5]);
    EXPECT_TRUE(room->dryClothesStage);
    EXPECT_FALSE(room->clipsStage);

    // A cloth let go away from its clip lands lower in the tub.
    down(kDryClothAt);
    const Ref<Sprite> cloth = room->dryTubClothes[0];
    EXPECT_EQ(room->heldDryCloth, cloth);
    EXPECT_EQ(room->heldClothHand, room->clothHands[0]);
    EXPECT_TRUE(room->clothHands[0]->isVisible());
    // Cloth 1 is let go at the place of clip 3, so it goes back although a clip hangs there.
    move(kClipPlace[2]);
    up(kClipPlace[2]);
    EXPECT_EQ(cloth->getPosition(), kDryClothBackAt);
    EXPECT_FALSE(room->clothHands[0]->isVisible());
    const std::size_t back = sounds(kBack);
    EXPECT_GE(back, 1u);
    // The drag starts on empty space; the cloth was put back but is still selected, so it follows
    // and is accepted at its own clip.
    drag({480, 600}, kClipPlace[0], 3);
    EXPECT_TRUE(room->hungClothes[0]->isVisible());
    EXPECT_EQ(cloth->getParent(), nullptr);
    EXPECT_EQ(room->clothHands.size(), 9u);

    // Cloth 1 is already hung, so these are 2 to 5; the sixth is again sent in parts, because the
    // next button appears with its release.
    for (int n = 2; n <= 5; ++n) drag(kDryClothAt, kClipPlace[n - 1]);
    down(kDryClothAt);
    move(kClipPlace[5]);
    ASSERT_TRUE(room->dryTubClothes.empty());
    for (const Sprite* hung : room->hungClothes) EXPECT_TRUE(hung->isVisible());
    EXPECT_FALSE(room->nextButton->isVisible()) << "not at the delivery";
    up(kClipPlace[5]);
    EXPECT_TRUE(room->nextButton->isVisible());
    EXPECT_FALSE(room->dryClothesStage);
    EXPECT_FALSE(room->pointerHand->isVisible());

    tapNode(room->nextButton);  // the room is gone once the loading screen is in
    EXPECT_EQ(LoadingScene::sceneNum, 2);
    // The new scene takes over with the next frame, so one frame is run before the running scene
    // is asked for its class.
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "LoadingScene");
}

// --- the whole room ------------------------------------------------------------------------

TEST_F(Laundry, APlaythroughByTouchesAloneEndsOnTheLoadingScreenForTheBathroom) {
    wash();
    EXPECT_TRUE(room->cleanClothes.empty());
    // The drum's clothes are hidden after the wash but stay in their list; the clean ones, by
    // contrast, have all been taken out.
    EXPECT_EQ(room->drumClothes.size(), 6u);
    EXPECT_FALSE(room->pointerHand->isVisible());
    ASSERT_TRUE(room->nextButton->isVisible());
    tapNode(room->nextButton);
    // The first press keeps the same scene and builds the drying stage within it; leaving the room
    // takes the second press.
    EXPECT_EQ(room->nextTouches, 1);
    EXPECT_FALSE(room->nextButton->isVisible());
    EXPECT_TRUE(room->clipsStage);
    EXPECT_EQ(sceneClass(), "LaundryScene");

    hangTheClips();
    for (const Sprite* clip : room->clipPlaces) EXPECT_TRUE(clip->isVisible());
    hangTheClothes();
    for (const Sprite* hung : room->hungClothes) EXPECT_TRUE(hung->isVisible());
    ASSERT_TRUE(room->nextButton->isVisible());
    // Bursts: the sixth cloth in, the pour, the wash, the sixth cloth out,
    // six clips and six clothes.
    EXPECT_EQ(sounds(kSparkle), 4u + 6 + 6);
    EXPECT_EQ(sounds(kWash), 1u);
    EXPECT_FALSE(runner.log().contains("engine: "));

    // The number is shared by the whole program and may hold a value from before, so it is set to
    // 1 to prove that this press writes the 2.
    LoadingScene::sceneNum = 1;
    tapNode(room->nextButton);
    EXPECT_EQ(LoadingScene::sceneNum, 2);
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "LoadingScene");
    EXPECT_FALSE(director().isTransitioning()) << "no transition";
    // At most 780 frames, 13 s at 60 a second, and fewer if the bathroom comes sooner. If it does
    // not come, the loop ends and the next check fails instead of waiting for ever.
    for (int i = 0; i < 13 * 60 && sceneClass() != "BathroomScene"; ++i) runner.frames(1);
    EXPECT_EQ(sceneClass(), "BathroomScene");
    // Nothing of the laundry's two stages is left: every live node is the bathroom's.
    runner.advance(0.6);
    // Counts the nodes that belong to the running scene and compares them with all nodes alive. A
    // sprite of the laundry still held somewhere would make the second number larger.
    std::size_t inScene = 0;
    runner.scene()->forEachInDrawOrder([&](engine::Node&) { ++inScene; });
    EXPECT_EQ(engine::Node::liveCount(), inScene);
}

}  // namespace

namespace {

// The player's lines from the laundry's scene line through the bathroom's,
// without the carry log (one line per move of a carried cloth), with the
// loading screen's ad polls (one every 0.01 s) kept once each, and without
// what the bathroom's own set-up prints just before its scene line (that is
// the bathroom's to check).
std::string laundryPart(const std::string& out) {
    const auto from = out.find(" scene LaundryScene\n");
    const auto to = out.find(" scene BathroomScene\n");
    // If one of the two scene lines is missing, the whole output comes back unchanged, so the
    // comparison that follows fails and shows how far the run got.
    if (from == std::string::npos || to == std::string::npos) return out;
    // Goes back from the scene's name to the start of its line, so the time in front is kept. If
    // no line comes before it, the search finds nothing and adding 1 gives 0, the start of the
    // text.
    const auto start = out.rfind('\n', from) + 1;
    std::istringstream lines(out.substr(start, out.find('\n', to) + 1 - start));
    std::vector<std::string> kept;
    std::set<std::string> polled;
    std::string line;
    while (std::getline(lines, line)) {
        // A line is a time, a space and the event: "12.5 scene BathroomScene" splits into "12.5"
        // and "scene BathroomScene". The filters look at the event alone, as the times differ from
        // line to line.
        const std::string time = line.substr(0, line.find(' '));
        const std::string event = line.substr(time.size() + 1);
        if (event == "log colliding ....") continue;
        // The insert reports whether the event is new, so the first of each of the two polls
        // stays, with its time, and the repeats are dropped.
        if (event == "host isInterstialClosed" || event == "host showAdmobInterstitial")
            if (!polled.insert(event).second) continue;
        // Removes the lines already kept that carry the same time as the bathroom's scene line.
        // The space after the time matters: without it "12" would also match a line at "12.5". The
        // scene line itself is added afterwards.
        if (event == "scene BathroomScene")
            while (!kept.empty() && kept.back().rfind(time + " ", 0) == 0) kept.pop_back();
        kept.push_back(line);
    }
    std::string text;
    for (const std::string& l : kept) text += l + "\n";
    return text;
}

// The playthrough's touches are the committed player script (from the title
// screen through card 4), and the script replays in the headless player with
// the committed output: every scene change, sound, host call and shown or
// hidden member of the room, on to the bathroom.
TEST_F(Laundry, TheCommittedPlayerScriptIsThePlaythroughAndPrintsItsExpectedOutput) {
    std::ostringstream recorded;
    script::ScriptRecorder recorder(recorded);
    // The recorder is attached after set-up has opened the laundry, so it takes down the
    // playthrough alone. The way there from the title screen is written by hand below.
    runner.setRecorder(&recorder);
    wash();
    runner.advance(0.5);
    tapNode(room->nextButton);
    runner.advance(0.5);
    hangTheClips();
    hangTheClothes();
    runner.advance(0.5);
    tapNode(room->nextButton);
    // The recorder is a local of this test while the runner belongs to the fixture and outlives
    // it, so it has to be detached before the test ends.
    runner.setRecorder(nullptr);

    std::string script =
        "# The laundry from the title screen: card 4, washing, drying, the loading screen.\n"
        "# Its output, without the carry log: laundry-playthrough.expected.\n"
        "tap 220 201\nwait 0.5\n";
    for (int i = 0; i < 3; ++i) script += "tap 867.8 277.83\nwait 1.1\n";
    // The recorded touches go in the middle. The last wait gives the loading screen time to reach
    // the bathroom, whose scene line laundryPart() needs as its end mark.
    script += "tap 480 263\nwait 1.2\n" + recorded.str() + "wait 13\n";

    // GLINTWICK_WRITE_SCRIPTS=DIR writes the script and its output to DIR
    // (point it at tests/scripts to renew the committed ones).
    const std::string committed = std::string(GLINTWICK_SOURCE_DIR) + "/tests/scripts/";
    const char* writeTo = std::getenv("GLINTWICK_WRITE_SCRIPTS");
    // Writing comes before the comparison. When DIR is the committed folder, the new text is what
    // gets read back just below, so a renewing run compares the files with what it has just
    // written.
    if (writeTo)
        std::ofstream(std::string(writeTo) + "/laundry-playthrough.txt", std::ios::binary)
            << script;
    EXPECT_EQ(readText(committed + "laundry-playthrough.txt"), script)
        << "the committed script is no longer the playthrough";

    std::ostringstream out, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    // The player is fed the committed file and not the text built above, so the output that is
    // checked belongs to the script as it is stored.
    std::istringstream in(readText(committed + "laundry-playthrough.txt"));
    // A result other than 0 ends the test here with the player's own error text, since output from
    // a broken-off run is not worth comparing.
    ASSERT_EQ(player.run(in, err), 0) << err.str();
    const std::string printed = laundryPart(out.str());
    if (writeTo)
        std::ofstream(std::string(writeTo) + "/laundry-playthrough.expected", std::ios::binary)
            << printed;
    EXPECT_EQ(printed, readText(committed + "laundry-playthrough.expected"));
    // These lines are looked for separately because a renewing run compares the output with
    // itself. They make sure that even then the laundry was played through the wash, the last hung
    // cloth and the loading screen to the bathroom.
    for (const char* line :
         {" scene LaundryScene\n", " sound sounds/wahmachine.mp3\n", " show nextButton\n",
          " show hungClothes[6]\n", " scene LoadingScene\n", " scene BathroomScene\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line;
}

}  // namespace
