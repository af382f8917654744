// The pool area on the headless backend with the committed pictures: its
// set-up, the pictures' fit for play, the tools, the valve and a playthrough
// by touches alone through the loading screen to the title screen.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CleaningTestSupport.h"
#include "GameFixture.h"
#include "app/HeadlessPlayer.h"
#include "engine/runner/Transition.h"
#include "platform/script/ScriptRecorder.h"
#include "scenes/cleaning/PoolCleaningScene.h"
#include "scenes/cleaning/Tools.h"

using engine::Rect;
using engine::Ref;
using engine::Sprite;
using engine::SpriteList;
using engine::Vec2;
using headless::AudioCall;

namespace {

// Paths as they appear in the recorded audio calls; the tests count plays by comparing with them.
constexpr const char* kPick = "sounds/tools_picked.mp3";
constexpr const char* kSparkle = "sounds/sparkle.wav";
constexpr const char* kGrass = "sounds/grasscutter.wav";

Vec2 centre(const Rect& r) {
    return {r.midX(), r.midY()};
}

// The edges count as inside, so (960, 640) is still on the canvas.
bool onCanvas(Vec2 p) {
    return p.x >= 0 && p.x <= 960 && p.y >= 0 && p.y <= 640;
}

// Starts each test in a newly made pool room and plays it with touches. `room` is a borrowed
// pointer: the scene owns the layer, so it must not be used once the room has been left.
struct Pool : GameFixture {
    PoolCleaningScene* room = nullptr;

    void SetUp() override {
        GameFixture::SetUp();
        runner.run(PoolCleaningScene::createScene());
        room = layer<PoolCleaningScene>();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use `room` without a check.
        ASSERT_NE(room, nullptr);
    }

    std::size_t sounds(const char* path) { return runner.audio().countEffect(path); }
    // Lists the starts and stops of the grass cutter's sound in call order. A stop is recognised
    // by its id: if the cutter started as 7, a stop of 7 is kept and a stop of 9, some other
    // sound, is left out.
    std::vector<AudioCall> grassCalls() {
        std::vector<AudioCall> out;
        std::vector<unsigned> ids;
        for (const AudioCall& c : runner.audio().calls()) {
            // The id is noted before the stop test below, and calls come in time order, so a stop
            // finds the start it belongs to.
            if (c.kind == AudioCall::Kind::PlayEffect && c.path == kGrass) ids.push_back(c.id);
            const bool stopsOne = c.kind == AudioCall::Kind::StopEffect &&
                                  std::find(ids.begin(), ids.end(), c.id) != ids.end();
            if ((c.kind == AudioCall::Kind::PlayEffect && c.path == kGrass) || stopsOne)
                out.push_back(c);
        }
        return out;
    }
    void down(Vec2 p) { runner.down(p.x, p.y); }
    void move(Vec2 p) { runner.move(p.x, p.y); }
    void up(Vec2 p) { runner.up(p.x, p.y); }
    void drag(Vec2 from, Vec2 to, int steps = 4) { runner.drag(from.x, from.y, to.x, to.y, steps); }

    // Where the finger must take a held tool for its tip to land on `target`.
    static Vec2 fingerForTip(const cleaning::Tool& tool, Vec2 target) {
        // A held tool's position goes to the finger, so the tip's offset from that position is
        // taken off the target. With a tool at (480, 461), its tip at (470, 200) and the target
        // (338, 197), the offset is (-10, -261) and the finger goes to (348, 458).
        return target - (cleaning::tipPoint(tool) - tool.sprite->getPosition());
    }
    cleaning::Tool dirtTool() {
        return {room->dirtBrush, room->dirtPopup, room->dirtReady, room->dirtBrushTip};
    }
    cleaning::Tool webTool() {
        return {room->webBrush, room->webPopup, room->webReady, room->webBrushTip};
    }

    // Waits for the tray to stand open, then presses a button.
    void press(const Sprite* button) {
        // The tray takes 1 s to slide in, so 1.1 s lets it come to rest wherever the last step
        // left it.
        runner.advance(1.1);
        // A failed ASSERT leaves this helper but not the test that called it, so later failures in
        // the same test may only follow from this one.
        ASSERT_TRUE(room->trayOpen);
        tapNode(button);
    }

