// The bathroom on the headless backend with the committed pictures: its
// set-up, the pictures' fit for play, the tidy-up stage, the taps, the tool
// tray and its five tools, and a playthrough by touches alone.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CleaningTestSupport.h"
#include "GameFixture.h"
#include "app/HeadlessPlayer.h"
#include "platform/script/ScriptRecorder.h"
#include "scenes/cleaning/BathroomScene.h"
#include "scenes/cleaning/Tools.h"

using engine::Node;
using engine::Rect;
using engine::Ref;
using engine::Sprite;
using engine::SpriteList;
using engine::Vec2;

namespace {

// These paths must match what the room plays letter for letter, since the counts are looked up by
// path. The pick sound doubles as a probe: a touch that picks nothing, or a button that is off,
// leaves its count as it was.
constexpr const char* kPick = "sounds/tools_picked.mp3";
constexpr const char* kSparkle = "sounds/sparkle.wav";
constexpr const char* kLidShut = "sounds/metal_bin_lid_close.mp3";

// The room's fixed places, as the layout gives them.
constexpr Vec2 kItemHome[] = {{79, 460}, {181, 460}, {221, 471}, {83, 316}, {287, 504}};
// Where the pointer hand stands while an item is carried. The index runs with kItemHome, so the
// item with tag 3 has its home at {221, 471} and its hand at {218.21, 467}.
constexpr Vec2 kItemHand[] = {
    {104.97f, 461}, {177.65f, 461}, {218.21f, 467}, {81.31f, 310}, {297.65f, 536}};
// The bin's own position, used as the end of a drag. The hand that points at the bin stands a
// little off it, at (482, 185).
constexpr Vec2 kBin{481, 188};

using cleaningtest::centre;
using cleaningtest::fingerForTip;
using cleaningtest::snapshot;

// The canvas is 960 by 640, and its edges count as inside.
bool onCanvas(Vec2 p) {
    return p.x >= 0 && p.x <= 960 && p.y >= 0 && p.y <= 640;
}

// Builds the room anew for each test and offers helpers in layers: drag carries, deliver and binIt
// use it, tidy clears the room with those, and the use... helpers take a tool through all its
// marks. Tools can be taken only from an open tray, so tidy comes before the first release. An
// ASSERT inside a helper leaves that helper alone; the test itself goes on.
struct Bathroom : GameFixture {
    // Borrowed from the running scene. Once the next button has changed the scene, tests ask
    // sceneClass() instead of reading through this pointer.
    BathroomScene* room = nullptr;
    engine::ParticleSystem* fx = nullptr;  // the room's sparkle effect

    // The base goes first because it readies the runner. The room is checked before sparkles()
    // searches it, and a fatal failure here keeps the test body from running with a null pointer.
    void SetUp() override {
        GameFixture::SetUp();
        runner.run(BathroomScene::createScene());
        room = layer<BathroomScene>();
        ASSERT_NE(room, nullptr);
        fx = sparkles();
        ASSERT_NE(fx, nullptr);
    }

    // The count runs through the whole test and is not reset by a stage. Tests that tidy first
    // therefore keep an earlier count and compare the difference.
    std::size_t sounds(const char* path) { return runner.audio().countEffect(path); }
    engine::ParticleSystem* sparkles() const { return cleaningtest::findSparkles(room); }
    void drag(Vec2 from, Vec2 to, int steps = 6) { runner.drag(from.x, from.y, to.x, to.y, steps); }

    // A point of `s`'s box in no other touch target of the tidy-up stage.
    Vec2 clearPointOf(const Sprite* s) const {
        // The lambda refuses points that lie in another item or piece, or in either tap. A tap
        // under the finger would play the pick sound too and upset the counts. Boxes are read at
        // the time of the call, so the point must be asked for again after things have moved.
        return cleaningtest::clearPointOf(s, [this, s](Vec2 p) {
            return cleaningtest::inAnotherBox(s, {&room->strayItems, &room->wastePieces}, p) ||
                   room->sinkTap->getBoundingBox().containsPoint(p) ||
                   room->tubTap->getBoundingBox().containsPoint(p);
        });
    }

    // Tags count from 1 and homes from 0, so tag 5 goes to kItemHome[4]. The item leaves the room
    // during the drag, so a caller that looks at it afterwards must hold a Ref.
    void deliver(Sprite* item) { drag(clearPointOf(item), kItemHome[item->getTag() - 1]); }
    // Carries a waste piece onto the bin and waits for its fall to end.
    void binIt(Sprite* piece) {
        // Picking is switched off while a piece falls, and the fall takes about a second. With a
        // shorter wait than 1.05 the next piece would not be picked.
        drag(clearPointOf(piece), kBin, 4);
        runner.advance(1.05);
    }
    // The tidy-up stage: the tray comes in with the last piece.
    void tidy() {
        // Both loops walk over copies, because each delivery and each landed piece takes an entry
        // out of the room's own list. The Refs in the copy also keep the sprites alive until the
        // loop is done.
        for (const Ref<Sprite>& item : snapshot(room->strayItems)) deliver(item);
        for (const Ref<Sprite>& piece : snapshot(room->wastePieces)) binIt(piece);
        // The pieces go last, so it is the landing of the last one that brings the tray. The wait
        // after this check lets the tray slide in, so that its buttons stand still at their final
        // places for the next tap.
        ASSERT_FALSE(room->trayPending);
        runner.advance(1.05);
    }

    // Takes a tool from the tray by its button; the tray leaves.
    void release(const Sprite* button) {
        // The button must still be on and the tray open, or the tap does nothing. The 0.6 outlasts
        // the tray's way out, after which the tool can be gripped.
        tapNode(button);
        runner.advance(0.6);
    }

    // Groups the brush with its pop-up, its ready flag and its tip. The helpers need the tip
    // because a mark is reached by the tip and not by the finger: fingerForTip gives the place
    // where the finger must go for that.
    cleaning::Tool dirtTool() {
        return {room->dirtBrush, room->dirtPopup, room->dirtReady, room->dirtBrushTip};
    }
    // The same grouping for the web brush, which has a tip sprite of its own as well.
    cleaning::Tool webTool() {
        return {room->webBrush, room->webPopup, room->webReady, room->webBrushTip};
    }

    // Scrubs whichever spot is first in the list. A finished scrub drops its spot, so another one
    // stands at index 0 in the next round.
    void scrubAll() {
        // Four is the full length of the list. The second condition lets a test call this after it
        // has scrubbed some spots itself.
        for (int n = 0; n < 4 && !room->scrubSpots.empty(); ++n) {
            const std::size_t before = room->scrubSpots.size();
            // The grip is the middle of the box, not the brush's position: the anchor is (0.55,
            // 1), which puts the position on the top edge.
            drag(centre(room->dirtBrush->getBoundingBox()),
                 fingerForTip(dirtTool(), room->scrubSpots[0]->getPosition()), 4);
            // A scrub lasts one second. The spot leaves the list only at its end, and until then
            // the brush cannot be picked again, so both the check and the next round need this
            // wait.
            runner.advance(1.05);
            ASSERT_EQ(room->scrubSpots.size(), before - 1);
        }
        // After the last spot the brush leaves and the tray returns. Waiting for both lets the
        // next tray button be tapped where it comes to rest.
        runner.advance(1.05);
    }
    // Rubs a brush to and fro over each mark for 56 moves and lets go there.
    void rubAll(Sprite* brush, const SpriteList& marks) {
        // The marks are the room's own list, passed by reference, so the check that follows sees
        // what the rubbing took out of it.
        cleaningtest::rubEach(runner, brush, marks);
        ASSERT_TRUE(marks.empty());
        runner.advance(1.05);
    }
    void scrubWebs() {
        // A sweep over one cobweb takes two seconds before the cobweb hides and the brush is ready
        // again; 2.05 covers one such sweep.
        cleaningtest::scrubBothWebs(runner, webTool(), room->web1, room->web2, 2.05);
        runner.advance(1.05);
    }
    // The shower has no tip sprite, so the finger itself is taken to the crack. As with the scrub
    // spots, the first entry is worked on until the list is empty.
    void sprayAll() {
        for (int n = 0; n < 3 && !room->crackMarks.empty(); ++n) {
            const std::size_t before = room->crackMarks.size();
            drag(centre(room->shower->getBoundingBox()), room->crackMarks[0]->getPosition(), 4);
            // The crack is washed away half a second after the spray starts, and the shower is not
            // free for the next crack before that.
            runner.advance(0.55);
            ASSERT_EQ(room->crackMarks.size(), before - 1);
        }
        runner.advance(1.05);
    }

