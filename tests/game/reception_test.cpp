// The reception on the headless backend with the committed pictures: its
// set-up, the pictures' fit for play, its edge cases and a playthrough by
// touches alone.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <vector>

#include "CleaningTestSupport.h"
#include "GameFixture.h"
#include "app/HeadlessPlayer.h"
#include "engine/core/Format.h"
#include "platform/script/ScriptRecorder.h"
#include "scenes/cleaning/ReceptionScene.h"
#include "scenes/cleaning/Tools.h"

using engine::Rect;
using engine::Ref;
using engine::Sprite;
using engine::SpriteList;
using engine::Vec2;

namespace {

// A running reception is driven by simulated touches, and its public members, sound counts and log
// lines are checked after each step. The helpers follow the game's own order, because each task
// opens the next: tidy(), scrubAllDirt(), rubAll() for the spots, rubAll() for the paint, then
// scrubWebs(). Each of them also waits for what follows to settle, so a test can stop at any task
// and look at the room there. Tests of single rules move sprites directly or press, move and lift
// by hand, while the last two run the room through the script player and read its printed text.
constexpr const char* kPick = "sounds/tools_picked.mp3";
constexpr const char* kSparkle = "sounds/sparkle.wav";

using cleaningtest::centre;
using cleaningtest::fingerForTip;
using cleaningtest::snapshot;

struct Reception : GameFixture {
    // Borrowed from the running scene, not owned. Once the next button has led to the bedroom it
    // must not be read, so the tests that go that far check only sceneClass(), sounds or printed
    // text afterwards.
    ReceptionScene* room = nullptr;

    void SetUp() override {
        // The base set-up comes first because the scene is started on the fixture's runner. A
        // failed assertion in SetUp makes GoogleTest skip the test body, so the tests can use
        // `room` without checking it.
        GameFixture::SetUp();
        runner.run(ReceptionScene::createScene());
        room = layer<ReceptionScene>();
        ASSERT_NE(room, nullptr);
    }

    // The count runs from the start of the test and is never reset, so a test that wants the
    // effect of one step takes the count before it and compares.
    std::size_t sounds(const char* path) { return runner.audio().countEffect(path); }
    engine::ParticleSystem* sparkles() const { return cleaningtest::findSparkles(room); }
    void drag(Vec2 from, Vec2 to, int steps = 6) { runner.drag(from.x, from.y, to.x, to.y, steps); }

    // A point of `s`'s box that lies in no box of the other stray objects,
    // so a touch there picks `s` alone.
    Vec2 clearPointOf(const Sprite* s) const {
        // The room's lists are read at each call, so an object already delivered no longer blocks
        // a point.
        return cleaningtest::clearPointOf(s, [this, s](Vec2 p) {
            return cleaningtest::inAnotherBox(s, {&room->strayItems, &room->strayPieces}, p);
        });
    }
    cleaning::Tool dirtTool() {
        return {room->dirtBrush, room->dirtPopup, room->dirtReady, room->dirtBrushTip};
    }
    cleaning::Tool webTool() {
        return {room->webBrush, room->webPopup, room->webReady, room->webBrushTip};
    }

    // Carries one stray object from a point of its own to its home place.
    void deliver(Sprite* object, Vec2 home) { drag(clearPointOf(object), home); }

    // Task 1: every stray item and piece carried home; the dirt brush slides in.
    void tidy() {
        // Deliveries take objects out of the room's list while this loop runs, so it walks a
        // snapshot. The tag, counted from 1, finds the home: the item with tag 3 goes to
        // kItemHome[2].
        for (const Ref<Sprite>& item : snapshot(room->strayItems))
            deliver(item, ReceptionScene::kItemHome[item->getTag() - 1]);
        for (const Ref<Sprite>& piece : snapshot(room->strayPieces))
            deliver(piece, ReceptionScene::kPieceHome[piece->getTag() - 1]);
        // In a helper a failed ASSERT ends only the helper; the calling test carries on with its
        // next line.
        ASSERT_TRUE(room->strayItems.empty());
        ASSERT_TRUE(room->strayPieces.empty());
        // Longer than the brush's slide, which is over 1.05 seconds after the last lift.
        runner.advance(1.1);
    }