    // The dirt brush's tip onto each scrub spot in turn; the overlay fades.
    void scrubAllSpots() {
        press(room->dirtButton);
        ASSERT_TRUE(room->dirtReady);
        // A spot leaves the list as its scrub starts, so entry 0 is the next one each time. The
        // limit of four, the number of spots, ends the loop if something goes wrong.
        for (int n = 0; n < 4 && !room->scrubSpots.empty(); ++n) {
            const std::size_t before = room->scrubSpots.size();
            // One single move takes the tip straight to its spot; more steps could touch another
            // spot on the way.
            drag(centre(room->dirtBrush->getBoundingBox()),
                 fingerForTip(dirtTool(), room->scrubSpots[0]->getPosition()), 1);
            ASSERT_EQ(room->scrubSpots.size(), before - 1);
            // The scrub lasts about a second and the brush cannot be used during it, so the next
            // drag has to wait.
            runner.advance(1.1);
        }
        ASSERT_TRUE(room->scrubSpots.empty());
    }
    // A wipe-off tool picked up and taken to each mark in turn, one move each.
    void wipeAll(const Sprite* button, Sprite* tool, SpriteList& marks) {
        press(button);
        while (!marks.empty()) {
            const std::size_t before = marks.size();
            // The finger goes to the mark itself, with no correction for a tip as the two scrub
            // brushes need.
            drag(centre(tool->getBoundingBox()), marks[0]->getPosition(), 1);
            // Also what ends the loop when a tool stops working: the assertion returns instead of
            // trying the same mark for ever.
            ASSERT_EQ(marks.size(), before - 1) << tool->getName();
        }
    }
    void scrubWebs() {
        press(room->webButton);
        for (Sprite* web : {room->web1, room->web2}) {
            drag(centre(room->webBrush->getBoundingBox()),
                 fingerForTip(webTool(), web->getPosition()));
            // The tag changes as the scrub starts, while the cobweb is still visible; it is hidden
            // later, within the wait that follows.
            ASSERT_EQ(web->getTag(), cleaning::kScrubbedWeb) << web->getName();
            runner.advance(2.1);
        }
    }
    void sprayCracks() {
        press(room->cracksButton);
        while (!room->crackMarks.empty()) {
            const std::size_t before = room->crackMarks.size();
            drag(centre(room->shower->getBoundingBox()), room->crackMarks[0]->getPosition(), 1);
            // A crack stays in its list until the spray ends, so the size is compared after the
            // wait and not straight after the drag as with the other marks.
            runner.advance(0.6);
            ASSERT_EQ(room->crackMarks.size(), before - 1);
        }
    }
    // All five tools, in the tray's order from the top.
    void cleanEverything() {
        // The order of the calls is free for the room but fixed for the recorded script. Each
        // tool's last mark brings the tray back, and the next press waits for it.
        sprayCracks();
        wipeAll(room->fungusButton, room->spotBrush, room->fungusPatches);
        scrubAllSpots();
        scrubWebs();
        wipeAll(room->grassButton, room->grassMachine, room->grassTufts);
        // Lets the last tool finish leaving before a test looks at the valve or at the tools'
        // places.
        runner.advance(1.1);
    }
    void tapValve() { tapNode(room->valveSprite); }
};

// --- set-up ---------------------------------------------------------------------------

TEST_F(Pool, SetUpLaysOutTheRoomAsGiven) {
    EXPECT_EQ(runner.host().count("hideAddBanner"), 1u);
    EXPECT_EQ(runner.host().count("showAddBanner"), 0u);
    // The engine logs a line with these words when a picture cannot be found.
    EXPECT_FALSE(runner.log().contains("engine: picture")) << "every pool picture exists";

    // `at` is relative to the parent, and `shown` is the sprite's own flag, whatever its opacity
    // is.
    struct Row {
        const Sprite* s;
        const char* picture;
        Vec2 at;
        int z;
        bool shown;
    };
    // The five buttons are placed in the tray's coordinates and the two tips in their brush's, so
    // (38.87, 379) is not a place on the canvas. The pop-ups share one place.
    const Row rows[] = {
        {room->background, "pool cleaning scene/bg/bg.png", {480, 320}, 0, true},
        {room->dirtOverlay, "pool cleaning scene/dirt/dirt.png", {537.46f, 210}, 0, true},
        {room->poolWater, "pool cleaning scene/pool water/1.png", {493, 152}, 0, true},
        {room->web1, "pool cleaning scene/web/1.png", {242, 561}, 0, true},
        {room->web2, "pool cleaning scene/web/1.png", {662, 548}, 0, true},
        {room->cracksButton, "pool cleaning scene/buttons/cracks.png", {38.87f, 379}, 0, true},
        {room->fungusButton, "pool cleaning scene/buttons/fungus.png", {37.18f, 306}, 0, true},
        {room->dirtButton, "pool cleaning scene/buttons/dirt.png", {39.72f, 222}, 0, true},
        {room->webButton, "pool cleaning scene/buttons/web.png", {40.56f, 142}, 0, true},
        {room->grassButton, "pool cleaning scene/buttons/grass-machine.png", {38.87f, 60}, 0, true},
        {room->water, "bedroom scene/cracks/spray/water.png", {480, 461}, 1, false},
        {room->shower, "bedroom scene/cracks/spray/shower1.png", {580, 361}, 2, false},
        {room->dirtBrush, "pool cleaning scene/dirt/brush.png", {480, 461}, 2, false},
        {room->dirtBrushTip, "reception scene/rect.png", {54.37f, 27}, 0, false},
        {room->spotBrush, "bedroom scene/spots/brush.png", {480, 228}, 2, false},
        {room->grassMachine, "pool cleaning scene/grass machine/machine.png", {480, 228}, 2, false},
        {room->webBrush, "bedroom scene/web/brush.png", {480, 251}, 2, false},
        {room->webBrushTip, "reception scene/rect.png", {94.51f, 117}, 0, false},
        {room->waterPipe, "pool cleaning scene/pool water/waterpipe.png", {210.42f, 166}, 2, true},
        {room->waterMotor, "pool cleaning scene/water moter/motor.png", {921.97f, 348}, 2, true},
        {room->valveSprite, "pool cleaning scene/water moter/walve.png", {939.72f, 388}, 2, true},
        {room->dirtPopup, "pool cleaning scene/pop up/dirt.png", {65.83f, 530}, 22, false},
        {room->grassPopup, "pool cleaning scene/pop up/grass.png", {65.83f, 530}, 22, false},
        {room->webPopup, "reception scene/pop up/web.png", {65.83f, 530}, 22, false},
        {room->fungusPopup, "pool cleaning scene/pop up/fungus.png", {65.83f, 530}, 22, false},
        {room->crackPopup, "pool cleaning scene/pop up/crack.png", {65.83f, 530}, 22, false},
        {room->nextButton, "home.png", {960 - 75, 540}, 22, false},  // home.png is 150 wide
        {room->pointerHand, "laundry scene/hand.png", {939.09f, 327}, 22, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picture);
        // Fatal, since the lines below go through the pointer.
        ASSERT_NE(r.s, nullptr);
        EXPECT_EQ(r.s->pictureName(), r.picture);
        EXPECT_EQ(r.s->getPosition(), r.at);
        EXPECT_EQ(r.s->getLocalZOrder(), r.z);
        EXPECT_EQ(r.s->isVisible(), r.shown);
    }
    // The buttons have to be children of the tray to slide in and out with it.
    for (const Sprite* b : {room->cracksButton, room->fungusButton, room->dirtButton,
                            room->webButton, room->grassButton})
        EXPECT_EQ(b->getParent(), room->tray);
    EXPECT_EQ(room->dirtBrushTip->getParent(), room->dirtBrush);
    EXPECT_EQ(room->webBrushTip->getParent(), room->webBrush);
    EXPECT_FLOAT_EQ(room->dirtBrushTip->getScaleX(), 2);
    // With a y of 1 the brush hangs down from its position, which is why a scrub puts that
    // position well above the spot.
    EXPECT_EQ(room->dirtBrush->getAnchorPoint(), Vec2(0.55f, 1));
    EXPECT_FLOAT_EQ(room->water->getScale(), 0.4f);
    EXPECT_FLOAT_EQ(room->shower->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(room->spotBrush->getScale(), 2);
    EXPECT_FLOAT_EQ(room->poolWater->getScale(), 0.53f);
    // The water counts as visible but is fully transparent until the valve lets it fade in, while
    // the ripples are hidden by their flag.
    EXPECT_EQ(room->poolWater->getOpacity(), 0);
    EXPECT_FLOAT_EQ(room->poolRipples->getScale(), 0.53f);
    EXPECT_FALSE(room->poolRipples->isVisible());
    EXPECT_FLOAT_EQ(room->pointerHand->getRotation(), 135);
    EXPECT_EQ(room->pointerHand->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(room->tray->getLocalZOrder(), 5);
    for (const Sprite* tool :
         {room->shower, room->dirtBrush, room->spotBrush, room->grassMachine, room->webBrush})
        EXPECT_EQ(tool->getTag(), engine::Node::kInvalidTag) << tool->getName();

    // Holds a reference to the room's list, which is compared entry by entry with the places in
    // `at`.
    struct List {
        const SpriteList& list;
        std::vector<Vec2> at;
        const char* picture;  // null: numbered from 1
    };
    // The order is part of what is tested: marks are tried in list order, and the other tests pick
    // them by index.
    const List lists[] = {
        {room->scrubSpots,
         {{338.03f, 197}, {529.01f, 202}, {572.11f, 113}, {699.72f, 153}},
         "reception scene/rect.png"},
        {room->grassTufts,
         {{74, 235},
          {57, 216},
          {38, 191},
          {30, 62},
          {74, 66},
          {60, 41},
          {93, 47},
          {145, 32},
          {183, 20},
          {213, 20},
          {256, 20},
          {235, 35},
          {187, 40},
          {342, 16},
          {413, 19},
          {376, 14},
          {445, 13},
          {493, 8}},
         "pool cleaning scene/grass machine/grass.png"},
        {room->fungusPatches,
         {{291.55f, 149},
          {603.38f, 351},
          {785.92f, 143},
          {575.49f, 201},
          {341.41f, 326},
          {412.39f, 223},
          {447.89f, 109},
          {683.66f, 84},
          {475.77f, 308}},
         nullptr},
        {room->crackMarks, {{217, 486}, {446, 534}, {501, 586}, {668, 438}}, nullptr},
    };
    for (const List& l : lists) {
        // Fatal, because the loop indexes both lists by the size of one.
        ASSERT_EQ(l.list.size(), l.at.size());
        for (std::size_t i = 0; i < l.at.size(); ++i) {
            SCOPED_TRACE(l.list[i]->getName());
            EXPECT_EQ(l.list[i]->getPosition(), l.at[i]);
            if (l.picture) {
                EXPECT_EQ(l.list[i]->pictureName(), l.picture);
            }
        }
    }
    // Picture numbers start at 1 and list indexes at 0, so patch d is entry d - 1.
    for (int d = 1; d <= 9; ++d)
        EXPECT_EQ(room->fungusPatches[static_cast<std::size_t>(d - 1)]->pictureName(),
                  "pool cleaning scene/fungus/" + std::to_string(d) + ".png");
    for (int d = 1; d <= 4; ++d) {
        const Sprite* crack = room->crackMarks[static_cast<std::size_t>(d - 1)];
        EXPECT_EQ(crack->pictureName(),
                  "pool cleaning scene/mirror cracks/" + std::to_string(d) + ".png");
        // The tag keeps a crack's number when its index changes as earlier cracks are removed.
        EXPECT_EQ(crack->getTag(), d);
    }
    // These hidden sprites are touch areas for the brush tip. Their scale widens the area to twice
    // the picture's width and leaves its height alone.
    for (const Sprite* spot : room->scrubSpots) {
        EXPECT_FALSE(spot->isVisible());
        EXPECT_FLOAT_EQ(spot->getScaleX(), 2);
        EXPECT_FLOAT_EQ(spot->getScaleY(), 1);
    }

    // Start values of the flags and counters.
    EXPECT_TRUE(room->dirtButtonOn && room->fungusButtonOn && room->grassButtonOn &&
                room->webButtonOn && room->cracksButtonOn && room->trayOpen);
    // Joined by "or" and expected to be false, so a single flag that is already set fails the
    // check.
    EXPECT_FALSE(room->dirtReady || room->spotReady || room->grassReady || room->webReady ||
                 room->showerReady || room->valveActive);
    EXPECT_EQ(room->valveTaps, 0);
    EXPECT_EQ(room->sprayedCrack, nullptr);

    // The water jet: at the pipe's mouth, turned and stopped.
    ASSERT_NE(room->waterJet, nullptr);
    EXPECT_EQ(room->waterJet->definition(), "bathroom/showerParticle.plist");
    // The same height as the pipe and 20 to the right of its position: 210.42 + 20 = 230.42.
    EXPECT_EQ(room->waterJet->getPosition(), Vec2(230.42f, 166));
    EXPECT_EQ(room->waterJet->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(room->waterJet->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(room->waterJet->getRotation(), 270);
    EXPECT_EQ(room->waterJet->getGravity(), Vec2(0, -200));
    // The jet is made with the room but sends out nothing until the first tap on the valve.
    EXPECT_FALSE(room->waterJet->isActive());
}

// The rows are built in their order: among siblings of one z-order the later
// row is drawn on top. Every row not given a turn, a scale, an anchor, an
// opacity or a tag has none; the four scenery rows lie where given.
TEST_F(Pool, TheRowsAreBuiltInTheirOrderWithOnlyTheLooksTheyAreGiven) {
    using cleaningtest::appendNumbered;
    using cleaningtest::childNames;
    // Starts with the children of z-order 0. Within one z-order the order is that of making, so
    // moving a line in the set-up changes this list.
    std::vector<std::string> order = {"sky",         "background", "dirtOverlay", "poolWater",
                                      "poolRipples", "plant",      "lounger",     "lifebuoy",
                                      "web1",        "web2"};
    // Adds a name for each entry, "scrubSpots[1]" to "scrubSpots[4]" and so on; these are still
    // z-order 0 and come after the cobwebs.
    for (const auto& [list, count] : {std::pair{"scrubSpots", 4}, std::pair{"grassTufts", 18},
                                      std::pair{"fungusPatches", 9}, std::pair{"crackMarks", 4}})
        appendNumbered(order, list, count);
    for (const char* name :
         {"water",                                                                      // z 1
          "shower", "dirtBrush", "spotBrush", "grassMachine", "webBrush", "waterPipe",  // z 2
          "waterMotor", "valveSprite", "waterJet", "tray", "sparkles", "dirtPopup", "grassPopup",
          "webPopup", "fungusPopup", "crackPopup", "nextButton", "pointerHand"})
        order.push_back(name);
    // The whole list is compared, so a new, a lost or a renamed child fails here and `order` has
    // to be changed along with the room.
    EXPECT_EQ(childNames(room), order);
    EXPECT_EQ(childNames(room->tray),
              (std::vector<std::string>{"cracksButton", "fungusButton", "dirtButton", "webButton",
                                        "grassButton"}));
    EXPECT_EQ(childNames(room->dirtBrush), std::vector<std::string>{"dirtBrushTip"});
    EXPECT_EQ(childNames(room->webBrush), std::vector<std::string>{"webBrushTip"});

    struct Scenery {
        const char* name;
        const char* picture;
        Vec2 at;
    };
    // A child that is not a sprite is stored as null, and asking for an unknown name gives null as
    // well, so the checks for null below cover both.
    std::map<std::string, const Sprite*> byName;
    for (const auto& child : room->getChildren())
        byName[child->getName()] = dynamic_cast<const Sprite*>(child.get());
    for (const Scenery& row : {Scenery{"plant", "pool cleaning scene/bg/3.png", {198, 288}},
                               Scenery{"lounger", "pool cleaning scene/bg/1.png", {788, 334}},
                               Scenery{"lifebuoy", "pool cleaning scene/bg/2.png", {734, 444}}}) {
        SCOPED_TRACE(row.name);
        const Sprite* s = byName[row.name];
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->pictureName(), row.picture);
        EXPECT_EQ(s->getPosition(), row.at);
    }
    const Sprite* sky = byName["sky"];
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->pictureName(), "pool cleaning scene/bg/sky.png");
    EXPECT_FLOAT_EQ(sky->getPositionX(), 480);
    EXPECT_FLOAT_EQ(sky->getBoundingBox().maxY(), 640) << "against the top edge";
    EXPECT_EQ(room->tray->pictureName(), "pool cleaning scene/buttons/grid.png");
    EXPECT_FLOAT_EQ(room->tray->getPositionY(), 300);
    // One frame of the slide has already run. The way is 100 long, from -57.75 to 42.25, in 1 s,
    // so at even speed that is about 1.7, within the 2 allowed.
    EXPECT_NEAR(room->tray->getPositionX(), -57.75f, 2) << "it starts outside the left edge";
    EXPECT_FLOAT_EQ(room->poolRipples->getPositionX(), 493);
    // Here too a frame has passed: 6 up in 1 s makes 0.1 in a frame.
    EXPECT_NEAR(room->poolRipples->getPositionY(), 152, 0.2f);
    // The sparkle effect, made last, waits stopped at the middle of the canvas.
    const engine::ParticleSystem* fx = cleaningtest::findSparkles(room);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getPosition(), Vec2(480, 320));
    EXPECT_EQ(fx->getLocalZOrder(), 20);
    EXPECT_FALSE(fx->isActive());

    using cleaningtest::Looks;
    // Lists the children that differ from the plain look; a child with no entry must have no turn,
    // scale, anchor, opacity or tag of its own. A deliberate change of a look therefore needs an
    // entry here.
    const std::map<std::string, Looks> given = {
        {"poolWater", {.scale = {0.53f, 0.53f}, .opacity = 0}},
        {"poolRipples", {.scale = {0.53f, 0.53f}}},
        {"scrubSpots[1]", {.scale = {2, 1}}},
        {"scrubSpots[2]", {.scale = {2, 1}}},
        {"scrubSpots[3]", {.scale = {2, 1}}},
        {"scrubSpots[4]", {.scale = {2, 1}}},
        {"water", {.scale = {0.4f, 0.4f}}},
        {"shower", {.scale = {1.5f, 1.5f}}},
        {"dirtBrush", {.anchor = {0.55f, 1}}},
        {"spotBrush", {.scale = {2, 2}}},
        {"pointerHand", {.rotation = 135, .pulses = true}},
        {"waterJet", {.rotation = 270, .scale = {0.8f, 1}, .effect = true}},
        {"sparkles", {.effect = true}},
    };
    // The cracks alone carry their numbers.
    cleaningtest::expectLooks(
        room, given, [](const std::string& name) { return name.rfind("crackMarks", 0) == 0; });
}

TEST_F(Pool, TheTraySlidesInFromTheLeftAndTheRipplesBob) {
    // Negative means still left of the canvas edge.
    EXPECT_LT(room->tray->getPositionX(), 0) << "a frame into its slide from -57.75";
    // The second water layer bobs from set-up on, while it is still hidden:
    // up to 158 in 1 s, down to 146 in 2 s.
    const float y0 = room->poolRipples->getPositionY();
    // Half way up, so the height must have grown whatever the exact curve is.
    runner.advance(0.5);
    EXPECT_GT(room->poolRipples->getPositionY(), y0);
    runner.advance(0.5);
    EXPECT_EQ(room->tray->getPosition(), Vec2(42.25f, 300));
    EXPECT_NEAR(room->poolRipples->getPositionY(), 158, 0.2);
    runner.advance(1.5);
    // The way down is 12 in 2 s, so after 1.5 s it has dropped 9: 158 - 9 = 149.
    EXPECT_NEAR(room->poolRipples->getPositionY(), 149, 0.2);
    EXPECT_EQ(room->poolRipples->getPositionX(), 493);
}

// --- the pictures fit the rules ------------------------------------------------------

TEST_F(Pool, TheTrayAndItsButtonsAreOnTheCanvasWhenInAndOffItWhenOut) {
    runner.advance(1.1);
    const Rect tray = room->tray->getBoundingBox();
    EXPECT_TRUE(tray.minX() >= 0 && tray.maxX() <= 960 && tray.minY() >= 0 && tray.maxY() <= 640);
    std::vector<Rect> boxes;
    for (const Sprite* b : {room->cracksButton, room->fungusButton, room->dirtButton,
                            room->webButton, room->grassButton}) {
        const Vec2 c = worldCentre(b);
        // The extra limit on x keeps the middle of a button off the very edge, where a finger
        // could hardly hit it.
        EXPECT_TRUE(onCanvas(c) && c.x > 20) << b->getName() << " can be touched";
        // Each box is compared with those before it, which covers every pair once. All are in the
        // tray's coordinates, so they can be compared directly.
        for (const Rect& other : boxes)
            EXPECT_FALSE(other.intersectsRect(b->getBoundingBox())) << b->getName();
        boxes.push_back(b->getBoundingBox());
    }
    // Puts the tray at its outside place directly instead of waiting for a slide.
    room->tray->setPosition(-57.75f, 300);
    EXPECT_LE(room->tray->getBoundingBox().maxX(), 0) << "out of view when out";
}

TEST_F(Pool, TheScrubbingDirtBrushHoldsItsTipOnItsSpotAndTheFingerReachesEachSpot) {
    const cleaning::Tool brush = dirtTool();
    for (const Sprite* spot : room->scrubSpots) {
        SCOPED_TRACE(spot->getName());
        // The finger must stay on the canvas even though the brush hangs below it, or that spot
        // could not be cleaned.
        EXPECT_TRUE(onCanvas(fingerForTip(brush, spot->getPosition())));
        // This is where a scrub puts the brush. The tip is read after the move, since it depends
        // on the sprite's place at that moment.
        room->dirtBrush->setPosition(spot->getPosition() + Vec2{0, cleaning::kScrubLift});
        const Vec2 tip = cleaning::tipPoint(brush);
        // The tip must lie in its own spot and in no other; otherwise a brush hanging at one spot
        // would touch a neighbour as well.
        for (const Sprite* other : room->scrubSpots)
            EXPECT_EQ(other->getBoundingBox().containsPoint(tip), other == spot)
                << other->getName();
        // The bristles come down onto the pool floor where the spot is.
        EXPECT_LT(room->dirtBrush->getBoundingBox().minY(), spot->getBoundingBox().maxY());
        // The spots clean the dirt picture, so they have to lie on it.
        EXPECT_TRUE(room->dirtOverlay->getBoundingBox().containsPoint(spot->getPosition()));
    }
}

TEST_F(Pool, TheWebBrushReachesEachCobwebAndThePopupsAndTheValveAreOnTheCanvas) {
    // A cobweb near the top needs the brush high up, and the finger must not leave the canvas to
    // get it there.
    for (const Sprite* web : {room->web1, room->web2})
        EXPECT_TRUE(onCanvas(fingerForTip(webTool(), web->getPosition()))) << web->getName();
    for (const Sprite* popup :
         {room->dirtPopup, room->grassPopup, room->fungusPopup, room->crackPopup}) {
        const Rect b = popup->getBoundingBox();
        EXPECT_TRUE(b.minX() >= 0 && b.maxY() <= 640) << popup->getName();
        // A pop-up over the valve would cover what the player has to touch.
        EXPECT_FALSE(b.intersectsRect(room->valveSprite->getBoundingBox()));
    }
    const Rect valve = room->valveSprite->getBoundingBox();
    // Sets a smallest size of 40 by 40, so that a finger can hit the valve.
    EXPECT_TRUE(valve.maxX() <= 960 && valve.size.width >= 40 && valve.size.height >= 40);
    EXPECT_FALSE(valve.intersectsRect(room->nextButton->getBoundingBox()));
    // The pointer hand's fingertip, (24, 26) in its own picture, is on the valve.
    const Vec2 fingertip = room->pointerHand->convertToWorldSpace({24, 26});
    EXPECT_TRUE(valve.containsPoint(fingertip)) << fingertip.x << "," << fingertip.y;
}

// --- tray buttons ------------------------------------------------------------------

TEST_F(Pool, ATrayButtonAnswersWhileTheTraySlidesIn) {
    // At 0.8 s the slide of 1 s is not over, yet trayOpen is true from the start, and that flag is
    // what lets a button answer.
    runner.advance(0.8);
    ASSERT_LT(room->tray->getPositionX(), 42.25f) << "still on its way in";
    tapNode(room->dirtButton);
    EXPECT_FALSE(room->dirtButtonOn);
    EXPECT_TRUE(room->dirtReady);
    EXPECT_TRUE(room->dirtBrush->isVisible());
    EXPECT_FALSE(room->trayOpen);
    EXPECT_EQ(sounds(kPick), 1u);
    // The way out starts from where the tap caught the tray, and the slide in must not pull it
    // back.
    runner.advance(0.55);
    EXPECT_EQ(room->tray->getPosition(), Vec2(-57.75f, 300)) << "slid out in 0.5 s";
}

TEST_F(Pool, EachTrayButtonReleasesItsOwnToolOnceAndTheClosedTrayIgnoresTouches) {
    // `on` and `ready` are references to the room's own flags, so the test reads them live and can
    // set them back.
    struct Case {
        Sprite* button;
        bool& on;
        Sprite* tool;
        bool& ready;
    };
    for (const Case& c :
         {Case{room->dirtButton, room->dirtButtonOn, room->dirtBrush, room->dirtReady},
          Case{room->fungusButton, room->fungusButtonOn, room->spotBrush, room->spotReady},
          Case{room->grassButton, room->grassButtonOn, room->grassMachine, room->grassReady},
          Case{room->webButton, room->webButtonOn, room->webBrush, room->webReady},
          Case{room->cracksButton, room->cracksButtonOn, room->shower, room->showerReady}}) {
        SCOPED_TRACE(c.button->getName());
        // Waits until the tray has come back from the previous case.
        runner.advance(1.1);
        // The count grows from case to case, so each one compares with its own starting value.
        const std::size_t picks = sounds(kPick);
        tapNode(c.button);
        EXPECT_FALSE(c.on);
        EXPECT_TRUE(c.ready && c.tool->isVisible());
        EXPECT_EQ(sounds(kPick), picks + 1);
        // Back in, as if its task were done: the used button does nothing again.
        c.ready = false;
        c.tool->setVisible(false);
        // Brings the tray back without finishing the task; the two places are where it stands when
        // in and when out.
        cleaning::trayIn({room->tray, {42.25f, 300}, {-57.75f, 300}, room->trayOpen});
        runner.advance(1.1);
        // `ready` was cleared above, so if the button still worked this tap would set it again.
        tapNode(c.button);
        EXPECT_FALSE(c.ready) << "each button releases its tool once";
    }
    // With the tray out, a touch where a button was does nothing.
    room->dirtButtonOn = true;
    // The dirt button has just been switched on again, so the closed tray is the one thing left
    // that can stop the touch.
    cleaning::trayOut({room->tray, {42.25f, 300}, {-57.75f, 300}, room->trayOpen});
    runner.advance(0.6);
    runner.tap(42, 307);
    EXPECT_FALSE(room->dirtReady);
}

// --- the tools ---------------------------------------------------------------------

TEST_F(Pool, ATouchOnNothingIsClaimedAndAHeldScrubToolJumpsToTheFinger) {
    // No sound call at all means that no tool, button or valve took the touch.
    runner.tap(700, 600);
    EXPECT_EQ(runner.audio().calls().size(), 0u) << "nothing to answer it";
    press(room->dirtButton);
    const Vec2 grip = centre(room->dirtBrush->getBoundingBox());
    // The dirt brush stays held after the finger lifts, unlike the spot brush and the grass
    // cutter, which are put down.
    drag(grip, {800, 620}, 2);  // the tip meets no spot up there
    EXPECT_EQ(room->dirtBrush->getTag(), cleaning::kHeld) << "not put down at the touch end";
    // This touch starts away from the brush. Because the brush is still held it goes to the
    // finger, and it ends exactly at the finger's last place, with no offset kept from the grip.
    drag({900, 600}, {850, 630}, 2);
    EXPECT_EQ(room->dirtBrush->getPosition(), Vec2(850, 630));
}

TEST_F(Pool, EachScrubFadesTheOverlayBy51AndTheLastLeavesItAt51) {
    press(room->dirtButton);
    // Keeps the spot alive and at hand after it has left the list.
    const Ref<Sprite> first = room->scrubSpots[0];
    drag(centre(room->dirtBrush->getBoundingBox()), fingerForTip(dirtTool(), first->getPosition()),
         1);
    EXPECT_FALSE(room->scrubSpots.contains(first)) << "leaves its list as the scrub starts";
    EXPECT_EQ(first->getParent(), room) << "and stays on the layer";
    // 270 above the spot is cleaning::kScrubLift; from there the brush hangs down onto it.
    EXPECT_EQ(room->dirtBrush->getPosition(), first->getPosition() + Vec2(0, 270));
    // The brush is let go at once, so further moves of the same finger do not drag it out of its
    // scrub.
    EXPECT_EQ(room->dirtBrush->getTag(), cleaning::kAtRest);
    EXPECT_FALSE(room->dirtReady);
    EXPECT_EQ(room->dirtOverlay->getOpacity(), 255) << "fades when the scrub ends";
    runner.advance(0.5);
    // Half way through the scrub the brush is tilted; by the end it must be upright again.
    EXPECT_FLOAT_EQ(room->dirtBrush->getRotation(), 10);
    runner.advance(0.55);
    EXPECT_FLOAT_EQ(room->dirtBrush->getRotation(), 0);
    // One step down: 255 - 51 = 204.
    EXPECT_EQ(room->dirtOverlay->getOpacity(), 204);
    EXPECT_TRUE(room->dirtReady);
    EXPECT_EQ(sounds(kSparkle), 0u) << "no burst per spot";

    // Going on from 204, the three other spots give 153, 102 and 51, so a trace of dirt stays
    // after the last one.
    for (const std::uint8_t expected : {153, 102, 51}) {
        drag(centre(room->dirtBrush->getBoundingBox()),
             fingerForTip(dirtTool(), room->scrubSpots[0]->getPosition()), 1);
        runner.advance(1.1);
        EXPECT_EQ(room->dirtOverlay->getOpacity(), expected);
    }
    EXPECT_TRUE(room->dirtOverlay->isVisible()) << "never hidden";
    EXPECT_EQ(sounds(kSparkle), 1u);
    // After the last spot the brush is not made ready again, so it cannot be picked up while it
    // leaves.
    EXPECT_FALSE(room->dirtReady);
    EXPECT_TRUE(room->trayOpen) << "the tray comes back";
    runner.advance(1.0);
    EXPECT_GE(room->dirtBrush->getBoundingBox().minX(), 960) << "the brush has left";
}

TEST_F(Pool, AScrubWalkGoesOnPastTheSpotAfterAHitAndMatchesTheRestAtTheNewPlace) {
    press(room->dirtButton);
    // Spots 1 and 2 under the tip where the finger goes; spot 4 under the tip
    // at the brush's new place, 270 above spot 1.
    const Vec2 target = room->scrubSpots[0]->getPosition();
    // Spot 2 now lies exactly on spot 1, so both are under the tip when the finger arrives.
    room->scrubSpots[1]->setPosition(target);
    const Vec2 hangsAt = target + Vec2{0, cleaning::kScrubLift};
    // Puts the brush where the scrub of spot 1 will hang it, just to read where its tip will be;
    // spot 4 is then laid there and the brush goes back to its start.
    room->dirtBrush->setPosition(hangsAt);
    room->scrubSpots[3]->setPosition(cleaning::tipPoint(dirtTool()));
    room->dirtBrush->setPosition(480, 461);
    const Ref<Sprite> third = room->scrubSpots[2];
    drag(centre(room->dirtBrush->getBoundingBox()), fingerForTip(dirtTool(), target), 1);
    // One move starts two scrubs. Spot 1 is hit and moves the brush, and spot 4 is then met at the
    // brush's new place. Spot 2 stays although it lies under the tip: the walk passes over the
    // entry that follows a hit.
    ASSERT_EQ(room->scrubSpots.size(), 2u) << "spot 1 and spot 4 started";
    // With spot 3 as the second entry left, the first one must be spot 2.
    EXPECT_EQ(room->scrubSpots[1], third);
    runner.advance(1.1);
    // Two spots at 51 each: 255 - 102 = 153.
    EXPECT_EQ(room->dirtOverlay->getOpacity(), 255 - 2 * 51) << "each callback ran in full";
}

TEST_F(Pool, AtMostOneFungusPatchOrGrassTuftGoesPerMoveAtTheFirstContact) {
    // The two wipe-off tools share their rules, so one body plays both. `marks` refers to the
    // room's list and shrinks as the tool works.
    struct Case {
        Sprite* button;
        Sprite* tool;
        SpriteList& marks;
        Sprite* popup;
    };
    for (const Case& c :
         {Case{room->fungusButton, room->spotBrush, room->fungusPatches, room->fungusPopup},
          Case{room->grassButton, room->grassMachine, room->grassTufts, room->grassPopup}}) {
        SCOPED_TRACE(c.tool->getName());
        press(c.button);
        // Three marks under one spot, the later ones first in the list.
        const Vec2 at{600, 450};
        // The references keep the marks alive, so their parent can still be asked for after they
        // were taken off the screen.
        const Ref<Sprite> first = c.marks[0], second = c.marks[1], third = c.marks[2];
        for (Sprite* m : {first.get(), second.get(), third.get()}) m->setPosition(at);
        const std::size_t before = c.marks.size();
        // Touching the tool picks it up and shows the pop-up for its task, which goes away with
        // the first mark wiped.
        down(centre(c.tool->getBoundingBox()));
        EXPECT_TRUE(c.popup->isVisible());
        move({at.x - 200, at.y});  // no mark up there yet
        EXPECT_EQ(c.marks.size(), before);
        move(at);
        EXPECT_EQ(c.marks.size(), before - 1);
        EXPECT_EQ(first->getParent(), nullptr) << "the first in list order, off the screen";
        EXPECT_FALSE(c.popup->isVisible());
        EXPECT_EQ(second->getOpacity(), 255) << "no fading";
        // A second move to the same place takes the second mark: the limit is one per move, not
        // one per place.
        move(at);
        EXPECT_EQ(second->getParent(), nullptr);
        EXPECT_EQ(third->getParent(), room);
        up(at);
        EXPECT_EQ(c.tool->getTag(), cleaning::kAtRest) << "put down at the touch end";
        // A move after the finger has lifted, to show that the tool was really put down.
        move({100, 100});
        EXPECT_EQ(c.tool->getPosition(), at) << "and no longer follows";
        // Finish the kind: a burst, the tool leaves and the tray comes back.
        for (int n = 0; n < 30 && !c.marks.empty(); ++n)
            drag(centre(c.tool->getBoundingBox()), c.marks[0]->getPosition(), 1);
        // The loop above stops after 30 drags, more than the 18 tufts, so a tool that has stopped
        // working ends in a failure here and not in an endless loop.
        ASSERT_TRUE(c.marks.empty());
        const bool spots = c.tool == room->spotBrush;
        // The count runs on over both cases: 1 after the fungus, 2 after the grass.
        EXPECT_EQ(sounds(kSparkle), spots ? 1u : 2u) << "one burst as the list empties";
        EXPECT_TRUE(room->trayOpen);
        // Still 1 in the second case, because the grass cutter logs no such line.
        EXPECT_EQ(runner.log().count("spots Arr size = 0"), 1u) << "the spot brush's line only";
        runner.advance(1.1);
        EXPECT_GE(c.tool->getBoundingBox().minX(), 960);
    }
}

TEST_F(Pool, TheGrassCutterHumsFromThePickAndStopsAtEveryTouchEnd) {
    press(room->grassButton);
    EXPECT_EQ(sounds(kGrass), 0u) << "not while it only stands there";
    const Vec2 grip = centre(room->grassMachine->getBoundingBox());
    // The sound belongs to the touch that picks the machine up, not to the tray button that
    // brought it out.
    down(grip);
    auto calls = grassCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, AudioCall::Kind::PlayEffect);
    EXPECT_TRUE(calls[0].loop);
    // The room has to remember the id, as a stop needs it to name the right loop.
    EXPECT_EQ(room->grassSoundId, calls[0].id);
    move({700, 450});
    EXPECT_EQ(grassCalls().size(), 1u) << "it hums on while dragged";
    up({700, 450});
    calls = grassCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, AudioCall::Kind::StopEffect);
    // The stop names the loop that was started, so other sounds go on.
    EXPECT_EQ(calls[1].id, calls[0].id);