    // Each tool by its tray button, through all of its marks.
    void useDirtBrush() {
        release(room->dirtButton);
        scrubAll();
    }
    void useSpotBrush() {
        release(room->fungusButton);
        rubAll(room->spotBrush, room->dustMarks);
    }
    void usePaintBrush() {
        release(room->paintButton);
        rubAll(room->paintBrush, room->paintMarks);
    }
    void useWebBrush() {
        release(room->webButton);
        scrubWebs();
    }
    void useShower() {
        release(room->cracksButton);
        sprayAll();
    }
};

// --- set-up ---------------------------------------------------------------------------

TEST_F(Bathroom, SetUpHidesTheBannerAndBuildsTheLayout) {
    // SetUp has done nothing but build the room, so these counts belong to its opening alone.
    EXPECT_EQ(runner.host().count("hideAddBanner"), 1u);
    EXPECT_EQ(runner.host().count("showAddBanner"), 0u);
    EXPECT_FALSE(runner.log().contains("engine: picture")) << "every bathroom picture exists";
    EXPECT_FALSE(runner.log().contains("engine: sprite frame"));

    // One expected sprite. The place is in the parent's coordinates, so the lid's (-0.28, 86) is
    // measured in the bin and a button's place in the tray. The shown value is the sprite's own
    // flag, not whether it can be seen on the canvas.
    struct Row {
        const Sprite* s;
        const char* picture;
        Vec2 at;
        int z;
        bool shown;
    };
    // The tray is marked as shown although it waits at x 1021.97, past the right edge at 960.
    // Opening moves it 100 to the left, to 921.97, and leaves its flag alone.
    const Row rows[] = {
        {room->background, "bathroom/bg.png", {480, 320}, 0, true},
        {room->dirtOverlay, "bathroom/dirt/dirt.png", {479.15f, 107}, 0, true},
        {room->web1, "bedroom scene/web/1.png", {680, 467}, 0, true},
        {room->web2, "bedroom scene/web/3.png", {411, 440}, 0, true},
        {room->wasteBin, "bathroom/waste/bin.png", {481, 188}, 0, true},
        {room->binLid, "bathroom/waste/cap.png", {-0.28f, 86}, 0, true},
        {room->tray, "bedroom scene/buttons/grid.png", {1021.97f, 300}, 5, true},
        {room->cracksButton, "bedroom scene/buttons/cracks.png", {38.87f, 379}, 0, true},
        {room->fungusButton, "bedroom scene/buttons/fungus.png", {37.18f, 306}, 0, true},
        {room->dirtButton, "bedroom scene/buttons/dirt.png", {39.72f, 222}, 0, true},
        {room->webButton, "bedroom scene/buttons/web.png", {40.56f, 142}, 0, true},
        {room->paintButton, "bedroom scene/buttons/paint.png", {38.87f, 60}, 0, true},
        {room->water, "bedroom scene/cracks/spray/water.png", {480, 461}, 1, false},
        {room->shower, "bedroom scene/cracks/spray/shower1.png", {580, 161}, 2, false},
        {room->dirtBrush, "bedroom scene/dirt/brush.png", {480, 461}, 2, false},
        {room->dirtBrushTip, "reception scene/rect.png", {54.37f, 27}, 0, false},
        {room->spotBrush, "bedroom scene/spots/brush.png", {530, 161}, 2, false},
        {room->paintBrush, "bedroom scene/paint splash/brush.png", {480, 228}, 2, false},
        {room->webBrush, "bedroom scene/web/brush.png", {480, 251}, 2, false},
        {room->webBrushTip, "reception scene/rect.png", {94.51f, 117}, 0, false},
        {room->sinkWater, "bathroom/water-for-sink.png", {146, 252}, 1, true},
        {room->tubWater, "bathroom/water-for-tub.png", {781, 270}, 1, true},
        {room->sinkFlow, "t1.png", {150, 299}, 1, true},
        {room->tubFlow, "t1.png", {803, 314}, 1, true},
        {room->sinkTap, "bathroom/tap.png", {130, 342}, 1, true},
        {room->tubTap, "bathroom/tap-2.png", {852, 339}, 1, true},
        {room->pointerHand, "laundry scene/hand.png", {939.09f, 327}, 22, false},
    };
    // The trace puts the picture's path into each failure message, as the checks in the loop do
    // not say which row they are on.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picture);
        EXPECT_EQ(r.s->pictureName(), r.picture);
        EXPECT_FLOAT_EQ(r.s->getPositionX(), r.at.x);
        EXPECT_FLOAT_EQ(r.s->getPositionY(), r.at.y);
        EXPECT_EQ(r.s->getLocalZOrder(), r.z);
        EXPECT_EQ(r.s->isVisible(), r.shown);
    }
    // Parents, anchors, scales and turns the layout gives.
    EXPECT_EQ(room->binLid->getParent(), room->wasteBin);
    EXPECT_EQ(room->binLid->getAnchorPoint(), Vec2(0, 0.5f));
    for (const Sprite* b : {room->cracksButton, room->fungusButton, room->dirtButton,
                            room->webButton, room->paintButton})
        EXPECT_EQ(b->getParent(), room->tray);
    // The tips are children of their brushes, so they go along when a brush is moved, and a tip's
    // place on the canvas has to be worked out through its brush.
    EXPECT_EQ(room->dirtBrushTip->getParent(), room->dirtBrush);
    EXPECT_EQ(room->webBrushTip->getParent(), room->webBrush);
    EXPECT_FLOAT_EQ(room->dirtBrushTip->getScaleX(), 2);
    EXPECT_FLOAT_EQ(room->dirtBrushTip->getScaleY(), 1);
    // With the anchor on the top edge, the position is the point the brush hangs from. This is why
    // a scrub sets the brush 270 above its spot.
    EXPECT_EQ(room->dirtBrush->getAnchorPoint(), Vec2(0.55f, 1));
    EXPECT_FLOAT_EQ(room->water->getScale(), 0.4f);
    EXPECT_FLOAT_EQ(room->shower->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(room->spotBrush->getScale(), 2);
    EXPECT_FLOAT_EQ(room->paintBrush->getScale(), 1.5f);
    EXPECT_EQ(room->sinkWater->getAnchorPoint(), Vec2(0.54f, 0.23f));
    EXPECT_FLOAT_EQ(room->sinkWater->getRotation(), 0.62f);
    EXPECT_FLOAT_EQ(room->sinkWater->getScaleX(), 0.86f);
    EXPECT_FLOAT_EQ(room->sinkWater->getScaleY(), 2.34f);
    EXPECT_EQ(room->tubWater->getAnchorPoint(), Vec2(0.59f, 0.21f));
    EXPECT_FLOAT_EQ(room->sinkFlow->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(room->sinkFlow->getScaleY(), 0.35f);
    EXPECT_FLOAT_EQ(room->tubFlow->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(room->tubFlow->getRotation(), 10);
    EXPECT_EQ(room->sinkTap->getAnchorPoint(), Vec2(0.36f, 0.19f));
    EXPECT_FLOAT_EQ(room->sinkTap->getRotation(), -14.23f);
    EXPECT_EQ(room->pointerHand->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(room->pointerHand->getRotation(), 135);
    // A tool's tag tells how it is held: invalid before the first pick, kHeld once picked, and
    // kAtRest when it has been put down or has begun a scrub.
    for (const Sprite* tool :
         {room->shower, room->dirtBrush, room->spotBrush, room->paintBrush, room->webBrush})
        EXPECT_EQ(tool->getTag(), Node::kInvalidTag) << tool->getName() << " not picked yet";

    // The lists, in order, with their tags.
    struct ListRow {
        // A reference, not a copy: the loop below compares its address to find out which list it
        // is dealing with.
        const SpriteList& list;
        std::vector<Vec2> at;
        bool tagged;
        bool shown;
    };
    // The last row builds its vector from a pair of pointers, the start of kItemHome and the end
    // five further on, so the hidden homes are checked against the same places that the drags aim
    // for.
    const ListRow lists[] = {
        {room->scrubSpots, {{857.75f, 42}, {306.76f, 41}, {721, 162}, {146, 36}}, false, true},
        {room->wastePieces,
         {{231, 35},
          {316, 113},
          {330, 40},
          {460, 22},
          {456, 118},
          {590, 57},
          {671, 96},
          {566, 136},
          {705, 40}},
         true,
         true},
        {room->crackMarks, {{372, 195}, {163, 127}, {735, 217}}, true, true},
        {room->paintMarks, {{233, 526}, {347, 453}, {668, 605}}, false, true},
        {room->dustMarks, {{830, 120}, {628, 142}, {369, 99}}, false, true},
        {room->strayItems, {{562, 236}, {405, 299}, {325, 391}, {241, 83}, {321, 317}}, true, true},
        {room->itemPlaces, {kItemHome, kItemHome + 5}, true, false},
    };
    for (const ListRow& l : lists) {
        // Fatal on purpose, since the loop below indexes the list by the number of expected
        // places.
        ASSERT_EQ(l.list.size(), l.at.size());
        for (std::size_t i = 0; i < l.at.size(); ++i) {
            const Sprite* s = l.list[i];
            SCOPED_TRACE(s->getName());
            EXPECT_EQ(s->getPosition(), l.at[i]);
            EXPECT_EQ(s->getLocalZOrder(), 0);
            // Tags start at 1, so the third entry carries tag 3. An item finds its home by having
            // the same tag, which makes the order of both lists a rule of play and not just a
            // matter of drawing.
            EXPECT_EQ(s->getTag(), l.tagged ? static_cast<int>(i) + 1 : Node::kInvalidTag);
            // The scrub spots do not share one visibility, so their shown value is not used here.
            // The loop after this one checks the hidden pair.
            if (&l.list != &room->scrubSpots) {
                EXPECT_EQ(s->isVisible(), l.shown);
            }
        }
    }
    // Indexes 0 and 1 are the hidden rectangles, and i + 2 reaches the two puddles at 2 and 3.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(room->scrubSpots[i]->isVisible()) << "the two scrub spots are hidden";
        EXPECT_EQ(room->scrubSpots[i]->pictureName(), "reception scene/rect.png");
        EXPECT_FLOAT_EQ(room->scrubSpots[i]->getScaleX(), 2);
        EXPECT_EQ(room->scrubSpots[i + 2]->pictureName(), "bathroom/water layers/1.png");
    }
    // Pictures count from 1 and the list from 0, so the last index is one less than the number in
    // the path.
    EXPECT_EQ(room->wastePieces[8]->pictureName(), "bathroom/waste/9.png");
    EXPECT_EQ(room->itemPlaces[4]->pictureName(), "bathroom/things/5.png");

    // Pop-ups and the next button against the right edge.
    struct Edge {
        // No x is given, because it follows from the picture's width: the sprite is placed so that
        // its box ends exactly at 960.
        const Sprite* s;
        const char* picture;
        float y;
    };
    for (const Edge& e : {Edge{room->dirtPopup, "bathroom/pop up/dirt.png", 530},
                          Edge{room->paintPopup, "reception scene/pop up/paint.png", 530},
                          Edge{room->webPopup, "reception scene/pop up/web.png", 530},
                          Edge{room->dustPopup, "bathroom/pop up/dust.png", 530},
                          Edge{room->crackPopup, "bathroom/pop up/crack.png", 530},
                          Edge{room->nextButton, "laundry scene/next.png", 540}}) {
        SCOPED_TRACE(e.picture);
        EXPECT_EQ(e.s->pictureName(), e.picture);
        EXPECT_FLOAT_EQ(e.s->getBoundingBox().maxX(), 960);
        EXPECT_FLOAT_EQ(e.s->getPositionY(), e.y);
        EXPECT_EQ(e.s->getLocalZOrder(), 22);
        EXPECT_FALSE(e.s->isVisible());
    }

    // Both halves of the tidy-up are open from the start. trayPending stays true until the tray
    // has been sent for, and the button flags stay off until then, so a tap at a button's place
    // finds nothing to do.
    EXPECT_TRUE(room->itemsStage && room->wasteStage && room->trayPending);
    EXPECT_FALSE(room->carryingItem || room->carryingWaste || room->trayOpen);
    EXPECT_FALSE(room->dirtReady || room->spotReady || room->paintReady || room->webReady ||
                 room->showerReady);
    EXPECT_FALSE(room->dirtButtonOn || room->fungusButtonOn || room->paintButtonOn ||
                 room->webButtonOn || room->cracksButtonOn);
    EXPECT_EQ(fx->getPosition(), Vec2(480, 320));
    EXPECT_FALSE(fx->isActive());
    EXPECT_EQ(fx->getLocalZOrder(), 20);
}

// The rows are built in their order: among siblings of one z-order the later
// row is drawn on top. Every row not given a turn, a scale, an anchor or a tag
// has none, and every sprite starts opaque.
TEST_F(Bathroom, TheRowsAreBuiltInTheirOrderWithOnlyTheLooksTheyAreGiven) {
    using cleaningtest::appendNumbered;
    using cleaningtest::childNames;
    // The expected order goes by z first and by building second. These six and the numbered lists
    // have z 0; above them come z 1 and z 2, the tray at 5, the sparkles at 20, and the pop-ups,
    // next button and hand at 22.
    std::vector<std::string> order = {"background", "dirtOverlay", "rug",
                                      "web1",       "web2",        "wasteBin"};
    for (const auto& [list, count] :
         {std::pair{"scrubSpots", 4}, std::pair{"wastePieces", 9}, std::pair{"crackMarks", 3},
          std::pair{"paintMarks", 3}, std::pair{"dustMarks", 3}, std::pair{"strayItems", 5},
          std::pair{"itemPlaces", 5}})
        appendNumbered(order, list, count);
    for (const char* name :
         {"water",      "sinkWater",  "tubWater",   "sinkFlow",   "tubFlow",  "sinkTap",
          "tubTap",                                                            // z 1
          "shower",     "dirtBrush",  "spotBrush",  "paintBrush", "webBrush",  // z 2
          "tray",       "sparkles",   "dirtPopup",  "paintPopup", "webPopup", "dustPopup",
          "crackPopup", "nextButton", "pointerHand"})
        order.push_back(name);
    EXPECT_EQ(childNames(room), order);
    EXPECT_EQ(childNames(room->tray),
              (std::vector<std::string>{"cracksButton", "fungusButton", "dirtButton", "webButton",
                                        "paintButton"}));
    EXPECT_EQ(childNames(room->wasteBin), std::vector<std::string>{"binLid"});
    EXPECT_EQ(childNames(room->dirtBrush), std::vector<std::string>{"dirtBrushTip"});
    EXPECT_EQ(childNames(room->webBrush), std::vector<std::string>{"webBrushTip"});

    // The rug, kept by no member.
    const Sprite* rug = nullptr;
    // Found by name among the children. The cast gives null if the child is not a sprite, and the
    // check after the loop covers that as well as a missing rug.
    for (const auto& child : room->getChildren())
        if (child->getName() == "rug") rug = dynamic_cast<const Sprite*>(child.get());
    ASSERT_NE(rug, nullptr);
    EXPECT_EQ(rug->pictureName(), "bathroom/rug.png");
    EXPECT_FLOAT_EQ(rug->getPositionX(), 676.06f);
    EXPECT_FLOAT_EQ(rug->getPositionY(), 43);
    EXPECT_TRUE(rug->isVisible());

    using cleaningtest::Looks;
    // Holds just the sprites with a look of their own; a name that is not here is expected to have
    // the plain defaults. List names count from 1, so scrubSpots[1] is room->scrubSpots[0]. The
    // hand is marked as pulsing because its scale keeps changing and has no single value to
    // compare.
    const std::map<std::string, Looks> given = {
        {"scrubSpots[1]", {.scale = {2, 1}}},
        {"scrubSpots[2]", {.scale = {2, 1}}},
        {"water", {.scale = {0.4f, 0.4f}}},
        {"shower", {.scale = {1.5f, 1.5f}}},
        {"dirtBrush", {.anchor = {0.55f, 1}}},
        {"spotBrush", {.scale = {2, 2}}},
        {"paintBrush", {.scale = {1.5f, 1.5f}}},
        {"sinkWater", {.rotation = 0.62f, .scale = {0.86f, 2.34f}, .anchor = {0.54f, 0.23f}}},
        {"tubWater", {.anchor = {0.59f, 0.21f}}},
        {"sinkFlow", {.scale = {0.5f, 0.35f}}},
        {"tubFlow", {.rotation = 10, .scale = {0.5f, 0.5f}}},
        {"sinkTap", {.rotation = -14.23f, .anchor = {0.36f, 0.19f}}},
        {"pointerHand", {.rotation = 135, .anchor = {0, 0}, .pulses = true}},
        {"sparkles", {.effect = true}},
    };
    // The lists' entries carry the tags the lists give them (checked above).
    cleaningtest::expectLooks(
        room, given, [](const std::string& name) { return name.find('[') != std::string::npos; });
}

TEST_F(Bathroom, TheTapFlowsPlayTheirThreeFramesForEver) {
    // Each picture is read before the clock moves, so the first sample is the opening frame. Seven
    // samples at 0.2 s cover two full rounds and the start of a third, which shows that the flow
    // begins again after its last frame.
    std::vector<std::string> sink, tub;
    for (int i = 0; i < 7; ++i) {
        sink.push_back(room->sinkFlow->pictureName());
        tub.push_back(room->tubFlow->pictureName());
        runner.advance(0.2);
    }
    const std::vector<std::string> expected = {"t1.png", "t2.png", "t3.png", "t1.png",
                                               "t2.png", "t3.png", "t1.png"};
    EXPECT_EQ(sink, expected);
    EXPECT_EQ(tub, expected);
}

TEST_F(Bathroom, ThePointerHandPulsesBetweenItsTwoScales) {
    // The start values lie outside the pulse's range, so the first sample replaces both. The
    // tolerance allows for a turning point that falls between two frames.
    float low = 10, high = 0;
    for (int i = 0; i < 60; ++i) {
        runner.frames(1);
        low = std::min(low, room->pointerHand->getScale());
        high = std::max(high, room->pointerHand->getScale());
    }
    EXPECT_NEAR(low, 0.9f, 0.01f);
    EXPECT_NEAR(high, 1.1f, 0.01f);
}

// --- the pictures fit the rules ------------------------------------------------------

TEST_F(Bathroom, EveryItemAndPieceCanBeTouchedAloneAndReachesItsGoal) {
    for (std::size_t i = 0; i < room->strayItems.size(); ++i) {
        Sprite* item = room->strayItems[i];
        SCOPED_TRACE(item->getName());
        // The point itself is not needed here. The call is made for its search for a place where
        // the item can be touched alone.
        clearPointOf(item);
        const Vec2 floor = item->getPosition();
        // The item is moved by hand to test the overlap with its home, then put back on the floor,
        // because the clear points of the items after it depend on where this one lies.
        item->setPosition(kItemHome[i]);
        EXPECT_TRUE(item->getBoundingBox().intersectsRect(room->itemPlaces[i]->getBoundingBox()));
        item->setPosition(floor);
        // The pointer hand, turned to point straight up, ends just under or on its home.
        const Vec2 tip = kItemHand[i] + Vec2{0, -35};
        // The home is still hidden but has its box all the same. For the first item the hand at
        // (104.97, 461) gives the tip (104.97, 426), which may lie up to 25 below the home's lower
        // edge.
        const Rect home = room->itemPlaces[i]->getBoundingBox();
        EXPECT_TRUE(tip.x > home.minX() && tip.x < home.maxX() && tip.y > home.minY() - 25 &&
                    tip.y < home.maxY())
            << "hand " << i + 1 << " at " << tip.x << "," << tip.y;
    }
    // A piece falls as soon as a drag finds it at the bin. One that touched the bin at rest could
    // drop at the first small move of the finger.
    const Rect bin = room->wasteBin->getBoundingBox();
    for (const Sprite* piece : room->wastePieces) {
        SCOPED_TRACE(piece->getName());
        clearPointOf(piece);
        EXPECT_FALSE(piece->getBoundingBox().intersectsRect(bin)) << "clear of the bin at rest";
    }
}

TEST_F(Bathroom, EveryToolReachesItsMarksWithTheFingerOnTheCanvas) {
    for (const Sprite* spot : room->scrubSpots) {
        SCOPED_TRACE(spot->getName());
        // A finger place off the canvas could not be touched on a real screen, so the spot would
        // be out of reach even though the brush could get there.
        const Vec2 finger = fingerForTip(dirtTool(), spot->getPosition());
        EXPECT_TRUE(onCanvas(finger));
        // Hung over the spot, the brush's tip lies in no other spot.
        room->dirtBrush->setPosition(spot->getPosition() + Vec2{0, 270});
        // The position set just before is the one a scrub gives the brush. With the tip in a
        // single box there is no doubt about which spot is being scrubbed.
        const Vec2 tip = cleaning::tipPoint(dirtTool());
        for (const Sprite* other : room->scrubSpots)
            if (other != spot) {
                EXPECT_FALSE(other->getBoundingBox().containsPoint(tip));
            }
    }
    for (const Sprite* web : {room->web1, room->web2})
        EXPECT_TRUE(onCanvas(fingerForTip(webTool(), web->getPosition())));
    // The tray, once in, lies on the canvas with every button inside it.
    room->tray->setPosition(921.97f, 300);
    // The half unit above 960 leaves room for a picture whose edge does not fall on a whole
    // number.
    const Rect tray = room->tray->getBoundingBox();
    EXPECT_LE(tray.maxX(), 960.5f);
    for (const Sprite* b : {room->cracksButton, room->fungusButton, room->dirtButton,
                            room->webButton, room->paintButton}) {
        // A button's own position is measured in the tray, so it has to be turned into canvas
        // coordinates before the two boxes can be compared.
        const Vec2 c = worldCentre(b);
        EXPECT_TRUE(tray.containsPoint(c) && onCanvas(c)) << b->getName();
    }
}

// --- tidy-up ---------------------------------------------------------------------------

TEST_F(Bathroom, AnItemIsDeliveredDuringTheDragOnlyOverItsOwnHiddenHome) {
    // The Ref is needed because delivery takes the item out of the room, and the checks at the end
    // still ask for its parent.
    const Ref<Sprite> item = room->strayItems[2];
    const Vec2 from = clearPointOf(item);
    runner.down(from.x, from.y);
    EXPECT_EQ(sounds(kPick), 1u);
    EXPECT_EQ(room->heldItem, item);
    EXPECT_TRUE(room->carryingItem);
    EXPECT_TRUE(room->pointerHand->isVisible());
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(218.21f, 467));

    // The carried item has tag 3 and this home has tag 2. Overlap alone is not enough for a
    // delivery, so the item simply follows the finger across it.
    runner.move(kItemHome[1].x, kItemHome[1].y);  // another tag's home
    EXPECT_FALSE(room->itemPlaces[1]->isVisible());
    EXPECT_EQ(room->heldItem, item);
    EXPECT_EQ(item->getPosition(), kItemHome[1]);
    EXPECT_EQ(sounds(kSparkle), 0u);

    room->itemPlaces[2]->setVisible(true);  // a home that already shows takes nothing
    runner.move(kItemHome[2].x, kItemHome[2].y);
    EXPECT_EQ(room->heldItem, item);
    EXPECT_EQ(sounds(kSparkle), 0u);
    room->itemPlaces[2]->setVisible(false);
    // The home is looked at during a move, so hiding it again delivers nothing by itself. One more
    // move, a single unit aside and still over the home, completes the delivery.
    runner.move(kItemHome[2].x + 1, kItemHome[2].y);
    EXPECT_TRUE(room->itemPlaces[2]->isVisible()) << "delivered before the finger lifts";
    EXPECT_EQ(sounds(kSparkle), 1u);
    EXPECT_TRUE(fx->isActive());
    EXPECT_FALSE(room->pointerHand->isVisible());
    EXPECT_FALSE(room->carryingItem);
    EXPECT_EQ(room->heldItem, nullptr);
    EXPECT_EQ(item->getParent(), nullptr);
    EXPECT_FALSE(room->strayItems.contains(item));
    runner.up(kItemHome[2].x, kItemHome[2].y);
    EXPECT_TRUE(room->itemsStage) << "four items are still about";
}

TEST_F(Bathroom, OverlappingItemsAreAllPickedAndTheLastIsCarried) {
    const Vec2 at = room->strayItems[0]->getPosition();
    // Items 1 and 4 now lie on one point. A touch goes through the whole list and picks each item
    // it hits, with a sound for each, and the later one replaces the earlier as the held item.
    // That is why the hand shows the home of tag 4.
    room->strayItems[3]->setPosition(at);
    runner.down(at.x, at.y);
    EXPECT_EQ(sounds(kPick), 2u);
    EXPECT_EQ(room->heldItem, room->strayItems[3]);
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(81.31f, 310)) << "at the soap's home";
    runner.move(500, 400);
    EXPECT_EQ(room->strayItems[3]->getPosition(), Vec2(500, 400));
    EXPECT_EQ(room->strayItems[0]->getPosition(), at);
    runner.up(500, 400);
}

TEST_F(Bathroom, WhatIsLetGoStaysThereWithItsCarryFlagCleared) {
    // One row for each kind of thing that can be carried. The pointer to member lets the same
    // check read either carry flag, and pick looks its sprite up when the row is reached.
    struct Case {
        const char* what;
        std::function<Sprite*()> pick;
        bool BathroomScene::*carrying;
        Vec2 handAt;
    };
    const Case cases[] = {
        {"item",
         [this] { return room->strayItems[1]; },
         &BathroomScene::carryingItem,
         {177.65f, 461}},
        {"waste", [this] { return room->wastePieces[0]; }, &BathroomScene::carryingWaste, kBin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* s = c.pick();
        const Vec2 from = clearPointOf(s);
        // The point (700, 520) is far from the homes and from the bin, so letting go there
        // completes nothing.
        drag(from, {700, 520}, 3);
        EXPECT_EQ(s->getPosition(), Vec2(700, 520)) << "no snap back";
        EXPECT_FALSE(room->*c.carrying);
        EXPECT_TRUE(room->pointerHand->isVisible()) << "the hand keeps pointing";
        // For waste the row holds kBin just as a mark; the hand's real place beside the bin is put
        // in here.
        EXPECT_EQ(room->pointerHand->getPosition(), c.handAt == kBin ? Vec2(482, 185) : c.handAt);
        drag({800, 600}, {750, 580}, 3);
        EXPECT_EQ(s->getPosition(), Vec2(700, 520)) << "a drag elsewhere leaves it";
        drag({700, 520}, {650, 500}, 3);
        EXPECT_EQ(s->getPosition(), Vec2(650, 500)) << "touched again, it is picked again";
    }
}

TEST_F(Bathroom, AWastePieceFallsIntoTheBinAndNoOtherIsPickedMeanwhile) {
    // The sprite leaves the room when it lands. The Ref keeps it alive for the checks of its
    // parent and of the list.
    const Ref<Sprite> piece = room->wastePieces[5];
    const Vec2 from = clearPointOf(piece);
    runner.down(from.x, from.y);
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(482, 185));
    EXPECT_TRUE(room->pointerHand->isVisible());
    runner.move(600, 150);  // not yet at the bin
    EXPECT_TRUE(room->wasteStage);
    runner.move(kBin.x, kBin.y);
    EXPECT_EQ(runner.log().count("matching....."), 1u);
    // Turning the stage off is what keeps other pieces from being picked during the fall. It comes
    // back when the piece lands, provided others are left.
    EXPECT_FALSE(room->wasteStage);
    EXPECT_FALSE(room->carryingWaste);
    EXPECT_FALSE(room->pointerHand->isVisible());
    runner.move(300, 300);
    runner.up(300, 300);
    EXPECT_NE(piece->getPosition(), Vec2(300, 300)) << "a falling piece leaves the finger";

    runner.advance(0.4);
    EXPECT_FLOAT_EQ(room->binLid->getRotation(), -90) << "the lid is open";
    const Vec2 other = clearPointOf(room->wastePieces[0]);
    // Taken before the tap, so the test can tell a touch that was ignored from one that picked
    // something.
    const std::size_t picks = sounds(kPick);
    runner.tap(other.x, other.y);
    EXPECT_EQ(sounds(kPick), picks) << "no piece is picked while one falls";
    EXPECT_EQ(room->heldWaste, piece);

    // Up over the open lid in 0.5 s, spinning, then down into the bin.
    runner.advance(0.1);
    // Half a second in, the piece is at the top of its path. The margin of 2 allows for the fall
    // having started from where the finger left it and for time passing in whole frames.
    EXPECT_NEAR(piece->getPositionX(), 430.23f, 2);
    EXPECT_NEAR(piece->getPositionY(), 317, 2);
    const float turn = piece->getRotation();
    runner.frames(2);
    EXPECT_NE(piece->getRotation(), turn) << "it spins";
    // About 0.93 s have now passed since the fall began: 0.4, 0.1, two frames and 0.4. The piece
    // is close to the end of its way but has not landed, so the lid has made no sound yet.
    runner.advance(0.4);
    EXPECT_NEAR(piece->getPositionX(), 430.23f, 0.5f);
    EXPECT_TRUE(piece->getPositionY() < 280 && piece->getPositionY() >= 265) << "on its way down";
    EXPECT_EQ(sounds(kLidShut), 0u);

    // This takes the clock past one second, when the landing closes the lid, removes the piece and
    // opens the stage again.
    runner.advance(0.15);
    EXPECT_EQ(sounds(kLidShut), 1u);
    EXPECT_FLOAT_EQ(room->binLid->getRotation(), 0) << "shut at once";
    EXPECT_EQ(piece->getParent(), nullptr);
    EXPECT_FALSE(room->wastePieces.contains(piece));
    EXPECT_EQ(room->heldWaste, nullptr);
    EXPECT_TRUE(room->wasteStage);
    EXPECT_EQ(sounds(kSparkle), 0u) << "eight pieces are left";
    runner.tap(other.x, other.y);
    EXPECT_EQ(sounds(kPick), picks + 1) << "the next piece can be picked";
}

TEST_F(Bathroom, TheLastPieceFallingAfterTheLastItemBringsTwoBursts) {
    for (const Ref<Sprite>& item : snapshot(room->strayItems)) deliver(item);
    EXPECT_EQ(runner.log().count("items Arr size = 0"), 1u);
    EXPECT_FALSE(room->itemsStage);
    EXPECT_TRUE(room->trayPending) << "waste is still about";
    // Written as i + 1 < size, the loop leaves out the last piece and would also cope with an
    // empty list, where size - 1 would wrap round to a huge number.
    auto pieces = snapshot(room->wastePieces);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) binIt(pieces[i]);
    EXPECT_EQ(sounds(kSparkle), 5u) << "one per delivered item";