    // Picks the dirt brush and drags it until its tip is on `patch`; the scrub
    // (perhaps of a patch met on the way) runs to its end.
    void scrubOnce(const Sprite* patch) {
        // The number of patches is compared, not the patch itself, because the tip may meet
        // another patch on its way and scrub that one instead.
        const std::size_t before = room->dirtMarks.size();
        // The brush is gripped afresh each time, since starting a scrub sets it down. The drag
        // ends where the finger has to be for the tip, not the brush's own position, to lie on the
        // patch.
        drag(centre(room->dirtBrush->getBoundingBox()),
             fingerForTip(dirtTool(), patch->getPosition()), 4);
        runner.advance(1.1);
        ASSERT_EQ(room->dirtMarks.size(), before - 1);
    }
    // Task 2, then the spot brush slides in.
    void scrubAllDirt() {
        // The list shrinks with each scrub, so its first patch is looked up again each turn. One
        // turn removes one patch, whichever it is, so seven turns are enough for the seven
        // patches, and the limit ends the loop if a scrub removes nothing.
        for (int n = 0; n < 7 && !room->dirtMarks.empty(); ++n) scrubOnce(room->dirtMarks[0]);
        ASSERT_TRUE(room->dirtMarks.empty());
        runner.advance(1.1);
    }

    // Picks a rub-out brush, rubs it to and fro over each mark for 56 moves and
    // lets go there.
    void rubAll(Sprite* brush, const SpriteList& marks) {
        // `marks` is the room's own list by reference, so the check below sees what the rubbing
        // has removed.
        cleaningtest::rubEach(runner, brush, marks);
        ASSERT_TRUE(marks.empty());
        // Gives the used brush time to leave and the next one time to arrive, so that the next
        // helper can grip it at its resting place.
        runner.advance(1.1);
    }