    // A touch beside the machine: nothing starts, and nothing is left humming.
    runner.tap(100, 600);
    // Still two calls: the end of a touch with nothing humming sends no further stop.
    EXPECT_EQ(grassCalls().size(), 2u);

    // A cancelled touch ends nothing; the next pick stops the old loop before
    // it starts a new one, and that touch's end stops the new one.
    down(centre(room->grassMachine->getBoundingBox()));
    // After the cancel the loop hums on, so the next pick finds it running. The calls are now
    // start, stop, start, stop, start.
    runner.cancel(700, 450);
    down(centre(room->grassMachine->getBoundingBox()));
    calls = grassCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[3].kind, AudioCall::Kind::StopEffect);
    EXPECT_EQ(calls[3].id, calls[2].id);
    EXPECT_EQ(calls[4].kind, AudioCall::Kind::PlayEffect);
    up({700, 450});
    calls = grassCalls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[5].id, calls[4].id);
    std::size_t playing = 0;
    for (const AudioCall& c : calls) playing += c.kind == AudioCall::Kind::PlayEffect ? 1 : 0;
    // Three starts among six calls; one start without its stop would break the balance.
    EXPECT_EQ(playing * 2, calls.size()) << "every loop started was stopped";
}

TEST_F(Pool, TheWebBrushScrubsEachCobwebOnceAndTheTaskEndsWithBoth) {
    press(room->webButton);
    // A tap is enough to pick this brush, and it stays in hand between touches, so the pop-up
    // stays as well.
    tapNode(room->webBrush);  // picked, and held after the finger lifts
    EXPECT_EQ(room->webBrush->getTag(), cleaning::kHeld);
    EXPECT_TRUE(room->webPopup->isVisible());
    // `a` is where the brush stands as the scrub starts, `b` where it is half a second later, and
    // `last` marks the cobweb that ends the task.
    struct Sweep {
        Sprite* web;
        Vec2 a, b;
        bool last;
    };
    for (const Sweep& w : {Sweep{room->web1, {211, 466}, {239, 508}, false},
                           Sweep{room->web2, {632, 460}, {655, 492}, true}}) {
        SCOPED_TRACE(w.web->getName());
        // From anywhere: the held brush jumps to the finger.
        down({300, 300});
        // A single move with the brush's tip on the cobweb starts the scrub; the brush then leaves
        // the finger for its own path.
        move(fingerForTip(webTool(), w.web->getPosition()));
        EXPECT_EQ(w.web->getTag(), cleaning::kScrubbedWeb);
        EXPECT_EQ(room->webBrush->getPosition(), w.a);
        EXPECT_FALSE(room->webPopup->isVisible());
        EXPECT_FALSE(room->webReady);
        up({300, 300});
        runner.advance(0.5);  // the first frame of an action starts it
        EXPECT_EQ(room->webBrush->getPosition(), w.b);
        // Together with the half second before, this makes 2.1 s, just past the end of the scrub.
        runner.advance(1.6);
        EXPECT_FALSE(w.web->isVisible());
        // Ready again after the first cobweb, but not after the second, which ends the task and
        // calls the tray back.
        EXPECT_EQ(room->webReady, !w.last);
        EXPECT_EQ(sounds(kSparkle), w.last ? 1u : 0u) << "a burst only when both are done";
        EXPECT_EQ(room->trayOpen, w.last);
        if (w.last) break;
        // Goes over the first cobweb again, now hidden. That the brush is still held shows that no
        // new scrub began, as one would have let it go.
        drag(centre(room->webBrush->getBoundingBox()),
             fingerForTip(webTool(), room->web1->getPosition()));
        EXPECT_EQ(room->webBrush->getTag(), cleaning::kHeld) << "a hidden cobweb is not scrubbed";
    }
}