    // The drag ends with the finger lifted, yet the tray does not come. In this order it waits for
    // the piece to land.
    drag(clearPointOf(pieces.back()), kBin, 4);
    EXPECT_TRUE(room->trayPending) << "the piece is still falling";
    runner.advance(1.05);
    // Five bursts for the items, one for the emptied waste list and one for the tray make seven.
    EXPECT_EQ(sounds(kSparkle), 7u) << "the emptied waste list, then the tray's arrival";
    EXPECT_FALSE(room->wasteStage);
    EXPECT_FALSE(room->trayPending);
    EXPECT_TRUE(room->trayOpen);
    EXPECT_TRUE(room->dirtButtonOn && room->fungusButtonOn && room->paintButtonOn &&
                room->webButtonOn && room->cracksButtonOn);
    runner.advance(1.05);
    EXPECT_EQ(room->tray->getPosition(), Vec2(921.97f, 300));
}

TEST_F(Bathroom, TheLastItemAfterTheLastPieceBringsTheTrayWhenTheFingerLifts) {
    // The order of tidy turned round. With items still about, emptying the waste list gives its
    // burst but does not bring the tray.
    for (const Ref<Sprite>& piece : snapshot(room->wastePieces)) binIt(piece);
    EXPECT_EQ(sounds(kSparkle), 1u) << "the emptied waste list";
    EXPECT_TRUE(room->trayPending);
    auto items = snapshot(room->strayItems);
    for (std::size_t i = 0; i + 1 < items.size(); ++i) deliver(items[i]);
    Sprite* last = items.back();
    const Vec2 from = clearPointOf(last);
    const Vec2 home = kItemHome[last->getTag() - 1];
    runner.down(from.x, from.y);
    runner.move(home.x, home.y);
    // The delivery happens on the move and empties the list at once, but the tray is sent for in
    // the handling of the lifted finger. The checks on either side of the lift hold these two
    // steps apart.
    EXPECT_TRUE(room->strayItems.empty());
    EXPECT_TRUE(room->trayPending);
    runner.up(home.x, home.y);
    EXPECT_FALSE(room->trayPending);
    EXPECT_TRUE(room->trayOpen);
    EXPECT_EQ(sounds(kSparkle), 1u + 5 + 1);
    // A further lift of the finger finds both lists empty as well. Since trayPending is now false,
    // it must not bring the tray, or its burst, a second time.
    runner.tap(480, 600);
    EXPECT_EQ(sounds(kSparkle), 7u) << "the tray arrives once";
    EXPECT_EQ(runner.log().count("items Arr size = 0"), 1u);
}