    // Task 5: the web brush's tip onto each cobweb in turn.
    void scrubWebs() {
        // 2.1 seconds is the wait for one cobweb's scrub, the same as in the test that takes the
        // cobwebs one at a time.
        cleaningtest::scrubBothWebs(runner, webTool(), room->web1, room->web2, 2.1);
    }
};

// --- set-up ---------------------------------------------------------------------------

TEST_F(Reception, SetUpLaysOutTheRoomWithEveryPicture) {
    EXPECT_EQ(runner.host().count("showAddBanner"), 1u);
    EXPECT_FALSE(runner.log().contains("engine: picture")) << "every reception picture exists";
    EXPECT_TRUE(room->itemsStage);
    EXPECT_TRUE(room->piecesStage);
    EXPECT_FALSE(room->dirtReady || room->spotReady || room->paintReady || room->webReady);
    EXPECT_FALSE(room->carryingItem || room->carryingPiece);

    // The room's layout, as the room's plan gives it.
    const std::vector<Vec2> itemFloor = {{849, 44}, {551, 110}, {816, 159}, {454, 100}, {551, 169},
                                         {577, 36}, {690, 126}, {912, 51},  {777, 289}, {865, 291}};
    const std::vector<Vec2> itemHome = {{585, 500}, {546, 408}, {529, 338}, {582, 357}, {613, 416},
                                        {619, 309}, {514, 295}, {567, 290}, {235, 362}, {75, 355}};
    const std::vector<Vec2> pieceFloor = {{112, 27},  {187, 26}, {420, 32}, {508, 117}, {594, 78},
                                          {615, 163}, {722, 93}, {654, 29}, {777, 47},  {867, 81}};
    const std::vector<Vec2> pieceHome = {{65, 512},  {156, 479}, {102, 478}, {48, 445}, {100, 445},
                                         {154, 444}, {140, 415}, {67, 414},  {66, 387}, {121, 386}};
    // The first eight hands share one spot before the shelves; only items 9 and 10 have a hand
    // place of their own. That makes ten entries, one for each item.
    std::vector<Vec2> itemHand(8, Vec2(586, 361));
    itemHand.insert(itemHand.end(), {{225, 357}, {68, 353}});

    struct Group {
        // A reference to the room's list, which is why the table has to be built while the room is
        // alive.
        const SpriteList& list;
        int z;
        bool shown;
        bool tagged;          // tags 1..N in list order
        const char* picture;  // with %d: the index from 1
        std::vector<Vec2> at;
    };
    // A picture name with %d gives each sprite its own file, one without gives the whole group the
    // same file: all ten stray pieces show 11.png and all ten of their places 12.png.
    const Group groups[] = {
        {room->strayItems, 0, true, true, "reception scene/items 2/%d.png", itemFloor},
        {room->itemPlaces, 1, false, true, "reception scene/items/%d.png", itemHome},
        {room->strayPieces, 0, true, true, "reception scene/items 2/11.png", pieceFloor},
        {room->piecePlaces, 0, false, true, "reception scene/items/12.png", pieceHome},
        {room->itemHands, 2, false, true, "laundry scene/hand.png", itemHand},
        {room->pieceHands, 2, false, true, "laundry scene/hand.png", pieceHome},
        {room->paintMarks,
         0,
         true,
         false,
         "reception scene/paint/%d.png",
         {{667, 541}, {508, 442}, {703, 332}}},
        {room->dirtMarks,
         0,
         true,
         false,
         "reception scene/dirt/dirt.png",
         {{70, 217}, {311, 187}, {148, 72}, {590, 156}, {477, 44}, {775, 45}, {854, 149}}},
        {room->spotMarks,
         0,
         true,
         false,
         "reception scene/spots/%d.png",
         {{37, 325}, {32, 114}, {294, 109}}},
    };
    for (const Group& g : groups) {
        // Both lists are indexed together below, so a difference in length has to end the test
        // before the loop reads past the shorter one.
        ASSERT_EQ(g.list.size(), g.at.size());
        for (std::size_t i = 0; i < g.at.size(); ++i) {
            const Sprite* s = g.list[i];
            SCOPED_TRACE(s->getName());
            if (g.tagged) {
                EXPECT_EQ(s->getTag(), static_cast<int>(i) + 1);
            }
            EXPECT_EQ(s->getLocalZOrder(), g.z);
            EXPECT_EQ(s->isVisible(), g.shown);
            EXPECT_EQ(s->getPosition(), g.at[i]);
            // Files are numbered from 1 and the list from 0: the third item place, i = 2, must
            // show "reception scene/items/3.png".
            EXPECT_EQ(s->pictureName(), engine::formatIndexed(g.picture, static_cast<int>(i) + 1));
        }
    }
    EXPECT_EQ(room->itemHands[0]->getAnchorPoint(), Vec2(0, 0));
    EXPECT_NEAR(room->itemHands[0]->getScale(), 0.7f, 0.01f)
        << "a frame into its pulse down from 0.7";

    // The tools wait off the canvas on the left, the tips hidden on them.
    for (const Sprite* tool :
         {room->dirtBrush, room->spotBrush, room->paintBrush, room->webBrush}) {
        // The right edge of the box is tested, so no part of the tool may show on the canvas.
        EXPECT_LT(tool->getBoundingBox().maxX(), 0) << tool->getName();
        EXPECT_EQ(tool->getTag(), engine::Node::kInvalidTag) << "not picked yet";
    }
    EXPECT_EQ(room->dirtBrush->getAnchorPoint(), Vec2(0.55f, 1));
    EXPECT_EQ(room->dirtBrushTip->getParent(), room->dirtBrush);
    EXPECT_EQ(room->dirtBrushTip->getPosition(), Vec2(35, 17));
    EXPECT_FLOAT_EQ(room->dirtBrushTip->getScaleX(), 2);
    EXPECT_EQ(room->webBrushTip->getParent(), room->webBrush);
    EXPECT_FALSE(room->dirtBrushTip->isVisible() || room->webBrushTip->isVisible());
    EXPECT_FLOAT_EQ(room->spotBrush->getScale(), 2);
    EXPECT_FLOAT_EQ(room->paintBrush->getScale(), 1.5f);

    for (const Sprite* s :
         {room->nextButton, room->dirtPopup, room->paintPopup, room->webPopup, room->fungusPopup}) {
        SCOPED_TRACE(s->getName());
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(s->getLocalZOrder(), 22);
        EXPECT_FLOAT_EQ(s->getBoundingBox().maxX(), 960) << "against the right edge";
    }
    EXPECT_EQ(room->nextButton->getPositionY(), 540);
    EXPECT_EQ(room->dirtPopup->getPositionY(), 530);

    ASSERT_NE(sparkles(), nullptr);
    // The middle of the 960 by 640 canvas.
    EXPECT_EQ(sparkles()->getPosition(), Vec2(480, 320));
    EXPECT_EQ(sparkles()->getLocalZOrder(), 20);
    EXPECT_FALSE(sparkles()->isActive());
}

// --- the pictures fit the rules ------------------------------------------------------------

TEST_F(Reception, TheDirtBrushReachesEveryPatchAndScrubsItWhereItHangs) {
    const cleaning::Tool brush = dirtTool();
    for (const Sprite* patch : room->dirtMarks) {
        SCOPED_TRACE(patch->getName());
        const Vec2 finger = fingerForTip(brush, patch->getPosition());
        EXPECT_TRUE(finger.x >= 0 && finger.x <= 960 && finger.y >= 0 && finger.y <= 640)
            << "the finger can take the tip there";
        // At the scrub the brush hangs 270 above the patch: the tip (and so
        // the bristles) lie on this patch and on no other.
        room->dirtBrush->setPosition(patch->getPosition() + Vec2{0, cleaning::kScrubLift});
        // Read only after the brush has been moved, because the tip's place follows from the
        // brush's position.
        const Vec2 tip = cleaning::tipPoint(brush);
        // One comparison covers both demands: the box of this patch must hold the tip, and the box
        // of every other patch must not.
        for (const Sprite* other : room->dirtMarks)
            EXPECT_EQ(other->getBoundingBox().containsPoint(tip), other == patch)
                << other->getName();
        // The brush's anchor is on its top edge, so it hangs down from the point 270 above the
        // patch: for the patch at (70, 217) its top is at y = 487. Its lower edge must come below
        // the patch's upper edge, or the two pictures would be apart while it scrubs.
        EXPECT_LT(room->dirtBrush->getBoundingBox().minY(), patch->getBoundingBox().maxY());
    }
}

TEST_F(Reception, TheWebBrushSweepsInsideEachCobwebAndTheHandsPointAtTheHomes) {
    struct Web {
        const Sprite* web;
        Vec2 a, b;
    };
    for (const Web& w : {Web{room->web1, ReceptionScene::kWeb1A, ReceptionScene::kWeb1B},
                         Web{room->web2, ReceptionScene::kWeb2A, ReceptionScene::kWeb2B}}) {
        // The two points are the ends of the sweep. With the tip inside the cobweb's box at both
        // ends, the straight line between them is inside as well.
        for (const Vec2 at : {w.a, w.b}) {
            room->webBrush->setPosition(at);
            EXPECT_TRUE(w.web->getBoundingBox().containsPoint(cleaning::tipPoint(webTool())))
                << w.web->getName() << " at " << at.x << "," << at.y;
        }
    }
    // The hand's fingertip, about (17, 18) up and right of where it stands,
    // lies on or right next to the home place it points at.
    auto pointsAt = [](const Sprite* hand, const Rect& target) {
        const Vec2 tip = hand->getPosition() + Vec2{17, 18};
        // The target grown by 25 on each side, hence 50 in width and height. A target from x = 100
        // to 140 accepts a fingertip from 75 to 165.
        const Rect near{target.minX() - 25, target.minY() - 25, target.size.width + 50,
                        target.size.height + 50};
        return near.containsPoint(tip);
    };
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_TRUE(pointsAt(room->pieceHands[i], room->piecePlaces[i]->getBoundingBox()));
    // The first eight hands stand at the same spot and cannot point at eight separate places, so
    // they are held against the smallest box around all eight.
    Rect shelf = room->itemPlaces[0]->getBoundingBox();
    for (std::size_t i = 1; i < 8; ++i) {
        const Rect b = room->itemPlaces[i]->getBoundingBox();
        // The new lower left corner is worked out first, because the width and height on the next
        // lines are measured from it to the larger right and upper edges.
        const float x0 = std::min(shelf.minX(), b.minX()), y0 = std::min(shelf.minY(), b.minY());
        shelf = {x0, y0, std::max(shelf.maxX(), b.maxX()) - x0,
                 std::max(shelf.maxY(), b.maxY()) - y0};
    }
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(pointsAt(room->itemHands[i], shelf)) << "the shelves";
    for (std::size_t i = 8; i < 10; ++i)
        EXPECT_TRUE(pointsAt(room->itemHands[i], room->itemPlaces[i]->getBoundingBox()));
}

TEST_F(Reception, EachStrayObjectCanBeTouchedAloneAndFitsItsHome) {
    for (const SpriteList* list : {&room->strayItems, &room->strayPieces}) {
        // Places and stray objects are matched by index, which works here because nothing has been
        // delivered yet.
        const SpriteList& homes = list == &room->strayItems ? room->itemPlaces : room->piecePlaces;
        for (std::size_t i = 0; i < list->size(); ++i) {
            Sprite* s = (*list)[i];
            SCOPED_TRACE(s->getName());
            clearPointOf(s);
            const Vec2 floor = s->getPosition();
            s->setPosition(homes[i]->getPosition());
            EXPECT_TRUE(s->getBoundingBox().intersectsRect(homes[i]->getBoundingBox()));
            // Put back before the next object's turn, since the search for a clear point looks at
            // where all the other objects lie.
            s->setPosition(floor);
        }
    }
}

// --- the edge cases --------------------------------------------------------------------

TEST_F(Reception, OverlappingStrayItemsGiveTheFirstOnly) {
    Sprite* first = room->strayItems[0];
    room->strayItems[1]->setPosition(first->getPosition());
    runner.down(first->getPositionX(), first->getPositionY());
    // One sound and one hand show that the search through the items stops at the first hit. The
    // pieces behave differently, as the next test shows.
    EXPECT_EQ(sounds(kPick), 1u);
    EXPECT_EQ(room->heldItem, first);
    EXPECT_EQ(room->heldItemHand, room->itemHands[0]);
    EXPECT_TRUE(room->itemHands[0]->isVisible());
    EXPECT_FALSE(room->itemHands[1]->isVisible());
    // The item goes back to the floor with the lift, and no finger stays down at the end of the
    // test.
    runner.up(first->getPositionX(), first->getPositionY());
}

// Every piece under the finger is picked in turn, with its sound and its hand, and each takes the
// place of the one before as the held piece, so the last in the list wins. The lift therefore has
// to hide all the hands, not just the held piece's.
TEST_F(Reception, OverlappingStrayPiecesGiveTheLastWithASoundAndAHandForEach) {
    // Taken as a value before anything moves, so it can serve below as the place where the first
    // piece must still lie.
    const Vec2 at = room->strayPieces[0]->getPosition();
    room->strayPieces[1]->setPosition(at);
    room->strayPieces[2]->setPosition(at);
    runner.down(at.x, at.y);
    EXPECT_EQ(sounds(kPick), 3u);
    EXPECT_EQ(room->heldPiece, room->strayPieces[2]);
    EXPECT_EQ(room->heldPieceHand, room->pieceHands[2]);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(room->pieceHands[i]->isVisible()) << i;
    // Well away from the piece's home at (102, 478), so that it is carried and not delivered.
    runner.move(400, 300);
    EXPECT_EQ(room->strayPieces[2]->getPosition(), Vec2(400, 300));
    EXPECT_EQ(room->strayPieces[0]->getPosition(), at) << "only the last one is carried";
    runner.up(400, 300);
    for (const Sprite* hand : room->pieceHands) EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(room->strayPieces[2]->getPosition(), ReceptionScene::kPieceFloor[2])
        << "back on its floor place";
    EXPECT_FALSE(room->carryingPiece);
    runner.drag(100, 300, 400, 300, 4);
    EXPECT_EQ(room->strayPieces[2]->getPosition(), ReceptionScene::kPieceFloor[2])
        << "let go, it no longer follows";
}

// The item has tag 3. Over place 1 at (585, 500) nothing happens; over its own place at (529, 338)
// it is delivered by the move itself, with the finger still down.
TEST_F(Reception, AnItemOverAnotherTagsPlaceStaysCarriedAndOverItsOwnIsDeliveredAtOnce) {
    const Ref<Sprite> item = room->strayItems[2];  // held to look at it once it has gone
    runner.down(clearPointOf(item).x, clearPointOf(item).y);
    runner.move(ReceptionScene::kItemHome[0].x, ReceptionScene::kItemHome[0].y);
    EXPECT_FALSE(room->itemPlaces[0]->isVisible());
    EXPECT_EQ(room->heldItem, item);
    runner.move(ReceptionScene::kItemHome[2].x, ReceptionScene::kItemHome[2].y);
    EXPECT_TRUE(room->itemPlaces[2]->isVisible()) << "delivered during the drag";
    EXPECT_EQ(sounds(kSparkle), 1u);
    EXPECT_EQ(item->getParent(), nullptr);
    EXPECT_EQ(room->heldItem, nullptr);
    // The list of hands shrinks with each delivery, so its index matches the tag minus 1 only
    // until the first one.
    EXPECT_EQ(room->itemHands.size(), 9u);
    runner.up(ReceptionScene::kItemHome[2].x, ReceptionScene::kItemHome[2].y);
}

// Two moments are kept apart: the last move empties the list, but the room looks for empty lists
// only when the finger lifts, and only then closes the tidy task and calls the brush.
TEST_F(Reception, TheLastDeliveryOpensTheDirtTaskOnlyWhenTheFingerLifts) {
    for (const Ref<Sprite>& piece : snapshot(room->strayPieces))
        deliver(piece, ReceptionScene::kPieceHome[piece->getTag() - 1]);
    auto items = snapshot(room->strayItems);
    // Stops one short of the end, leaving the last item for the touches written out below. The
    // snapshot keeps that item alive after the room has dropped it.
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
        deliver(items[i], ReceptionScene::kItemHome[items[i]->getTag() - 1]);
    Sprite* last = items.back();
    const Vec2 from = clearPointOf(last);
    const Vec2 home = ReceptionScene::kItemHome[last->getTag() - 1];
    runner.down(from.x, from.y);
    runner.move(home.x, home.y);
    ASSERT_TRUE(room->strayItems.empty());
    EXPECT_FALSE(room->dirtReady);
    EXPECT_TRUE(room->itemsStage);
    // Taken after the last item's own sparkle, so the one more expected below belongs to the
    // finished task.
    const std::size_t bursts = sounds(kSparkle);
    // Time passes with the finger still down, to show that waiting alone does not open the dirt
    // task.
    runner.advance(0.5);
    EXPECT_LT(room->dirtBrush->getPositionX(), 0) << "still waiting off the canvas";

    runner.up(home.x, home.y);
    EXPECT_EQ(runner.log().count("items Arr size = 0"), 1u);
    EXPECT_FALSE(room->itemsStage);
    EXPECT_TRUE(room->dirtReady);
    EXPECT_EQ(sounds(kSparkle), bursts + 1);
    const engine::ParticleSystem* effect = sparkles();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isActive());
    runner.advance(1.05);
    EXPECT_EQ(room->dirtBrush->getPosition(), ReceptionScene::kDirtBrushIn);
    // Another lift with both lists still empty; the task must not be closed and logged a second
    // time.
    runner.tap(480, 600);
    EXPECT_EQ(runner.log().count("items Arr size = 0"), 1u) << "the tidy task closes once";
}