TEST_F(Pool, TheShowerSpraysOneCrackAtATimeAndTakesItWhenTheSprayEnds) {
    press(room->cracksButton);
    Sprite* crack = room->crackMarks[1];
    // Crack 3 under the shower as well: the walk stops at the first.
    room->crackMarks[2]->setPosition(crack->getPosition());
    drag(centre(room->shower->getBoundingBox()), crack->getPosition(), 1);
    // The room remembers which crack is being sprayed, so that the end of the spray can remove
    // that one.
    EXPECT_EQ(room->sprayedCrack, crack);
    EXPECT_EQ(sounds("sounds/shower.wav"), 1u);
    // The shower stands left of and below the crack, and the water is drawn on the crack itself.
    EXPECT_EQ(room->shower->getPosition(), crack->getPosition() + Vec2(-50, -20));
    EXPECT_EQ(room->shower->pictureName(), "bedroom scene/cracks/spray/shower2.png");
    EXPECT_TRUE(room->water->isVisible());
    EXPECT_EQ(room->water->getPosition(), crack->getPosition());
    // Blocks a second spray until this one is over.
    EXPECT_FALSE(room->showerReady);
    runner.advance(0.6);
    EXPECT_EQ(room->shower->pictureName(), "bedroom scene/cracks/spray/shower1.png");
    EXPECT_FALSE(room->water->isVisible());
    EXPECT_EQ(room->crackMarks.size(), 3u);
    EXPECT_EQ(room->sprayedCrack, nullptr);
    EXPECT_TRUE(room->showerReady);
    // Crack 2 is gone, leaving 1, 3 and 4, so index 1 now holds the crack with tag 3.
    EXPECT_EQ(room->crackMarks[1]->getTag(), 3) << "crack 3 waits for its own spray";
}