// --- taps --------------------------------------------------------------------------------

TEST_F(Bathroom, EachTapClosesOnceAndTheRoomNeedsNeither) {
    // One tap with the flow it stops, the water it drains and the angle at which it comes to rest.
    struct Tap {
        Sprite* tap;
        Sprite* flow;
        Sprite* water;
        float turnedTo;
    };
    for (const Tap& t : {Tap{room->sinkTap, room->sinkFlow, room->sinkWater, 5.33f},
                         Tap{room->tubTap, room->tubFlow, room->tubWater, 0}}) {
        SCOPED_TRACE(t.tap->getName());
        const std::size_t picks = sounds(kPick);
        tapNode(t.tap);
        EXPECT_EQ(sounds(kPick), picks + 1);
        EXPECT_FALSE(t.flow->isVisible());
        runner.advance(0.5);
        // The sink tap turns from -14.23 to 5.33, which is 19.56 in all. The tub tap ends at 0,
        // the same angle it starts from.
        EXPECT_NEAR(t.tap->getRotation(), t.turnedTo, 0.01f);
        EXPECT_GT(t.water->getScaleX(), 0) << "still draining";
        // Together with the 0.5 before it this makes 3.05 s, by which time the water has shrunk to
        // nothing.
        runner.advance(2.55);
        EXPECT_FLOAT_EQ(t.water->getScaleX(), 0);
        EXPECT_FLOAT_EQ(t.water->getScaleY(), 0);
        // The second tap must add no sound and no turn, which shows that the tap remembers being
        // closed.
        tapNode(t.tap);
        EXPECT_EQ(sounds(kPick), picks + 1) << "closed once only";
        EXPECT_NEAR(t.tap->getRotation(), t.turnedTo, 0.01f);
    }
    EXPECT_TRUE(room->trayPending) << "the taps are no task";
}