TEST_F(Reception, AScrubJumpsTheBrushAboveThePatchTurnsItAndTakesThePatch) {
    tidy();
    Sprite* patch = room->dirtMarks[3];
    const Vec2 grip = centre(room->dirtBrush->getBoundingBox());
    runner.down(grip.x, grip.y);
    EXPECT_TRUE(room->dirtPopup->isVisible());
    EXPECT_EQ(room->dirtBrush->getLocalZOrder(), 21) << "raised under the next button";
    const Vec2 finger = fingerForTip(dirtTool(), patch->getPosition());
    // A single move puts the tip straight on the patch at (590, 156), so no other patch is met on
    // the way. The brush then jumps from the finger to (590, 426).
    runner.move(finger.x, finger.y);
    EXPECT_EQ(room->scrubbedDirt, patch);
    EXPECT_EQ(room->dirtBrush->getPosition(), patch->getPosition() + Vec2(0, 270));
    EXPECT_FALSE(room->dirtPopup->isVisible());
    EXPECT_FALSE(room->dirtReady);
    // Set down as soon as the scrub starts, so the moves that follow, with the same finger still
    // pressed, cannot pull the brush off the patch.
    EXPECT_EQ(room->dirtBrush->getTag(), cleaning::kAtRest);
    runner.move(100, 600);
    EXPECT_EQ(room->dirtBrush->getPosition(), patch->getPosition() + Vec2(0, 270))
        << "set down while it scrubs";
    runner.up(100, 600);
    const std::size_t bursts = sounds(kSparkle);
    runner.advance(0.5);
    EXPECT_FLOAT_EQ(room->dirtBrush->getRotation(), 10);
    // The first half second turns the brush to 10 degrees and the second half to -10. After 0.9
    // seconds a steady turn stands at 10 - 20 * 0.8 = -6, which is why the next check asks for
    // less than -5.
    runner.advance(0.4);
    EXPECT_LT(room->dirtBrush->getRotation(), -5) << "on its way to -10";
    EXPECT_EQ(sounds(kSparkle), bursts);
    // The patch stays in the list until the scrub ends, so the number of patches changes only
    // together with the sparkle.
    EXPECT_TRUE(room->dirtMarks.contains(patch));
    runner.advance(0.1);
    EXPECT_FLOAT_EQ(room->dirtBrush->getRotation(), 0) << "set straight by the callback";
    EXPECT_EQ(sounds(kSparkle), bursts + 1);
    EXPECT_EQ(room->dirtMarks.size(), 6u);
    // Only the pointer is compared here. The room has let go of the patch, so it must not be read
    // through any more.
    EXPECT_FALSE(room->dirtMarks.contains(patch));
    EXPECT_EQ(room->scrubbedDirt, nullptr);
    EXPECT_TRUE(room->dirtReady);
    EXPECT_FALSE(room->spotReady);
}