// --- the valve ---------------------------------------------------------------------

TEST_F(Pool, TheValveDoesNothingBeforeAllFiveToolsWhileThePoolFillsOrAfterTheSecondTap) {
    // All five tools are still to be used, so the tap must not be counted.
    tapValve();
    EXPECT_EQ(room->valveTaps, 0) << "before any tool";
    cleanEverything();
    ASSERT_TRUE(room->valveActive);
    ASSERT_TRUE(room->pointerHand->isVisible());
    EXPECT_FALSE(room->nextButton->isVisible()) << "no next button yet";
    EXPECT_FALSE(room->trayOpen);
    // Sparkle bursts: one per tool, none more for the last one.
    EXPECT_EQ(sounds(kSparkle), 5u);

    const std::size_t picks = sounds(kPick);
    tapValve();
    EXPECT_EQ(room->valveTaps, 1);
    EXPECT_EQ(sounds(kPick), picks + 1);
    EXPECT_FALSE(room->pointerHand->isVisible());
    EXPECT_TRUE(room->waterJet->isActive());
    runner.advance(2.5);
    EXPECT_GT(room->waterJet->getParticleCount(), 0u);
    // The water fades in over 5 s, so 2.5 s gives half of 255, about 128, with 4 allowed for the
    // frame it falls on.
    EXPECT_NEAR(room->poolWater->getOpacity(), 128, 4) << "half full";
    tapValve();
    EXPECT_EQ(room->valveTaps, 1) << "nothing while the pool fills";
    // Brings the filling to 4.9 s, just before its end; the 0.2 s after it crosses the 5 s mark.
    runner.advance(2.4);
    EXPECT_FALSE(room->poolRipples->isVisible());
    runner.advance(0.2);
    EXPECT_EQ(room->poolWater->getOpacity(), 255);
    EXPECT_TRUE(room->poolRipples->isVisible());
    // The hand comes back to ask for the second tap, the one that turns the water off.
    EXPECT_TRUE(room->pointerHand->isVisible());
    EXPECT_TRUE(room->valveActive);
    EXPECT_TRUE(room->waterJet->isActive()) << "the jet runs on until the second tap";

    tapValve();
    // The second tap stops the jet and shows the way out; from here the count stays at 2.
    EXPECT_EQ(room->valveTaps, 2);
    EXPECT_FALSE(room->waterJet->isActive());
    EXPECT_TRUE(room->nextButton->isVisible());
    EXPECT_FALSE(room->pointerHand->isVisible());
    EXPECT_EQ(runner.log().count("showing next btn..."), 1u);
    tapValve();
    tapValve();
    EXPECT_EQ(room->valveTaps, 2) << "the third and later taps do nothing";
    EXPECT_EQ(runner.log().count("showing next btn..."), 1u);
}