// --- the tool tray -------------------------------------------------------------------

TEST_F(Bathroom, TrayButtonsAnswerOnlyWhileTheTrayIsOpenAndEachOnlyOnce) {
    // Works out where the dirt button will be once the tray is in: the tray's lower left corner
    // (883.97, 80) plus the button's place in it gives (923.69, 302). A tap there now must find
    // nothing.
    const Vec2 dirtAtOpen = Vec2{921.97f - 38, 300 - 220} + Vec2{39.72f, 222};
    runner.tap(dirtAtOpen.x, dirtAtOpen.y);
    EXPECT_EQ(sounds(kPick), 0u) << "the tray is not here yet";
    tidy();
    ASSERT_TRUE(room->trayOpen);
    // Tidying plays a pick sound for each item and piece, so the count is taken after it.
    const std::size_t tidyPicks = sounds(kPick);
    tapNode(room->dirtButton);
    EXPECT_EQ(sounds(kPick), tidyPicks + 1);
    EXPECT_FALSE(room->dirtButtonOn);
    EXPECT_TRUE(room->dirtReady);
    EXPECT_TRUE(room->dirtBrush->isVisible());
    EXPECT_FALSE(room->trayOpen);
    // The tray closes to touches the moment a button is pressed, not when it has slid away. The
    // second button is therefore ignored and keeps its flag, ready for the tray's return.
    tapNode(room->fungusButton);
    EXPECT_EQ(sounds(kPick), tidyPicks + 1) << "the tray is leaving";
    EXPECT_TRUE(room->fungusButtonOn);
    runner.advance(0.55);
    EXPECT_EQ(room->tray->getPosition(), Vec2(1021.97f, 300));

    scrubAll();
    ASSERT_TRUE(room->trayOpen) << "back for the other four";
    EXPECT_FALSE(room->nextButton->isVisible());
    const std::size_t picks = sounds(kPick);
    // The tray is open again, but the dirt button's flag stays off once its tool has been out. The
    // tap does not even close the tray.
    tapNode(room->dirtButton);
    EXPECT_EQ(sounds(kPick), picks) << "its tool has been released";
    EXPECT_TRUE(room->trayOpen);
}