TEST_F(Reception, TheDirtBrushStaysHeldButTheRubBrushesAreLaidDown) {
    tidy();
    const Vec2 grip = centre(room->dirtBrush->getBoundingBox());
    runner.drag(grip.x, grip.y, 600, 620, 1);  // the tip meets no dirt up there
    EXPECT_EQ(room->dirtBrush->getTag(), cleaning::kHeld);
    // The press is not on the brush. A held brush goes to the finger itself without keeping an
    // offset, so it ends exactly at (700, 630).
    runner.drag(850, 600, 700, 630, 3);  // a drag from anywhere takes it along
    EXPECT_EQ(room->dirtBrush->getPosition(), Vec2(700, 630));

    scrubAllDirt();
    EXPECT_TRUE(room->spotReady);
    EXPECT_EQ(room->spotBrush->getPosition(), ReceptionScene::kRubBrushIn);
    const Vec2 spotAt = room->spotBrush->getPosition();
    runner.drag(spotAt.x, spotAt.y, 480, 420, 3);
    EXPECT_EQ(room->spotBrush->getTag(), cleaning::kAtRest) << "put down where released";
    // The same kind of drag from elsewhere now leaves the brush alone, since the lift has put it
    // at rest at (480, 420).
    runner.drag(700, 300, 600, 300, 3);
    EXPECT_EQ(room->spotBrush->getPosition(), Vec2(480, 420));
    EXPECT_TRUE(room->fungusPopup->isVisible()) << "no spot touched yet";
}