// --- leaving -----------------------------------------------------------------------

TEST_F(Pool, TheHomeButtonSetsSceneNum3BeforeTheLoadingScreenIsMade) {
    int sceneNumWhenAsked = 0;
    std::string asked;
    // The observer reads sceneNum at the moment the new scene is handed over. The loading scene
    // depends on that value, so setting it afterwards would be too late.
    director().setSceneObserver([&](engine::Scene* s) {
        asked = s->layerClassName();
        sceneNumWhenAsked = LoadingScene::sceneNum;
    });
    // The home button is there from the set-up on but hidden, and a hidden button must not take
    // the touch.
    tapNode(room->nextButton);
    EXPECT_EQ(sounds("sounds/btnclick.wav"), 0u) << "hidden, it does nothing";
    cleanEverything();
    tapValve();
    runner.advance(5.1);
    tapValve();
    // Still the starting value, so the 3 seen below comes from the button.
    ASSERT_EQ(LoadingScene::sceneNum, 1);
    tapNode(room->nextButton);
    EXPECT_EQ(sounds("sounds/btnclick.wav"), 1u);
    EXPECT_EQ(LoadingScene::sceneNum, 3);
    // The observer has been told before another frame runs; the scene itself changes with the next
    // frame.
    EXPECT_EQ(asked, "LoadingScene");
    EXPECT_EQ(sceneNumWhenAsked, 3);
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "LoadingScene");
    EXPECT_FALSE(director().isTransitioning()) << "no transition";
}