TEST_F(Bathroom, ADirtScrubHangsTheBrushOverTheSpotAndFadesTheOverlay) {
    tidy();
    release(room->dirtButton);
    // The scrub deletes the spot from the room, so a Ref is kept to read its parent afterwards.
    const Ref<Sprite> spot = room->scrubSpots[2];  // a puddle
    const Vec2 grip = centre(room->dirtBrush->getBoundingBox());
    runner.down(grip.x, grip.y);
    EXPECT_TRUE(room->dirtPopup->isVisible());
    EXPECT_EQ(room->dirtBrush->getLocalZOrder(), 2) << "a picked tool keeps its z";
    const Vec2 finger = fingerForTip(dirtTool(), spot->getPosition());
    // Reaching the spot takes the brush out of the finger's hold: it jumps to its hanging place,
    // is marked as at rest and is no longer ready, so the rest of the drag does not move it.
    runner.move(finger.x, finger.y);
    EXPECT_EQ(room->scrubbedSpot, spot);
    EXPECT_FALSE(room->dirtPopup->isVisible());
    EXPECT_FALSE(room->dirtReady);
    EXPECT_EQ(room->dirtBrush->getTag(), cleaning::kAtRest);
    EXPECT_EQ(room->dirtBrush->getPosition(), spot->getPosition() + Vec2(0, 270));
    runner.up(finger.x, finger.y);

    // Halfway through the one-second scrub the brush is tilted by 10, and it swings back to 0 by
    // the end.
    runner.advance(0.5);
    EXPECT_FLOAT_EQ(room->dirtBrush->getRotation(), 10);
    tapNode(room->dirtBrush);
    EXPECT_FALSE(room->dirtPopup->isVisible()) << "not picked while it scrubs";
    runner.advance(0.5);
    EXPECT_FLOAT_EQ(room->dirtBrush->getRotation(), 0);
    // A scrub takes 51 off the overlay's opacity, so the first one leaves 255 - 51 = 204.
    EXPECT_EQ(room->dirtOverlay->getOpacity(), 204);
    EXPECT_EQ(spot->getParent(), nullptr);
    EXPECT_EQ(room->scrubSpots.size(), 3u);
    EXPECT_EQ(room->scrubbedSpot, nullptr);
    EXPECT_TRUE(room->dirtReady);
    EXPECT_EQ(room->dirtBrush->getTag(), cleaning::kAtRest) << "touched again to go on";
}

TEST_F(Bathroom, TheFourthScrubLeavesTheOverlayAt51AndSendsTheBrushOff) {
    tidy();
    const std::size_t bursts = sounds(kSparkle);
    release(room->dirtButton);
    // Opacity after each scrub, in steps of 51: 255 to 204, 153, 102 and 51. Four spots make four
    // steps, so a faint overlay is left over when the task is done.
    std::vector<int> opacities;
    for (int n = 0; n < 4; ++n) {
        drag(centre(room->dirtBrush->getBoundingBox()),
             fingerForTip(dirtTool(), room->scrubSpots[0]->getPosition()), 4);
        runner.advance(1.05);
        opacities.push_back(room->dirtOverlay->getOpacity());
    }
    EXPECT_EQ(opacities, (std::vector<int>{204, 153, 102, 51}));
    EXPECT_TRUE(room->dirtOverlay->isVisible()) << "never hidden";
    EXPECT_TRUE(room->scrubSpots.empty());
    EXPECT_FALSE(room->dirtReady);
    EXPECT_EQ(sounds(kSparkle), bursts + 1) << "only the finished task bursts";
    EXPECT_TRUE(room->trayOpen);
    runner.advance(1.05);
    // At x 1100 the brush hangs beyond the canvas edge at 960.
    EXPECT_FLOAT_EQ(room->dirtBrush->getPositionX(), 1100);
}

TEST_F(Bathroom, TwoSpotsUnderTheTipStartOneScrubAndEachCallbackHasItsSpot) {
    tidy();
    release(room->dirtButton);
    const Ref<Sprite> first = room->scrubSpots[0];
    const Ref<Sprite> second = room->scrubSpots[1];
    // Both spots now lie under the same tip position. The drags below use one step, so a single
    // move brings the tip onto both at once.
    second->setPosition(first->getPosition());
    const Vec2 finger = fingerForTip(dirtTool(), first->getPosition());
    drag(centre(room->dirtBrush->getBoundingBox()), finger, 1);
    // The list order decides: the first match starts the scrub, and the brush is no longer ready
    // when the second spot is reached.
    EXPECT_EQ(room->scrubbedSpot, first);
    runner.advance(1.05);
    EXPECT_EQ(room->dirtOverlay->getOpacity(), 204) << "one scrub, one step";
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_TRUE(room->scrubSpots.contains(second));
    EXPECT_EQ(room->scrubSpots.size(), 3u);

    // A callback with no spot left to take changes nothing.
    room->setDirtBrushClick();
    // The finished scrub has already cleared scrubbedSpot. Without a spot to take, the callback
    // must not fade the overlay again or drop the spot that is left.
    EXPECT_EQ(room->dirtOverlay->getOpacity(), 204);
    EXPECT_EQ(room->scrubSpots.size(), 3u);

    drag(centre(room->dirtBrush->getBoundingBox()), finger, 1);
    EXPECT_EQ(room->scrubbedSpot, second) << "the other spot is scrubbed next";
    runner.advance(1.05);
    EXPECT_EQ(room->dirtOverlay->getOpacity(), 153);
    EXPECT_EQ(room->scrubSpots.size(), 2u);
}