TEST_F(Reception, TheWebTaskEndsOnlyWithBothCobwebsAndTheNextButtonLeadsToTheBedroom) {
    tidy();
    scrubAllDirt();
    rubAll(room->spotBrush, room->spotMarks);
    EXPECT_EQ(runner.log().count("spots Arr size = 0"), 1u);
    rubAll(room->paintBrush, room->paintMarks);
    EXPECT_EQ(runner.log().count("paint Arr size = 0"), 1u);
    ASSERT_TRUE(room->webReady);

    // Tapped while still hidden. The same tap at the end of the test, with the button showing,
    // must count as the first click.
    tapNode(room->nextButton);
    EXPECT_EQ(sounds("sounds/btnclick.wav"), 0u) << "a hidden next button does nothing";

    const Vec2 grip = centre(room->webBrush->getBoundingBox());
    drag(grip, fingerForTip(webTool(), room->web1->getPosition()), 3);
    EXPECT_EQ(room->web1->getTag(), cleaning::kScrubbedWeb);
    runner.advance(2.1);
    EXPECT_FALSE(room->web1->isVisible());
    EXPECT_TRUE(room->web2->isVisible());
    EXPECT_FALSE(room->nextButton->isVisible());
    EXPECT_TRUE(room->webReady);

    // The first cobweb is hidden but keeps its position, so the tip can be brought back over it to
    // show that it is passed by.
    const Vec2 grip2 = centre(room->webBrush->getBoundingBox());
    drag(grip2, fingerForTip(webTool(), room->web1->getPosition()), 3);
    EXPECT_EQ(room->webBrush->getTag(), cleaning::kHeld) << "a hidden cobweb is not scrubbed again";
    // The brush is still held from the drag before, so this one can start on an empty spot without
    // gripping it.
    drag({300, 300}, fingerForTip(webTool(), room->web2->getPosition()), 3);
    runner.advance(2.1);
    EXPECT_FALSE(room->web2->isVisible());
    EXPECT_TRUE(room->nextButton->isVisible());
    EXPECT_FALSE(room->webReady);

    tapNode(room->nextButton);
    EXPECT_EQ(sounds("sounds/btnclick.wav"), 1u);
    // The new scene takes over with the next frame, not within the tap.
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "BedroomScene");
}