// --- the whole room ----------------------------------------------------------------

struct Ending {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores
    // alone.
    const char* name;
    bool adClosesAtOnce;
    double longestWait;  // seconds on the loading screen
};
class PoolPlaythrough : public Pool, public ::testing::WithParamInterface<Ending> {};

TEST_P(PoolPlaythrough, ByTouchesAloneThroughTheLoadingScreenToTheTitleScreen) {
    // Left without an answer, the other ending waits for the countdown.
    if (GetParam().adClosesAtOnce) runner.host().setAnswer("isInterstialClosed", true);
    std::vector<std::string> route;
    double loadingAt = 0, titleAt = 0;
    // Writes down each scene the director is given and when, so the stay on the loading screen can
    // be measured.
    director().setSceneObserver([&](engine::Scene* s) {
        // The title comes wrapped in a cross-fade; the scene inside it is the one whose name is
        // wanted.
        if (auto* t = dynamic_cast<engine::TransitionScene*>(s)) s = t->incoming();
        route.push_back(s->layerClassName());
        (route.back() == "LoadingScene" ? loadingAt : titleAt) = director().totalTime();
    });
    cleanEverything();
    tapValve();
    runner.advance(5.1);
    tapValve();
    EXPECT_EQ(sounds(kSparkle), 5u);
    EXPECT_EQ(runner.log().count("spots Arr size = 0"), 1u);
    EXPECT_FALSE(runner.log().contains("engine: picture"));
    for (const SpriteList* l :
         {&room->scrubSpots, &room->fungusPatches, &room->grassTufts, &room->crackMarks})
        EXPECT_TRUE(l->empty());
    // What four scrubs leave of the dirt: 255 - 4 * 51.
    EXPECT_EQ(room->dirtOverlay->getOpacity(), 51);
    for (const Sprite* tool :
         {room->shower, room->dirtBrush, room->spotBrush, room->grassMachine, room->webBrush})
        EXPECT_GE(tool->getBoundingBox().minX(), 960) << tool->getName() << " has left";

    tapNode(room->nextButton);
    // Steps frame by frame up to 20 s, well over the 12 s countdown, so a loading screen that does
    // not leave ends the loop and fails below.
    for (int i = 0; i < 20 * 60 && sceneClass() != "MainScene"; ++i) runner.frames(1);
    const std::vector<std::string> expected = {"LoadingScene", "MainScene"};
    EXPECT_EQ(route, expected);
    EXPECT_LE(titleAt - loadingAt, GetParam().longestWait) << "time on the loading screen";
    runner.advance(0.6);  // the cross-fade
    EXPECT_EQ(sceneClass(), "MainScene");
    runner.frames(1);
    // Counts the nodes reachable from the running scene. If more are alive than that, something
    // still holds a node of a scene that was left.
    std::size_t inScene = 0;
    runner.scene()->forEachInDrawOrder([&](engine::Node&) { ++inScene; });
    EXPECT_EQ(engine::Node::liveCount(), inScene) << "the pool and loading scenes were freed";
}
// With the ad closed the screen may stay for 0.1 s, six frames; without an answer it may take its
// 12 s and the same margin.
INSTANTIATE_TEST_SUITE_P(Endings, PoolPlaythrough,
                         ::testing::Values(Ending{"AdClosed", true, 0.1},
                                           Ending{"CountdownRunsOut", false, 12.1}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// The committed file under tests/scripts/. With GLINTWICK_WRITE_SCRIPTS=DIR
// set, `text` is first written to DIR (DIR = that folder updates it).
std::string committed(const std::string& name, const std::string& text) {
    // Runs in write mode only. If DIR is another folder, the text read back below is still the old
    // committed one, so the comparison can go on failing.
    if (const char* dir = std::getenv("GLINTWICK_WRITE_SCRIPTS"))
        std::ofstream(std::string(dir) + "/" + name, std::ios::binary) << text;
    return readText(std::string(GLINTWICK_SOURCE_DIR) + "/tests/scripts/" + name);
}

// From the title screen by selection card 6, then the playthrough's touches.
const char* const kRouteToThePool =
    "# The pool area played to its end, from the title screen by the sixth\n"
    "# selection card; the ad closes at once, so the loading screen leaves for\n"
    "# the title screen on its first tick.\n"
    "host answer isInterstialClosed true\n"
    "tap 220 201\nwait 0.5\n"
    "tap 867.8 277.83\nwait 1.1\ntap 867.8 277.83\nwait 1.1\ntap 867.8 277.83\nwait 1.1\n"
    "tap 867.8 277.83\nwait 1.1\ntap 867.8 277.83\nwait 1.1\n"
    "tap 480 263\nwait 1.2\n";

// The playthrough's touches, recorded, are the committed player script; the
// script replayed in the headless player prints the committed output.
TEST_F(Pool, ThePlaythroughIsTheCommittedPlayerScriptAndItPrintsTheCommittedOutput) {
    // Recording starts inside the room, as the fixture has opened it directly; the way there from
    // the title is added as text further down.
    std::ostringstream recorded;
    script::ScriptRecorder recorder(recorded);
    runner.setRecorder(&recorder);
    cleanEverything();
    tapValve();
    runner.advance(5.1);
    tapValve();
    tapNode(room->nextButton);
    // The runner belongs to the fixture and outlives the local recorder, so it must let go of it
    // here.
    runner.setRecorder(nullptr);

    // The last second gives the loading screen time to leave for the title, which it does on its
    // first tick because the route has answered that the ad is closed.
    const std::string script = std::string(kRouteToThePool) + recorded.str() + "wait 1\n";
    EXPECT_EQ(committed("pool-playthrough.txt", script), script)
        << "after a deliberate change: GLINTWICK_WRITE_SCRIPTS=$PWD/tests/scripts";

    std::ostringstream out, err;
    // The tap on the home button has left 3 here, and the player has to start as a new program
    // would.
    LoadingScene::sceneNum = 1;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    // Plays the file from the folder, not the text just built, so the committed script itself is
    // shown to work.
    std::istringstream in(
        readText(std::string(GLINTWICK_SOURCE_DIR) + "/tests/scripts/pool-playthrough.txt"));
    ASSERT_EQ(player.run(in, err), 0) << err.str();
    const std::string text = out.str();
    // These few lines are checked by themselves because in write mode the full comparison below
    // would accept whatever was printed.
    for (const char* line :
         {" scene PoolCleaningScene\n", " show pointerHand\n", " log showing next btn...\n",
          " show nextButton\n", " scene LoadingScene\n", " scene MainScene\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("engine: picture"), std::string::npos);
    EXPECT_EQ(committed("pool-playthrough.expected", text), text)
        << "after a deliberate change: GLINTWICK_WRITE_SCRIPTS=$PWD/tests/scripts";
}

}  // namespace

namespace {

// The headless player's dump names every member of the room as the room's
// description does, list entries by list name and number.
TEST(PoolPlayer, TheDumpNamesEveryMemberOfTheRoom) {
    LoadingScene::sceneNum = 1;
    std::ostringstream out, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    std::istringstream script(std::string(kRouteToThePool) + "dump\n");
    ASSERT_EQ(player.run(script, err), 0) << err.str();
    // Asks the player for its tree after the script has run, so the room reached by the route is
    // the scene it describes.
    const std::string dump = player.dumpJson();
    // Single members first; the names in the lists, numbered from 1, are added below.
    std::vector<std::string> names = {"background",   "dirtOverlay", "poolWater",    "poolRipples",
                                      "web1",         "web2",        "tray",         "cracksButton",
                                      "fungusButton", "dirtButton",  "webButton",    "grassButton",
                                      "water",        "shower",      "dirtBrush",    "spotBrush",
                                      "grassMachine", "webBrush",    "dirtBrushTip", "webBrushTip",
                                      "waterPipe",    "waterMotor",  "valveSprite",  "dirtPopup",
                                      "grassPopup",   "webPopup",    "fungusPopup",  "crackPopup",
                                      "nextButton",   "pointerHand", "waterJet",     "sparkles"};
    for (const auto& [list, count] : {std::pair{"scrubSpots", 4}, std::pair{"fungusPatches", 9},
                                      std::pair{"grassTufts", 18}, std::pair{"crackMarks", 4}})
        for (int i = 1; i <= count; ++i)
            names.push_back(std::string(list) + "[" + std::to_string(i) + "]");
    // The closing quote is part of the search, so "water" is not taken as found in "waterPipe".
    for (const std::string& name : names)
        EXPECT_NE(dump.find("\"name\":\"" + name + "\""), std::string::npos) << name;
}

}  // namespace