TEST_F(Bathroom, RubbedOutMarksStayAtFiveAndTheBrushFinishesWhenTheFingerLifts) {
    tidy();
    // Lets one body test both rubbing brushes. The list and the ready flag are references, so they
    // show the room's state at each check and not the state when the row was made.
    struct Rub {
        Sprite* button;
        Sprite* brush;
        Sprite* popup;
        SpriteList& marks;
        bool& ready;
        const char* line;
    };
    for (const Rub& r : {Rub{room->fungusButton, room->spotBrush, room->dustPopup, room->dustMarks,
                             room->spotReady, "spots Arr size = 0"},
                         Rub{room->paintButton, room->paintBrush, room->paintPopup,
                             room->paintMarks, room->paintReady, "paint Arr size = 0"}}) {
        SCOPED_TRACE(r.line);
        release(r.button);
        // Marks that are rubbed out leave the room's list, so the copy is what the later checks go
        // through.
        auto marks = snapshot(r.marks);
        const std::size_t bursts = sounds(kSparkle);
        for (std::size_t k = 0; k < marks.size(); ++k) {
            const Vec2 m = marks[k]->getPosition();
            // Asked for anew for each mark, since the brush lies wherever it was last put down.
            const Vec2 grip = centre(r.brush->getBoundingBox());
            runner.down(grip.x, grip.y);
            EXPECT_TRUE(r.popup->isVisible());
            // Even moves go 4 to the left of the mark and odd ones 4 to the right, so the brush
            // stays over it. There are more moves than the mark needs, which shows that its
            // opacity stops at 5 and does not run on below.
            for (int i = 0; i < 60; ++i) runner.move(m.x + (i % 2 ? 4.0f : -4.0f), m.y);
            EXPECT_EQ(marks[k]->getOpacity(), 5) << "it stops at five";
            EXPECT_FALSE(r.marks.contains(marks[k]));
            EXPECT_FALSE(r.popup->isVisible());
            // The last mark empties the list during the move, but the task is finished in the
            // handling of the lifted finger. Until then the brush stays ready and the log line is
            // not written.
            if (k + 1 == marks.size()) {
                EXPECT_TRUE(r.ready) << "not finished until the finger lifts";
                EXPECT_EQ(runner.log().count(r.line), 0u);
            }
            runner.up(m.x, m.y);
            EXPECT_EQ(r.brush->getTag(), cleaning::kAtRest) << "put down where it is";
        }
        // Rubbing takes a mark out of the list, not out of the room: it stays a child at opacity
        // 5.
        for (const Sprite* m : marks) {
            EXPECT_EQ(m->getParent(), room) << "still on screen";
            EXPECT_EQ(m->getOpacity(), 5);
        }
        EXPECT_FALSE(r.ready);
        EXPECT_EQ(runner.log().count(r.line), 1u);
        EXPECT_EQ(sounds(kSparkle), bursts + 1);
        EXPECT_TRUE(room->trayOpen);
        runner.advance(1.05);
    }
}

TEST_F(Bathroom, TheWebBrushSweepsEachCobwebAndAHiddenOneIsNotScrubbedAgain) {
    tidy();
    release(room->webButton);
    drag(centre(room->webBrush->getBoundingBox()),
         fingerForTip(webTool(), room->web1->getPosition()), 3);
    EXPECT_EQ(room->web1->getTag(), cleaning::kScrubbedWeb);
    // The scrub puts the brush at the start of its sweep, whatever the finger's place, and moves
    // it from there by itself.
    EXPECT_EQ(room->webBrush->getPosition(), Vec2(638, 359));
    EXPECT_FALSE(room->webReady);
    runner.advance(0.5);
    EXPECT_NEAR(room->webBrush->getPositionX(), 676, 0.5f);
    EXPECT_NEAR(room->webBrush->getPositionY(), 416, 0.5f);
    // With the 0.5 above, this passes the two seconds after which the cobweb hides and the brush
    // is ready again.
    runner.advance(1.55);
    EXPECT_FALSE(room->web1->isVisible());
    EXPECT_TRUE(room->webReady);
    EXPECT_FALSE(room->trayOpen) << "one cobweb is left";

    drag(centre(room->webBrush->getBoundingBox()),
         fingerForTip(webTool(), room->web1->getPosition()), 3);
    EXPECT_EQ(room->webBrush->getTag(), cleaning::kHeld) << "a hidden cobweb is not scrubbed";
    // The brush was not put down by the last lift and still counts as held, so this drag can start
    // at a point away from it and it follows all the same.
    drag({300, 300}, fingerForTip(webTool(), room->web2->getPosition()), 3);
    EXPECT_EQ(room->web2->getTag(), cleaning::kScrubbedWeb);
    EXPECT_NEAR(room->webBrush->getPositionX(), 373, 4) << "from its point A";
    EXPECT_NEAR(room->webBrush->getPositionY(), 322, 4);
    runner.advance(2.05);
    EXPECT_FALSE(room->web2->isVisible());
    EXPECT_FALSE(room->webReady);
    EXPECT_TRUE(room->trayOpen);
}

TEST_F(Bathroom, ASprayWashesOneCrackAwayHalfASecondLater) {
    tidy();
    release(room->cracksButton);
    // The crack is removed from the room when the spray ends; the Ref keeps it for the check of
    // its parent.
    const Ref<Sprite> crack = room->crackMarks[2];
    const Vec2 grip = centre(room->shower->getBoundingBox());
    runner.down(grip.x, grip.y);
    EXPECT_TRUE(room->crackPopup->isVisible());
    // A stop on the way, so that the spray is seen to start on the move that reaches the crack and
    // not on an earlier one.
    runner.move(700, 400);  // clear of every crack
    runner.move(crack->getPositionX(), crack->getPositionY());
    EXPECT_EQ(sounds("sounds/shower.wav"), 1u);
    EXPECT_EQ(room->sprayedCrack, crack);
    // The shower stands off to the side while the water lies on the crack itself: for the crack at
    // (735, 217) it goes to (685, 197).
    EXPECT_EQ(room->shower->getPosition(), crack->getPosition() + Vec2(-50, -20));
    EXPECT_EQ(room->shower->pictureName(), "bedroom scene/cracks/spray/shower2.png");
    EXPECT_TRUE(room->water->isVisible());
    EXPECT_EQ(room->water->getPosition(), crack->getPosition());
    EXPECT_FALSE(room->crackPopup->isVisible());
    runner.up(crack->getPositionX(), crack->getPositionY());
    runner.advance(0.55);
    EXPECT_EQ(room->shower->pictureName(), "bedroom scene/cracks/spray/shower1.png");
    EXPECT_FALSE(room->water->isVisible());
    EXPECT_EQ(crack->getParent(), nullptr);
    EXPECT_EQ(room->crackMarks.size(), 2u);
    EXPECT_EQ(room->sprayedCrack, nullptr);
    EXPECT_TRUE(room->showerReady);
}

// --- finishing ---------------------------------------------------------------------------

// The next button shows only after the fifth tool; a second burst comes with
// it when the last tool is the dirt, spot or paint brush.
struct LastTool {
    // The name must be one of the keys in the test's tool table. It also becomes the end of the
    // test's name, so it may hold letters, digits and underscores only.
    const char* name;
    bool secondBurst;
};

// Joins the room's fixture with the parameter, so the helpers above work here unchanged.
struct BathroomFinish : Bathroom, ::testing::WithParamInterface<LastTool> {};

TEST_P(BathroomFinish, TheNextButtonComesOnlyAfterAllFiveTools) {
    tidy();
    const std::string last = GetParam().name;
    const std::vector<std::pair<std::string, std::function<void()>>> tools = {
        {"dirt", [this] { useDirtBrush(); }},   {"spot", [this] { useSpotBrush(); }},
        {"paint", [this] { usePaintBrush(); }}, {"web", [this] { useWebBrush(); }},
        {"shower", [this] { useShower(); }},
    };
    // Uses the other four tools in table order. For "paint" that is dirt, spot, web and shower,
    // with paint kept for the second loop.
    for (const auto& [name, use] : tools)
        if (name != last) {
            use();
            EXPECT_FALSE(room->nextButton->isVisible()) << "after " << name;
            ASSERT_TRUE(room->trayOpen) << "after " << name;
        }
    // Four tools are done at this point. The button exists and has its place, but being hidden it
    // must not react.
    tapNode(room->nextButton);
    EXPECT_EQ(sounds("sounds/btnclick.wav"), 0u) << "a hidden next button does nothing";
    // Counted after four tools, so that the difference below comes from the last one alone.
    const std::size_t bursts = sounds(kSparkle);
    for (const auto& [name, use] : tools)
        if (name == last) use();
    EXPECT_TRUE(room->nextButton->isVisible());
    EXPECT_FALSE(room->trayOpen);
    EXPECT_EQ(runner.log().count("nextbtn showing....."), 1u);
    EXPECT_EQ(sounds(kSparkle), bursts + (GetParam().secondBurst ? 2 : 1));

    tapNode(room->nextButton);
    EXPECT_EQ(sounds("sounds/btnclick.wav"), 1u);
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "PoolCleaningScene") << "at once, no transition";
}