// --- the whole room --------------------------------------------------------------------

TEST_F(Reception, APlaythroughByTouchesAloneEndsInTheBedroom) {
    tidy();
    EXPECT_EQ(runner.host().count("showAddBanner"), 1u);
    for (const SpriteList* homes : {&room->itemPlaces, &room->piecePlaces})
        for (const Sprite* h : *homes) EXPECT_TRUE(h->isVisible()) << h->getName();
    EXPECT_TRUE(room->itemHands.empty());
    EXPECT_TRUE(room->pieceHands.empty());

    scrubAllDirt();
    EXPECT_GE(room->dirtBrush->getBoundingBox().minX(), 960) << "the dirt brush has left";
    rubAll(room->spotBrush, room->spotMarks);
    rubAll(room->paintBrush, room->paintMarks);
    EXPECT_GE(room->spotBrush->getBoundingBox().minX(), 960);
    EXPECT_GE(room->paintBrush->getBoundingBox().minX(), 960);
    scrubWebs();
    EXPECT_TRUE(room->nextButton->isVisible());
    // scrubWebs() waits only for the scrubs, so the web brush needs this time to slide off the
    // right edge.
    runner.advance(1.1);
    EXPECT_GE(room->webBrush->getBoundingBox().minX(), 960);

    // 20 deliveries, the tidy task, 7 patches, spots, paint and 2 cobwebs.
    EXPECT_EQ(sounds(kSparkle), 20u + 1 + 7 + 1 + 1 + 2);
    for (const char* line : {"items Arr size = 0", "spots Arr size = 0", "paint Arr size = 0"})
        EXPECT_EQ(runner.log().count(line), 1u) << line;
    EXPECT_FALSE(runner.log().contains("engine: picture"));

    tapNode(room->nextButton);
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "BedroomScene");
}