// Makes one test for each tool as the last one, named after it, so that a failure tells which
// order broke.
INSTANTIATE_TEST_SUITE_P(EachLastTool, BathroomFinish,
                         ::testing::Values(LastTool{"dirt", true}, LastTool{"spot", true},
                                           LastTool{"paint", true}, LastTool{"web", false},
                                           LastTool{"shower", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

// --- the whole room --------------------------------------------------------------------

namespace {

const std::string kScriptDir = std::string(GLINTWICK_SOURCE_DIR) + "/tests/scripts/";

// Writes `text` to DIR/name when GLINTWICK_WRITE_SCRIPTS=DIR is set, to renew a committed file.
void writeIfAsked(const std::string& name, const std::string& text) {
    // Without the variable nothing is written. The directory has to exist already: a stream that
    // cannot be opened drops the text without a word.
    if (const char* dir = std::getenv("GLINTWICK_WRITE_SCRIPTS"))
        std::ofstream(std::string(dir) + "/" + name) << text;
}

// From the title screen to the room selection, four cards on, into the bathroom.
const std::string kRoute =
    "tap 220 201\nwait 0.5\n"
    "tap 867.8 277.83\nwait 1.1\ntap 867.8 277.83\nwait 1.1\n"
    "tap 867.8 277.83\nwait 1.1\ntap 867.8 277.83\nwait 1.1\n"
    "tap 480 263\nwait 1.2\n";

TEST_F(Bathroom, APlaythroughByTouchesAloneEndsInThePoolArea) {
    // Declared before the recorder that writes into it, so that it also outlives it. SetUp has
    // already opened the room, so the recording starts inside it; kRoute supplies the way there.
    std::ostringstream recorded;
    script::ScriptRecorder recorder(recorded);
    runner.setRecorder(&recorder);

    tidy();
    for (const Sprite* home : room->itemPlaces) EXPECT_TRUE(home->isVisible()) << home->getName();
    EXPECT_TRUE(room->strayItems.empty() && room->wastePieces.empty());
    EXPECT_EQ(room->tray->getPosition(), Vec2(921.97f, 300));
    // The taps are not needed to finish. They are touched here so that the recorded script covers
    // them too.
    tapNode(room->sinkTap);
    tapNode(room->tubTap);
    useDirtBrush();
    useSpotBrush();
    usePaintBrush();
    useWebBrush();
    useShower();
    for (const Sprite* tool :
         {room->dirtBrush, room->spotBrush, room->paintBrush, room->webBrush, room->shower})
        EXPECT_GE(tool->getBoundingBox().minX(), 960) << tool->getName() << " has left";
    EXPECT_TRUE(room->nextButton->isVisible());
    // 5 deliveries, the emptied waste list, the tray's arrival, one per tool.
    EXPECT_EQ(sounds(kSparkle), 5u + 1 + 1 + 5);
    EXPECT_EQ(sounds(kLidShut), 9u);
    for (const char* line :
         {"items Arr size = 0", "spots Arr size = 0", "paint Arr size = 0", "nextbtn showing....."})
        EXPECT_EQ(runner.log().count(line), 1u) << line;
    EXPECT_EQ(runner.log().count("matching....."), 9u);
    EXPECT_FALSE(runner.log().contains("engine: picture"));

    tapNode(room->nextButton);
    // Taken off after the press, so the frame below is not recorded; the script gets its own
    // closing wait instead. The recorder is a local of this test, while the runner belongs to the
    // fixture and lives longer.
    runner.setRecorder(nullptr);
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "PoolCleaningScene");

    // The same touches from the title screen are the committed player script.
    const std::string script = kRoute + recorded.str() + "wait 0.5\n";
    // Written before the comparison, so a run that renews the committed file in place compares
    // against the new text.
    writeIfAsked("bathroom-playthrough.txt", script);
    EXPECT_EQ(script, readText(kScriptDir + "bathroom-playthrough.txt"))
        << "renew it with GLINTWICK_WRITE_SCRIPTS=tests/scripts";
}

// What the player prints that a change of the room would show: scene
// changes, sounds, host calls and the game's own log lines, up to the press
// of the next button (what follows belongs to the pool area).
std::string keyLines(const std::string& out) {
    std::istringstream in(out);
    std::string line, kept;
    bool shown = false;
    while (std::getline(in, line)) {
        // Drops the first word, so that the kind of line comes first. For a line without a space,
        // find gives npos, adding 1 wraps to 0, and the whole line is used.
        const std::string what = line.substr(line.find(' ') + 1);
        // rfind with position 0 can match only at the very start, so "log " does not match inside
        // a "syslog " line. The line is kept whole, first word included.
        for (const char* kind : {"scene ", "sound ", "host ", "log ", "syslog "})
            if (what.rfind(kind, 0) == 0) kept += line + "\n";
        // The same click sound may be heard before the room is finished, so it ends the reading
        // only after the next button has shown. The press itself is kept, because its line was
        // added just above.
        shown = shown || what == "log nextbtn showing.....";
        if (shown && what == "sound sounds/btnclick.wav") break;
    }
    return kept;
}

TEST(BathroomScript, TheCommittedScriptPlaysFromTheTitleIntoThePoolArea) {
    // A static that outlives a single test. Setting it gives the player the same start whichever
    // tests ran before in this process.
    LoadingScene::sceneNum = 1;
    std::ostringstream out, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    std::istringstream script(readText(kScriptDir + "bathroom-playthrough.txt"));
    // Fatal, because the output of a script that broke off would only fail the comparison below
    // with a confusing difference.
    ASSERT_EQ(player.run(script, err), 0) << err.str();
    const std::string lines = keyLines(out.str());
    writeIfAsked("bathroom-playthrough.expected", lines);
    EXPECT_EQ(lines, readText(kScriptDir + "bathroom-playthrough.expected"))
        << "renew it with GLINTWICK_WRITE_SCRIPTS=tests/scripts";
    EXPECT_NE(lines.find("scene BathroomScene"), std::string::npos);
    EXPECT_NE(lines.find("log nextbtn showing....."), std::string::npos);
    const std::string all = out.str();
    // Takes the last press in the full output, as clicks may come earlier on the way. The pool
    // area's scene line is then searched for from this point on, so an earlier mention would not
    // count.
    const std::size_t press = all.rfind("sound sounds/btnclick.wav");
    ASSERT_NE(press, std::string::npos);
    EXPECT_NE(all.find("scene PoolCleaningScene", press), std::string::npos)
        << "the button leads on";
}

// The headless player's dump names every member of the room as the room's
// description does, list entries by list name and number.
TEST(BathroomPlayer, TheDumpNamesEveryMemberOfTheRoom) {
    LoadingScene::sceneNum = 1;
    std::ostringstream out, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    // Stops right after the way in, so the dump shows the room as it opens, with all list entries
    // still there.
    std::istringstream script(kRoute + "dump\n");
    ASSERT_EQ(player.run(script, err), 0) << err.str();
    const std::string dump = player.dumpJson();
    // The members that are single sprites or effects. The rug is left out because no member keeps
    // it, and the numbered list entries are added below.
    std::vector<std::string> names = {
        "background",   "dirtOverlay",  "web1",         "web2",       "wasteBin",   "binLid",
        "tray",         "cracksButton", "fungusButton", "dirtButton", "webButton",  "paintButton",
        "water",        "shower",       "dirtBrush",    "spotBrush",  "paintBrush", "webBrush",
        "dirtBrushTip", "webBrushTip",  "sinkWater",    "tubWater",   "sinkFlow",   "tubFlow",
        "sinkTap",      "tubTap",       "dirtPopup",    "paintPopup", "webPopup",   "dustPopup",
        "crackPopup",   "nextButton",   "pointerHand",  "sparkles"};
    for (const auto& [list, count] :
         {std::pair{"scrubSpots", 4}, std::pair{"paintMarks", 3}, std::pair{"dustMarks", 3},
          std::pair{"wastePieces", 9}, std::pair{"strayItems", 5}, std::pair{"itemPlaces", 5},
          std::pair{"crackMarks", 3}})
        cleaningtest::appendNumbered(names, list, count);
    // The search includes the closing quote, so that "dirtBrush" is not taken as found just
    // because "dirtBrushTip" is in the dump.
    for (const std::string& name : names)
        EXPECT_NE(dump.find("\"name\":\"" + name + "\""), std::string::npos) << name;
}

}  // namespace