TEST(ReceptionPlayer, TheHeadlessPlayerShowsTheRoomsMembersComingAndGoing) {
    // A static that outlives each test, so it is set here instead of being left as an earlier test
    // had it.
    LoadingScene::sceneNum = 1;
    std::ostringstream out, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    // Into the reception from the room selection, then a stray item picked and let go.
    std::istringstream script(
        "tap 220 201\nwait 0.5\ntap 867.8 277.83\nwait 1.2\ntap 480 263\nwait 1.5\n"
        "down 849 44\nwait 0.2\nup 849 44\nwait 0.2\n");
    ASSERT_EQ(player.run(script, err), 0) << err.str();
    const std::string lines = out.str();
    // The press at (849, 44) is on the first stray item. The player numbers list members from 1,
    // so its itemHands[1] is the hand that the code reaches as itemHands[0].
    const auto shown = lines.find("show itemHands[1]");
    ASSERT_NE(shown, std::string::npos) << lines;
    // Searched from the "show" line onwards, so that only a hide after the pick counts.
    EXPECT_NE(lines.find("hide itemHands[1]", shown), std::string::npos);
    EXPECT_NE(lines.find("sound sounds/tools_picked.mp3"), std::string::npos);
}

// The playthrough's touches, recorded as a player script, replay in the
// headless player from the title screen: the same room ends the same way.
TEST_F(Reception, TheRecordedPlaythroughReplaysInTheHeadlessPlayer) {
    std::ostringstream recorded;
    script::ScriptRecorder recorder(recorded);
    // Attached when the room is already running, so the recording holds only touches and waits
    // inside the reception. The way there is put in front of it below.
    runner.setRecorder(&recorder);
    tidy();
    scrubAllDirt();
    rubAll(room->spotBrush, room->spotMarks);
    rubAll(room->paintBrush, room->paintMarks);
    scrubWebs();
    runner.advance(1.1);
    tapNode(room->nextButton);
    // The runner belongs to the fixture and outlives this local recorder, so it is detached before
    // the test ends.
    runner.setRecorder(nullptr);

    // Into the reception by its card, then wait for the wipe to end.
    const std::string route =
        "tap 220 201\nwait 0.5\ntap 867.8 277.83\nwait 1.1\ntap 480 263\nwait 1.2\n";
    const std::string script = route + recorded.str();
    // Written before the committed copy is read, so a run with the variable set to tests/scripts
    // renews the file and then compares against the new text.
    if (const char* dir = std::getenv("GLINTWICK_WRITE_SCRIPTS"))
        std::ofstream(std::string(dir) + "/reception-playthrough.txt") << script;
    // The committed copy is what the whole tour plays in the reception.
    std::ifstream committed(std::string(GLINTWICK_SOURCE_DIR) +
                            "/tests/scripts/reception-playthrough.txt");
    std::ostringstream committedText;
    committedText << committed.rdbuf();
    // The whole text must match, so a changed touch or wait in any helper used above calls for a
    // renewed copy. If the file cannot be opened its text is empty and the check fails too.
    EXPECT_EQ(committedText.str(), script)
        << "renew it with GLINTWICK_WRITE_SCRIPTS=$PWD/tests/scripts";
    std::ostringstream out, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    std::istringstream in(script);
    ASSERT_EQ(player.run(in, err), 0) << err.str();
    // The script ends with the tap on the next button, so these frames let the change to the
    // bedroom happen and be printed.
    player.runner().frames(2);
    const std::string text = out.str();
    EXPECT_NE(text.find("scene ReceptionScene"), std::string::npos);
    EXPECT_NE(text.find("show nextButton"), std::string::npos);
    // On failure only the end of the output is shown. With 5000 characters it starts at 3000; with
    // 300 the smaller value makes it start at 0, where subtracting 2000 would wrap round.
    EXPECT_NE(text.find("scene BedroomScene"), std::string::npos)
        << text.substr(text.size() - std::min<std::size_t>(text.size(), 2000));
}

}  // namespace
