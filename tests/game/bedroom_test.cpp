// The bedroom on the headless backend with the committed pictures: its
// set-up, the pictures' fit for play, its edge cases and a playthrough by
// touches alone, also replayed as the committed headless-player script.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "CleaningTestSupport.h"
#include "GameFixture.h"
#include "app/HeadlessPlayer.h"
#include "engine/core/Format.h"
#include "platform/script/ScriptRecorder.h"
#include "scenes/cleaning/BedroomScene.h"
#include "scenes/cleaning/Tools.h"

using engine::Rect;
using engine::Ref;
using engine::Sprite;
using engine::SpriteList;
using engine::Vec2;

namespace {

// The sound paths double as keys: sounds() counts how often the audio backend was asked for
// exactly this string, so a constant has to match the room's own path to the letter.
constexpr const char* kPick = "sounds/tools_picked.mp3";
constexpr const char* kSparkle = "sounds/sparkle.wav";
constexpr const char* kLid = "sounds/metal_bin_lid_close.mp3";

// The room's fixed places, as the room's description gives them.
constexpr Vec2 kItemFloor[] = {{285, 60},  {492, 44},  {97, 200},  {855, 62},  {769, 172},
                               {179, 30},  {676, 42},  {907, 174}, {323, 278}, {686, 278},
                               {440, 324}, {560, 283}, {835, 254}};
// Indexed by tag - 1, like the floor table above it, so entry i of both tables belongs to the same
// item. The item with tag 7 starts at {676, 42} and belongs at {215, 479}. Reordering one table
// alone would send items to places that refuse them.
constexpr Vec2 kItemHome[] = {{821, 374}, {52, 198},  {146, 223}, {731, 542}, {844, 382},
                              {879, 385}, {215, 479}, {842, 373}, {898, 367}, {27, 190},
                              {366, 319}, {749, 380}, {217, 261}};
constexpr Vec2 kPillowFloor[] = {{272, 221}, {575, 237}, {645, 120}, {218, 91}, {479, 91}};
// Parallel to kPillowFloor and also read by tag - 1: the pillow with tag 3 starts at {645, 120}
// and belongs at {587, 365}.
constexpr Vec2 kPillowHome[] = {{382, 372}, {591, 378}, {587, 365}, {375, 365}, {490, 327}};
constexpr Vec2 kWasteAt[] = {{157, 120}, {375, 169}, {585, 154}, {478, 153},
                             {379, 75},  {254, 142}, {585, 75},  {460, 241}};
constexpr Vec2 kDirtAt[] = {{461, 46}, {852, 195}, {862, 60}, {213, 78}};
constexpr Vec2 kPaintAt[] = {{243, 395}, {714, 401}};
constexpr Vec2 kSpotAt[] = {{337, 545}, {586, 520}, {524, 433}};
constexpr Vec2 kCrackAt[] = {{874, 451}, {827, 423}, {429, 426}, {602, 439}};
// The two positions differ by 100 in x and by nothing in y, so the tray slides sideways past the
// right edge of the 960 wide canvas.
constexpr Vec2 kTrayIn{921.97f, 300}, kTrayOut{1021.97f, 300};
constexpr Vec2 kEmptyWall{100, 600};  // nothing to pick up there

// Copies the list into owning references before a loop that changes it. The room takes delivered
// sprites out of its live lists, which would shift the indices under a running loop, and the
// references keep a removed sprite alive so that a test can still read its tag or parent.
std::vector<Ref<Sprite>> snapshot(const SpriteList& list) {
    std::vector<Ref<Sprite>> out;
    for (Sprite* s : list) out.emplace_back(s);
    return out;
}

// Used where a touch must land inside a sprite. The position will not do for that in general,
// because it follows the anchor point and may lie on the edge of the box.
Vec2 centre(const Rect& r) {
    return {r.midX(), r.midY()};
}

// Runs the bedroom directly, without the title and the room selection. The tests combine real
// touches with direct reads of the room's members, and a few set flags or positions themselves to
// reach a case that touches alone would reach slowly.
struct Bedroom : GameFixture {
    // A plain pointer that owns nothing. It is good while the bedroom is the running scene, so the
    // tests stop using it once the next button has changed the scene.
    BedroomScene* room = nullptr;

    void SetUp() override {
        // The base set-up comes first, because the lines after it already use the runner. If the
        // assertion at the end fails, GoogleTest skips the test body, so no test runs on a null
        // room.
        GameFixture::SetUp();
        runner.run(BedroomScene::createScene());
        room = layer<BedroomScene>();
        ASSERT_NE(room, nullptr);
    }

    // The count runs from the start of the test. Tests that make sounds on the way to their
    // subject therefore store the count first and compare the difference.
    std::size_t sounds(const char* path) { return runner.audio().countEffect(path); }
    // Looks through the room's direct children by name. The result is null both when no child has
    // the name and when the one found is not a particle system, so callers assert on it before
    // use.
    engine::ParticleSystem* sparkles() const {
        for (const auto& child : room->getChildren())
            if (child->getName() == "sparkles")
                return dynamic_cast<engine::ParticleSystem*>(child.get());
        return nullptr;
    }
    // The step count sets how many moves the path is divided into. It matters because the room
    // reacts to objects that a move passes over, not just to the point where the finger lifts.
    void drag(Vec2 from, Vec2 to, int steps = 6) { runner.drag(from.x, from.y, to.x, to.y, steps); }

    // A point of `s`'s box in no box of the other objects a touch may pick,
    // so a touch there picks `s` alone.
    Vec2 clearPointOf(const Sprite* s) const {
        // Probes a 9 by 9 grid across the box and returns the first point that lies in no
        // competing box. The lists are read live, so points covered by a neighbour become free
        // once that neighbour is delivered. The closed bin's box counts even after the bin has
        // been hidden.
        const Rect box = s->getBoundingBox();
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                // The grid runs from 10% to 90% of each side, which keeps the points off the
                // edges. For a box that starts at x = 200 and is 100 wide, i = 0 gives 210, i = 4
                // the middle at 250 and i = 8 gives 290.
                const Vec2 p{box.minX() + box.size.width * (0.1f + 0.1f * static_cast<float>(i)),
                             box.minY() + box.size.height * (0.1f + 0.1f * static_cast<float>(j))};
                // The closed bin is tested apart from the loop below because it is a single sprite
                // and not in one of the three lists.
                bool alone = !room->closedBin->getBoundingBox().containsPoint(p);
                for (const SpriteList* list :
                     {&room->strayItems, &room->strayPillows, &room->wastePieces})
                    for (const Sprite* other : *list)
                        if (other != s && other->getBoundingBox().containsPoint(p)) alone = false;
                if (alone) return p;
            }
        // A failure is recorded without stopping, since a function that returns a value cannot use
        // the fatal assertions. The centre is returned so that the caller can go on, though a
        // touch there may pick a neighbour.
        ADD_FAILURE() << s->getName() << " has no point of its own";
        return centre(box);
    }
    static Vec2 fingerForTip(const cleaning::Tool& tool, Vec2 target) {
        // A held tool's position follows the finger, while its tip sits at a fixed offset from
        // that position. Subtracting the offset gives the finger point that puts the tip on the
        // target: with a tip 80 below the tool's position, the finger has to go 80 above the
        // target.
        return target - (cleaning::tipPoint(tool) - tool.sprite->getPosition());
    }
    cleaning::Tool dirtTool() {
        // Assembled anew at each call from the room's members, so the tip offset is worked out
        // from where the brush is at that moment.
        return {room->dirtBrush, room->dirtPopup, room->dirtReady, room->dirtBrushTip};
    }
    cleaning::Tool webTool() {
        return {room->webBrush, room->webPopup, room->webReady, room->webBrushTip};
    }
    // The centre of the box and not the tool's position, because the dirt brush is anchored at
    // (0.55, 1): its position lies on the top edge of its box, a poor place to take hold of it.
    Vec2 grip(const Sprite* tool) const { return centre(tool->getBoundingBox()); }

    // --- the tidy phase ---
    void deliverItems(std::size_t leave = 0) {
        // The copy is needed because each delivery removes an item from strayItems.
        auto items = snapshot(room->strayItems);
        // Writing the bound as i + leave < size, and not as size - leave, keeps the unsigned
        // arithmetic from wrapping if leave exceeds the size. With 13 items and leave = 1, i runs
        // from 0 to 11 and the item with tag 13 stays on the floor.
        for (std::size_t i = 0; i + leave < items.size(); ++i)
            drag(clearPointOf(items[i]), kItemHome[items[i]->getTag() - 1]);
    }
    void deliverPillows(std::size_t leave = 0) {
        // Works as deliverItems does, with the pillows' own list and homes, and also leaves the
        // last ones in the list when asked to.
        auto pillows = snapshot(room->strayPillows);
        for (std::size_t i = 0; i + leave < pillows.size(); ++i)
            drag(clearPointOf(pillows[i]), kPillowHome[pillows[i]->getTag() - 1]);
    }
    void openTheBin() {
        // The centre is taken from the closed bin's box, which stays where it is when the bin is
        // hidden. A second call therefore touches the same spot, which one test uses to show that
        // the bin answers once.
        const Vec2 bin = centre(room->closedBin->getBoundingBox());
        runner.tap(bin.x, bin.y);
    }
    // Each piece onto the open bin, waiting for its fall to end.
    void binWaste(std::size_t leave = 0) {
        // The bin has to be open before this is called, since a waste piece cannot be picked up
        // while it is closed.
        auto pieces = snapshot(room->wastePieces);
        for (std::size_t i = 0; i + leave < pieces.size(); ++i) {
            drag(clearPointOf(pieces[i]), room->openBin->getPosition());
            // The fall takes one second and no other piece can be picked during it. Without the
            // wait the next drag would start on a piece that does not respond; the extra 0.05 is a
            // margin.
            runner.advance(1.05);
        }
    }
    // Brings a fresh room to the start of the tool phase. The bin is opened before the waste is
    // dragged, and the wait at the end lets the tray finish its one second slide, since its
    // buttons can be touched only where they are. A failed assertion here ends this helper but not
    // the calling test.
    void tidy() {
        deliverItems();
        deliverPillows();
        openTheBin();
        binWaste();
        ASSERT_FALSE(room->tidyPhase);
        runner.advance(1.05);
        ASSERT_EQ(room->tray->getPosition(), kTrayIn);
    }

    // --- the tool phase ---
    void press(const Sprite* button) { tapNode(button); }
    void scrubAllDirt() {
        // Takes the first remaining patch each time and does not walk the list, because one drag
        // may take several patches at once and the list shrinks when the scrub ends.
        while (!room->dirtMarks.empty()) {
            const std::size_t before = room->dirtMarks.size();
            drag(grip(room->dirtBrush), fingerForTip(dirtTool(), room->dirtMarks[0]->getPosition()),
                 4);
            // A scrub lasts one second and the patches leave the list at its end, so the size is
            // compared after that time and not at the end of the drag.
            runner.advance(1.05);
            // Asks for fewer patches and not for exactly one fewer, as a single move can scrub
            // more than one. It also guards the loop: if a drag took nothing, the condition above
            // would stay true for ever.
            ASSERT_LT(room->dirtMarks.size(), before);
        }
    }
    void rubAll(Sprite* brush, const SpriteList& marks) {
        // The loop walks a copy because rubbed out marks leave the list, while marks itself refers
        // to the room's live list. That is why the final check sees it emptied.
        for (const Ref<Sprite>& mark : snapshot(marks)) {
            const Vec2 m = mark->getPosition();
            // Read again for each mark, since the brush is laid down where the finger last lifted
            // and so lies at a different place every time.
            const Vec2 g = grip(brush);
            runner.down(g.x, g.y);
            // The finger swings 6 to either side of the mark, so that every move changes the
            // position and stays close to the mark. For the paint mark at x = 243 the moves
            // alternate between 237 and 249. The 56 moves have to be enough to rub one mark out
            // completely.
            for (int i = 0; i < 56; ++i) runner.move(m.x + (i % 2 ? 6.0f : -6.0f), m.y);
            // The finger is lifted over the mark. This step matters because the room checks for an
            // emptied list at the end of a touch, so the last mark's release is what ends the
            // task.
            runner.up(m.x, m.y);
        }
        ASSERT_TRUE(marks.empty());
    }
    void scrubWebs() {
        // The cobwebs are two single sprites and not a list. A scrubbed one is hidden and not
        // removed, so the check at the end looks at visibility.
        for (Sprite* web : {room->web1, room->web2}) {
            drag(grip(room->webBrush), fingerForTip(webTool(), web->getPosition()), 4);
            // Sweeping one cobweb takes two seconds, twice as long as a dirt scrub, and the brush
            // is not ready for the next one before that.
            runner.advance(2.05);
        }
        ASSERT_FALSE(room->web1->isVisible() || room->web2->isVisible());
    }
    void sprayAll() {
        while (!room->crackMarks.empty()) {
            const std::size_t before = room->crackMarks.size();
            // The crack's own position is the target, without fingerForTip, because the shower has
            // no tip sprite and is brought to the crack itself.
            drag(grip(room->shower), room->crackMarks[0]->getPosition(), 4);
            runner.advance(0.55);
            // Exactly one crack goes per drag: the shower is set down the moment it starts to
            // spray, so the same drag cannot reach a second one. As in the dirt loop, the
            // assertion also stops a loop that makes no progress.
            ASSERT_EQ(room->crackMarks.size(), before - 1);
        }
    }
    // The tray back in after a finished task.
    void trayBack() {
        // Long enough for the one second slide. The next press relies on it, because a button is
        // tapped where the tray has carried it.
        runner.advance(1.05);
        ASSERT_TRUE(room->trayOpen);
    }
    // Leaves only `keep` on, as if the other buttons had been used.
    void onlyButtonLeft(bool BedroomScene::*keep) {
        // Sets all five flags, the kept one to true and the others to false, by comparing pointers
        // to members. It has to be called before the kept button is pressed: pressing clears that
        // flag, and the task then ends with no button left.
        for (bool BedroomScene::*flag : {&BedroomScene::dirtButtonOn, &BedroomScene::fungusButtonOn,
                                         &BedroomScene::paintButtonOn, &BedroomScene::webButtonOn,
                                         &BedroomScene::cracksButtonOn})
            room->*flag = flag == keep;
    }
};

// --- set-up ---------------------------------------------------------------------------

TEST_F(Bedroom, SetUpLaysOutTheRoomWithEveryPicture) {
    EXPECT_EQ(runner.host().count("showAddBanner"), 1u);
    EXPECT_EQ(runner.host().count("hideAddBanner"), 0u);
    EXPECT_FALSE(runner.log().contains("engine: picture")) << "every bedroom picture exists";
    EXPECT_TRUE(room->itemsStage && room->pillowsStage && room->tidyPhase);
    EXPECT_FALSE(room->wasteStage || room->carryingItem || room->carryingPillow ||
                 room->carryingWaste || room->trayOpen);
    EXPECT_FALSE(room->dirtReady || room->spotReady || room->paintReady || room->webReady ||
                 room->showerReady);
    EXPECT_FALSE(room->dirtButtonOn || room->fungusButtonOn || room->paintButtonOn ||
                 room->webButtonOn || room->cracksButtonOn);
    EXPECT_EQ(room->heldItem, nullptr);
    EXPECT_EQ(room->heldPillow, nullptr);
    EXPECT_EQ(room->heldWaste, nullptr);
    EXPECT_EQ(room->sprayedCrack, nullptr);

    // One row of expectations for a whole list. The list is held by reference, so the checks read
    // the room's sprites themselves and not a copy.
    struct Group {
        const SpriteList& list;
        std::size_t count;
        const Vec2* at;
        bool tagged, shown;
        int z;
    };
    // The places and the hands of the items share kItemHome: a hand marks the spot where its item
    // belongs. The places and hands start hidden and the objects on the floor start visible.
    const Group groups[] = {
        {room->dirtMarks, 4, kDirtAt, true, true, 0},
        {room->strayItems, 13, kItemFloor, true, true, 0},
        {room->itemPlaces, 13, kItemHome, true, false, 0},
        {room->itemHands, 13, kItemHome, true, false, 2},
        {room->wastePieces, 8, kWasteAt, true, true, 0},
        {room->strayPillows, 5, kPillowFloor, true, true, 0},
        {room->pillowPlaces, 5, kPillowHome, true, false, 0},
        {room->crackMarks, 4, kCrackAt, true, true, 0},
        {room->paintMarks, 2, kPaintAt, false, true, 0},
        {room->spotMarks, 3, kSpotAt, false, true, 0},
    };
    for (const Group& g : groups) {
        // Fatal on purpose, since the loop below indexes both the list and the position table up
        // to g.count and would read past the end of a shorter list.
        ASSERT_EQ(g.list.size(), g.count);
        for (std::size_t i = 0; i < g.count; ++i) {
            const Sprite* s = g.list[i];
            SCOPED_TRACE(s->getName());
            // Tags start at 1, so the sprite at index 0 carries tag 1. They pair a stray object
            // with its place, while the paint and spot marks need no partner and keep the invalid
            // tag.
            EXPECT_EQ(s->getTag(), g.tagged ? static_cast<int>(i) + 1 : engine::Node::kInvalidTag);
            EXPECT_EQ(s->isVisible(), g.shown);
            EXPECT_EQ(s->getLocalZOrder(), g.z);
            if (g.at) {
                EXPECT_EQ(s->getPosition(), g.at[i]);
            }
        }
    }
    EXPECT_FLOAT_EQ(room->dirtMarks[0]->getScaleX(), 2);
    EXPECT_FLOAT_EQ(room->dirtMarks[0]->getScaleY(), 1);
    EXPECT_EQ(room->itemHands[0]->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(room->strayPillows[2]->pictureName(), room->pillowPlaces[2]->pictureName())
        << "a pillow and its place share a picture";
    // Unlike a pillow, an item has two pictures with the same number, one in the folder for the
    // floor and one in the folder for its place.
    EXPECT_EQ(room->strayItems[4]->pictureName(), "bedroom scene/items 2/5.png");
    EXPECT_EQ(room->itemPlaces[4]->pictureName(), "bedroom scene/items 1/5.png");

    // The bin, closed; the cobwebs; the tray waiting off the canvas with its buttons.
    EXPECT_EQ(room->openBin->getPosition(), Vec2(751, 90));
    EXPECT_FALSE(room->openBin->isVisible());
    EXPECT_EQ(room->closedBin->getPosition(), Vec2(753, 91));
    EXPECT_TRUE(room->closedBin->isVisible());
    // One above the waste pieces, which are made at z-order 0, so the open bin is drawn over them.
    EXPECT_EQ(room->openBin->getLocalZOrder(), 1);
    EXPECT_EQ(room->web1->getPosition(), Vec2(871, 582));
    EXPECT_EQ(room->web2->getPosition(), Vec2(646, 583));
    EXPECT_EQ(room->tray->getPosition(), kTrayOut);
    EXPECT_EQ(room->tray->getLocalZOrder(), 5);
    EXPECT_GE(room->tray->getBoundingBox().minX(), 960) << "off the canvas";
    struct Button {
        const Sprite* button;
        Vec2 at;
    };
    // These positions are in the tray's own coordinates, because the buttons are its children.
    // They stay the same while the tray slides, and the buttons move on the canvas with it.
    for (const Button& b :
         {Button{room->cracksButton, {38.87f, 379}}, Button{room->fungusButton, {37.18f, 306}},
          Button{room->dirtButton, {39.72f, 222}}, Button{room->webButton, {40.56f, 142}},
          Button{room->paintButton, {38.87f, 60}}}) {
        EXPECT_EQ(b.button->getParent(), room->tray) << b.button->getName();
        EXPECT_EQ(b.button->getPosition(), b.at) << b.button->getName();
    }

    // The tools and the water wait hidden at their places.
    struct ToolAt {
        const Sprite* tool;
        Vec2 at;
        float scale;
        int z;
    };
    // The listed scales matter beyond looks: they change the bounding boxes in which the tools can
    // be gripped.
    for (const ToolAt& t :
         {ToolAt{room->water, {480, 461}, 0.4f, 1}, ToolAt{room->shower, {580, 361}, 1.5f, 2},
          ToolAt{room->dirtBrush, {480, 461}, 1, 2}, ToolAt{room->spotBrush, {480, 228}, 2, 2},
          ToolAt{room->paintBrush, {480, 228}, 1.5f, 2},
          ToolAt{room->webBrush, {480, 251}, 1, 2}}) {
        SCOPED_TRACE(t.tool->getName());
        EXPECT_FALSE(t.tool->isVisible());
        EXPECT_EQ(t.tool->getPosition(), t.at);
        EXPECT_FLOAT_EQ(t.tool->getScale(), t.scale);
        EXPECT_EQ(t.tool->getLocalZOrder(), t.z);
    }
    EXPECT_EQ(room->shower->pictureName(), "bedroom scene/cracks/spray/shower1.png");
    EXPECT_EQ(room->dirtBrush->getAnchorPoint(), Vec2(0.55f, 1));
    // The tip is a child of the brush, so it moves with the brush and its position is given in the
    // brush's coordinates. That is what keeps the tip at a fixed offset from the finger.
    EXPECT_EQ(room->dirtBrushTip->getParent(), room->dirtBrush);
    EXPECT_EQ(room->dirtBrushTip->getPosition(), Vec2(54.37f, 27));
    EXPECT_FLOAT_EQ(room->dirtBrushTip->getScaleX(), 2);
    EXPECT_EQ(room->webBrushTip->getParent(), room->webBrush);
    EXPECT_EQ(room->webBrushTip->getPosition(), Vec2(94.51f, 117));

    for (const Sprite* s : {room->dirtPopup, room->paintPopup, room->webPopup, room->fungusPopup,
                            room->crackPopup, room->nextButton}) {
        SCOPED_TRACE(s->getName());
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(s->getLocalZOrder(), 22);
        EXPECT_FLOAT_EQ(s->getBoundingBox().maxX(), 960) << "against the right edge";
        EXPECT_EQ(s->getPositionY(), s == room->nextButton ? 540 : 530);
    }
    EXPECT_EQ(room->crackPopup->pictureName(), "pool cleaning scene/pop up/crack.png");
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(939.09f, 327));
    EXPECT_FLOAT_EQ(room->pointerHand->getRotation(), 135);
    EXPECT_FALSE(room->pointerHand->isVisible());
    EXPECT_EQ(room->pointerHand->getLocalZOrder(), 22);
    // The pulse runs on hidden hands too, so it can be checked without picking anything up. After
    // 0.4 seconds the pointer is at its smallest, 0.9, and the item hands have gone from 0.7 to
    // 0.5. The small tolerance allows for time advancing in frames.
    runner.advance(0.4);
    EXPECT_NEAR(room->pointerHand->getScale(), 0.9f, 0.01f) << "pulsing down to 0.9";
    for (const Sprite* hand : room->itemHands)
        EXPECT_NEAR(hand->getScale(), 0.5f, 0.01f) << hand->getName() << " pulsing down to 0.5";

    const engine::ParticleSystem* fx = sparkles();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getPosition(), Vec2(480, 320));
    EXPECT_FALSE(fx->isActive());
}

// Every member in the order the room makes it (the drawing order among equal
// z-orders), with its picture, z-order, tag, anchor, scale, rotation, opacity
// and visibility as the room's layout gives them.
TEST_F(Bedroom, EveryMemberIsMadeInItsOrderWithItsPictureAndLook) {
    constexpr int kNoTag = engine::Node::kInvalidTag;
    using cleaningtest::Look;
    // Filled in creation order, because the comparison at the end goes by position in the list: a
    // member that the room makes earlier or later than here fails the test even if it looks right.
    std::vector<Look> want;
    // Appends one entry for each number from 1 to count. A picture name with %d gives each entry
    // its own file, as in paint splash/1.png and 2.png, while one without it, such as dirt.png,
    // gives them all the same file.
    auto numbered = [&](const char* list, const char* picture, int count, int z, bool tagged,
                        bool shown, Vec2 anchor = {0.5f, 0.5f}, Vec2 scale = {1, 1}) {
        // The same d goes into the name, the picture and, when the group is tagged, the tag. They
        // therefore stay in step: strayItems[5] uses 5.png and has tag 5.
        for (int d = 1; d <= count; ++d)
            want.push_back({engine::formatIndexed(list, d), engine::formatIndexed(picture, d), z,
                            tagged ? d : kNoTag, shown, anchor, scale});
    };
    const std::string hand = "laundry scene/hand.png";
    want.push_back({"background", "bedroom scene/bg.png"});
    numbered("dirtMarks[%d]", "bedroom scene/dirt/dirt.png", 4, 0, true, true, {0.5f, 0.5f},
             {2, 1});
    want.push_back({"openBin", "bedroom scene/waste/bin-1.png", 1, kNoTag, false});
    want.push_back({"closedBin", "bedroom scene/waste/bin-2.png", 1});
    want.push_back({"web1", "bedroom scene/web/1.png"});
    want.push_back({"web2", "bedroom scene/web/2.png"});
    want.push_back({"tray", "bedroom scene/buttons/grid.png", 5});
    numbered("paintMarks[%d]", "bedroom scene/paint splash/%d.png", 2, 0, false, true);
    numbered("spotMarks[%d]", "bedroom scene/spots/%d.png", 3, 0, false, true);
    numbered("strayItems[%d]", "bedroom scene/items 2/%d.png", 13, 0, true, true);
    numbered("itemPlaces[%d]", "bedroom scene/items 1/%d.png", 13, 0, true, false);
    // All thirteen hands share one picture, but each carries the tag of the item it belongs to.
    for (int d = 1; d <= 13; ++d)
        want.push_back(
            {engine::formatIndexed("itemHands[%d]", d), hand, 2, d, false, {0, 0}, {0.7f, 0.7f}});
    numbered("wastePieces[%d]", "bedroom scene/waste/%d.png", 8, 0, true, true);
    numbered("strayPillows[%d]", "bedroom scene/pillow/%d.png", 5, 0, true, true);
    numbered("pillowPlaces[%d]", "bedroom scene/pillow/%d.png", 5, 0, true, false);
    numbered("crackMarks[%d]", "bedroom scene/cracks/%d.png", 4, 0, true, true);
    want.push_back({"water",
                    "bedroom scene/cracks/spray/water.png",
                    1,
                    kNoTag,
                    false,
                    {0.5f, 0.5f},
                    {0.4f, 0.4f}});
    want.push_back({"shower",
                    "bedroom scene/cracks/spray/shower1.png",
                    2,
                    kNoTag,
                    false,
                    {0.5f, 0.5f},
                    {1.5f, 1.5f}});
    want.push_back({"dirtBrush", "bedroom scene/dirt/brush.png", 2, kNoTag, false, {0.55f, 1}});
    want.push_back(
        {"spotBrush", "bedroom scene/spots/brush.png", 2, kNoTag, false, {0.5f, 0.5f}, {2, 2}});
    want.push_back({"paintBrush",
                    "bedroom scene/paint splash/brush.png",
                    2,
                    kNoTag,
                    false,
                    {0.5f, 0.5f},
                    {1.5f, 1.5f}});
    want.push_back({"webBrush", "bedroom scene/web/brush.png", 2, kNoTag, false});
    for (const auto& [name, picture] :
         {std::pair{"dirtPopup", "reception scene/pop up/dirt.png"},
          std::pair{"paintPopup", "reception scene/pop up/paint.png"},
          std::pair{"webPopup", "reception scene/pop up/web.png"},
          std::pair{"fungusPopup", "reception scene/pop up/fungus.png"},
          std::pair{"crackPopup", "pool cleaning scene/pop up/crack.png"},
          std::pair{"nextButton", "laundry scene/next.png"}})
        want.push_back({name, picture, 22, kNoTag, false});
    want.push_back({"pointerHand", hand, 22, kNoTag, false, {0.5f, 0.5f}, {1, 1}, 135});
    // The tray's buttons and the two tool tips, in their parents.
    const std::vector<Look> trayWant = {
        {"cracksButton", "bedroom scene/buttons/cracks.png"},
        {"fungusButton", "bedroom scene/buttons/fungus.png"},
        {"dirtButton", "bedroom scene/buttons/dirt.png"},
        {"webButton", "bedroom scene/buttons/web.png"},
        {"paintButton", "bedroom scene/buttons/paint.png"},
    };
    const Look dirtTip{"dirtBrushTip", "reception scene/rect.png", 0, kNoTag, false, {0.5f, 0.5f},
                       {2, 1}};
    const Look webTip{"webBrushTip", "reception scene/rect.png", 0, kNoTag, false};

    // The parents are compared one by one, since the buttons and the tips are children of the tray
    // and the brushes and do not appear among the room's own children.
    cleaningtest::expectSpritesMadeAs(room, want);
    cleaningtest::expectSpritesMadeAs(room->tray, trayWant);
    cleaningtest::expectSpritesMadeAs(room->dirtBrush, {dirtTip});
    cleaningtest::expectSpritesMadeAs(room->webBrush, {webTip});
    // The sparkle effect (z-order 20), the one child without a picture, is
    // drawn over the tray and under the seven members at 22.
    ASSERT_EQ(room->getChildrenCount(), want.size() + 1);
    // With 89 sprites expected, the room has 90 children at indices 0 to 89. The seven at z-order
    // 22 take the last places, 83 to 89, so the effect is at 89 - 7 = 82.
    EXPECT_EQ(room->getChildren()[want.size() - 7]->getName(), "sparkles");
}

// --- the pictures fit the rules ------------------------------------------------------------

TEST_F(Bedroom, EachObjectCanBeTouchedAloneAndMeetsItsHome) {
    // The two lists of a pair run in parallel: object i belongs at home i, which is why one index
    // serves both below.
    const std::pair<SpriteList*, SpriteList*> groups[] = {
        {&room->strayItems, &room->itemPlaces}, {&room->strayPillows, &room->pillowPlaces}};
    for (const auto& [objects, homes] : groups)
        for (std::size_t i = 0; i < objects->size(); ++i) {
            Sprite* s = (*objects)[i];
            SCOPED_TRACE(s->getName());
            // Called for its check alone. The returned point is not used, but the call records a
            // failure if every point tried lies under another object.
            clearPointOf(s);
            EXPECT_FALSE(s->getBoundingBox().intersectsRect((*homes)[i]->getBoundingBox()))
                << "not home already";
        }
    for (const Sprite* piece : room->wastePieces) {
        SCOPED_TRACE(piece->getName());
        clearPointOf(piece);
        EXPECT_FALSE(piece->getBoundingBox().intersectsRect(room->openBin->getBoundingBox()));
    }
    // A falling piece ends inside the open bin, under its rim.
    const Rect bin = room->openBin->getBoundingBox();
    // The same height is used for the rim check below. As y grows upwards, a smaller y than maxY
    // means lower than the rim.
    EXPECT_TRUE(bin.containsPoint({766, 134}));
    EXPECT_LT(134, bin.maxY());
}

TEST_F(Bedroom, EveryMarkIsWithinReachOfItsTool) {
    room->dirtBrush->setVisible(true);
    for (const Sprite* patch : room->dirtMarks) {
        SCOPED_TRACE(patch->getName());
        // Because the brush hangs below the finger, the finger has to go higher than the patch.
        // The point must still lie on the 960 by 640 canvas, or a player could not reach the patch
        // at all.
        const Vec2 finger = fingerForTip(dirtTool(), patch->getPosition());
        EXPECT_TRUE(finger.x >= 0 && finger.x <= 960 && finger.y >= 0 && finger.y <= 640);
        // Hanging over the patch, the bristles come down onto it.
        room->dirtBrush->setPosition(patch->getPosition() + Vec2{0, cleaning::kScrubLift});
        // The brush's lower edge must lie below the patch's upper edge, so the two overlap in
        // height while the brush hangs kScrubLift above the patch.
        EXPECT_LT(room->dirtBrush->getBoundingBox().minY(), patch->getBoundingBox().maxY());
    }
    for (const Sprite* web : {room->web1, room->web2}) {
        const Vec2 finger = fingerForTip(webTool(), web->getPosition());
        EXPECT_TRUE(finger.x >= 0 && finger.x <= 960 && finger.y >= 0 && finger.y <= 640)
            << web->getName();
    }
    for (const Sprite* crack : room->crackMarks)
        EXPECT_FALSE(room->shower->getBoundingBox().intersectsRect(crack->getBoundingBox()))
            << "the shower waits clear of " << crack->getName();
    room->tray->setPosition(kTrayIn);
    // Half a unit of slack covers the rounding in the tray's fractional position.
    EXPECT_LE(room->tray->getBoundingBox().maxX(), 960.5f) << "the open tray is on the canvas";
}

// --- the tidy phase --------------------------------------------------------------------

TEST_F(Bedroom, WasteWaitsForTheBinWhichOpensOnce) {
    Sprite* piece = room->wastePieces[0];
    // Computed once and used again further down, which works because the first tap must leave the
    // piece where it lies.
    const Vec2 p = clearPointOf(piece);
    runner.tap(p.x, p.y);
    EXPECT_EQ(sounds(kPick), 0u);
    EXPECT_EQ(room->heldWaste, nullptr) << "the bin is still closed";

    openTheBin();
    EXPECT_EQ(sounds(kPick), 1u);
    EXPECT_FALSE(room->closedBin->isVisible());
    EXPECT_TRUE(room->openBin->isVisible());
    EXPECT_TRUE(room->wasteStage);
    // The bin is now open and its closed picture hidden. A second touch at the same place must
    // neither play the sound again nor close the bin.
    openTheBin();
    EXPECT_EQ(sounds(kPick), 1u) << "the closed bin answers once";
    EXPECT_TRUE(room->openBin->isVisible());

    runner.tap(p.x, p.y);
    EXPECT_EQ(sounds(kPick), 2u);
    EXPECT_EQ(room->heldWaste, piece);
    EXPECT_TRUE(room->carryingWaste);
    EXPECT_TRUE(room->pointerHand->isVisible());
    // The pointer appears 50 below the open bin's position of (751, 90) and so shows where the
    // piece has to go.
    EXPECT_EQ(room->pointerHand->getPosition(), Vec2(751, 40)) << "under the open bin";
}

TEST_F(Bedroom, AWastePieceDroppedOnTheBinFallsInDuringTheDrag) {
    openTheBin();
    // An owning reference, since the room drops the piece at the end of the fall and its parent is
    // read after that.
    const Ref<Sprite> piece = room->wastePieces[2];
    const Vec2 from = clearPointOf(piece);
    runner.down(from.x, from.y);
    // Still short of the bin, so the piece stays in the hand. This separates being carried from
    // being dropped in the checks that follow.
    runner.move(640, 100);
    EXPECT_TRUE(room->carryingWaste);
    runner.move(751, 90);
    EXPECT_EQ(runner.log().count("matching....."), 1u);
    // Dropping happens within the move, before the finger lifts. Clearing wasteStage is what
    // blocks further picks, and it is set again when the fall has ended.
    EXPECT_FALSE(room->carryingWaste);
    EXPECT_FALSE(room->wasteStage);
    EXPECT_FALSE(room->pointerHand->isVisible());
    // The finger goes on after the drop. If the piece still followed it, the fall and the drag
    // would both set its position.
    runner.move(300, 400);
    runner.up(300, 400);
    EXPECT_NE(piece->getPosition(), Vec2(300, 400)) << "falling, it follows no finger";

    const float r0 = piece->getRotation();
    runner.frames(1);
    EXPECT_NE(piece->getRotation(), r0) << "it spins";
    const Vec2 other = clearPointOf(room->wastePieces[0]);
    const std::size_t picks = sounds(kPick);
    runner.tap(other.x, other.y);
    EXPECT_EQ(sounds(kPick), picks) << "no piece is picked while one falls";

    // Halfway through the fall the piece passes (762, 149), above the point in the bin where it
    // ends. The wait is two sixtieths of a second shorter than half a second because some time has
    // already run since the drop.
    runner.advance(0.5 - 2.0 / 60);
    EXPECT_NEAR(piece->getPositionX(), 762, 0.5);
    EXPECT_NEAR(piece->getPositionY(), 149, 0.5);
    // The lid is heard when the piece lands, so halfway there must be no sound yet.
    EXPECT_EQ(sounds(kLid), 0u);
    runner.advance(0.5);
    EXPECT_EQ(sounds(kLid), 1u);
    EXPECT_EQ(sounds(kSparkle), 1u);
    const engine::ParticleSystem* fx = sparkles();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->isActive());
    // Landing removes the piece from the scene and from the list, and opens the way for the next
    // pick.
    EXPECT_EQ(piece->getParent(), nullptr);
    EXPECT_FALSE(room->wastePieces.contains(piece));
    EXPECT_EQ(room->heldWaste, nullptr);
    EXPECT_TRUE(room->wasteStage);

    // The same touch that was refused during the fall now works. Index 0 is still the same piece,
    // because the one that fell was at index 2.
    runner.tap(other.x, other.y);
    EXPECT_EQ(room->heldWaste, room->wastePieces[0]) << "the next piece can be picked";
}

TEST_F(Bedroom, CarriedObjectsFollowEveryDragUntilDeliveredAndOnlyItemsSnapBack) {
    Sprite* item = room->strayItems[0];
    Sprite* pillow = room->strayPillows[0];
    Sprite* piece = room->wastePieces[0];
    // A tap is enough to pick an object up, and lifting the finger does not end the carrying. That
    // is how all three kinds can be carried at the same time.
    for (Sprite* s : {item, pillow}) runner.tap(clearPointOf(s).x, clearPointOf(s).y);
    openTheBin();
    runner.tap(clearPointOf(piece).x, clearPointOf(piece).y);
    EXPECT_TRUE(room->carryingItem && room->carryingPillow && room->carryingWaste);
    EXPECT_EQ(item->getPosition(), kItemFloor[0]);
    EXPECT_FALSE(room->itemHands[0]->isVisible()) << "hidden again when the finger lifted";

    // A drag that begins on bare wall takes all three along.
    runner.down(kEmptyWall.x, kEmptyWall.y);
    runner.move(400, 500);
    EXPECT_EQ(item->getPosition(), Vec2(400, 500));
    EXPECT_EQ(pillow->getPosition(), Vec2(400, 500));
    EXPECT_EQ(piece->getPosition(), Vec2(400, 500));
    runner.up(400, 500);
    // The three kinds differ at the end of a touch: an item returns to its floor position but
    // still counts as carried, while the pillow and the piece stay where they were released.
    EXPECT_EQ(item->getPosition(), kItemFloor[0]) << "the item goes back to the floor";
    EXPECT_EQ(pillow->getPosition(), Vec2(400, 500)) << "the pillow stays where let go";
    EXPECT_EQ(piece->getPosition(), Vec2(400, 500)) << "the piece stays where let go";
    EXPECT_TRUE(room->carryingItem && room->carryingPillow && room->carryingWaste);

    // Delivered, the pillow no longer follows; the others still do.
    drag(kEmptyWall, kPillowHome[0], 3);
    // The drag ends at the pillow's home, which is neither the home of item 1 at (821, 374) nor
    // the bin at (751, 90), so the other two objects travel along without being delivered.
    EXPECT_TRUE(room->pillowPlaces[0]->isVisible());
    EXPECT_FALSE(room->carryingPillow);
    EXPECT_EQ(room->heldPillow, nullptr);
    EXPECT_FALSE(room->pointerHand->isVisible());
    drag(kEmptyWall, {300, 560}, 3);
    EXPECT_EQ(piece->getPosition(), Vec2(300, 560));
    EXPECT_TRUE(room->carryingItem);
}

TEST_F(Bedroom, AStrayItemShowsItsHandWhileCarriedAndIsDeliveredOnlyToItsOwnPlace) {
    // Index 6 is the item with tag 7. The reference keeps it alive after the delivery removes it,
    // so that its parent can be checked.
    const Ref<Sprite> item = room->strayItems[6];
    const Vec2 from = clearPointOf(item);
    runner.down(from.x, from.y);
    EXPECT_EQ(room->heldItemHand, room->itemHands[6]);
    EXPECT_TRUE(room->itemHands[6]->isVisible());
    // This is the place of tag 2. Passing over a wrong place must neither deliver the item nor end
    // the carrying, as the move to the right place in the same touch then shows.
    runner.move(kItemHome[1].x, kItemHome[1].y);
    EXPECT_FALSE(room->itemPlaces[1]->isVisible()) << "another tag's place takes nothing";
    runner.move(kItemHome[6].x, kItemHome[6].y);
    EXPECT_TRUE(room->itemPlaces[6]->isVisible());
    EXPECT_EQ(item->getParent(), nullptr);
    // The hand goes with its item, leaving 12 of 13. Both held pointers are cleared as well, so
    // neither refers to a sprite that has been removed.
    EXPECT_EQ(room->itemHands.size(), 12u);
    EXPECT_EQ(room->heldItem, nullptr);
    EXPECT_EQ(room->heldItemHand, nullptr);
    EXPECT_FALSE(room->carryingItem);
    EXPECT_EQ(sounds(kSparkle), 1u);
    runner.up(kItemHome[6].x, kItemHome[6].y);
}

// Whichever tidy list empties last, the tray comes in then: at that touch's end
// for items and pillows, at the end of the fall for the waste.
struct LastTidy {
    const char* name;
    int group;  // 0 items, 1 pillows, 2 waste
};
// Joins the room's fixture with a parameter, so the same test body runs once for each group that
// can come last.
struct BedroomTidyEnd : Bedroom, ::testing::WithParamInterface<LastTidy> {};

TEST_P(BedroomTidyEnd, TheTrayArrivesWithTheLastTidyObject) {
    // One object of the chosen group is left over and the other two groups are finished
    // completely, so its delivery is the event that empties the last list.
    const int last = GetParam().group;
    deliverItems(last == 0 ? 1 : 0);
    deliverPillows(last == 1 ? 1 : 0);
    openTheBin();
    binWaste(last == 2 ? 1 : 0);
    // Taken after the preparation, because those deliveries already caused bursts. The checks
    // below count from here.
    const std::size_t bursts = sounds(kSparkle);
    // Index 0 is the one object left. The helpers leave the last of their list, so for the items
    // it has tag 13 and its home is kItemHome[12], at (217, 261).
    Sprite* object = last == 0   ? room->strayItems[0]
                     : last == 1 ? room->strayPillows[0]
                                 : room->wastePieces[0];
    const Vec2 to = last == 0   ? kItemHome[object->getTag() - 1]
                    : last == 1 ? kPillowHome[object->getTag() - 1]
                                : room->openBin->getPosition();
    runner.down(clearPointOf(object).x, clearPointOf(object).y);
    runner.move(to.x, to.y);
    // The object has reached its goal but the finger is still down. The room looks for empty lists
    // when the touch ends, so nothing may have changed yet.
    EXPECT_TRUE(room->tidyPhase);
    EXPECT_FALSE(room->trayOpen);
    runner.up(to.x, to.y);
    if (last == 2) {
        EXPECT_TRUE(room->tidyPhase) << "the piece is still falling";
        // For the waste the end of the touch comes too early, as the piece is still in its list
        // while it falls. The phase closes when the one second fall is over.
        runner.advance(1.0);
        EXPECT_EQ(sounds(kSparkle), bursts + 2) << "the piece, then the tray";
    } else {
        EXPECT_EQ(sounds(kSparkle), bursts + 2) << "the delivery, then the tray";
        EXPECT_EQ(runner.log().count(last == 0 ? "items Arr size = 0" : "pillow Arr size = 0"), 1u);
    }
    EXPECT_FALSE(room->tidyPhase);
    EXPECT_TRUE(room->trayOpen);
    EXPECT_TRUE(room->dirtButtonOn && room->fungusButtonOn && room->paintButtonOn &&
                room->webButtonOn && room->cracksButtonOn);
    runner.advance(1.0);
    EXPECT_EQ(room->tray->getPosition(), kTrayIn);
    // Another touch ends with all three lists empty, the same condition that closed the phase. The
    // burst count shows that it is not closed a second time.
    runner.tap(480, 600);
    EXPECT_EQ(sounds(kSparkle), bursts + 2) << "the tidy phase closes once";
}
INSTANTIATE_TEST_SUITE_P(LastGroup, BedroomTidyEnd,
                         ::testing::Values(LastTidy{"Items", 0}, LastTidy{"Pillows", 1},
                                           LastTidy{"Waste", 2}),
                         [](const auto& param) { return std::string(param.param.name); });

// --- the tool phase --------------------------------------------------------------------

TEST_F(Bedroom, ATrayButtonBringsOutItsToolOnceAndThenNoLongerAnswers) {
    tidy();
    press(room->dirtButton);
    EXPECT_FALSE(room->dirtButtonOn);
    EXPECT_TRUE(room->dirtBrush->isVisible());
    EXPECT_TRUE(room->dirtReady);
    EXPECT_FALSE(room->trayOpen);
    // The tray leaves in half a second, faster than the full second it takes to come in.
    runner.advance(0.55);
    EXPECT_EQ(room->tray->getPosition(), kTrayOut);
    press(room->fungusButton);
    EXPECT_TRUE(room->fungusButtonOn) << "a closed tray does not answer";

    // Read before the finger goes down, so the touch starts inside the brush and picks it up.
    const Vec2 g = grip(room->dirtBrush);
    runner.down(g.x, g.y);
    EXPECT_TRUE(room->dirtPopup->isVisible());
    EXPECT_EQ(room->dirtBrush->getTag(), cleaning::kHeld);
    EXPECT_EQ(room->dirtBrush->getLocalZOrder(), 2) << "a picked tool keeps its z-order";
    runner.up(g.x, g.y);
    scrubAllDirt();
    trayBack();
    EXPECT_GE(room->dirtBrush->getBoundingBox().minX(), 960) << "the dirt brush has left";

    const std::size_t picks = sounds(kPick);
    // The tray is open again, so it is the cleared flag of the dirt button that refuses this touch
    // and not a closed tray.
    press(room->dirtButton);
    EXPECT_EQ(sounds(kPick), picks) << "a used button stays on the tray but does not answer";
    EXPECT_FALSE(room->dirtReady);
    EXPECT_TRUE(room->trayOpen);
    EXPECT_TRUE(room->dirtButton->isVisible());
}

// A rub-out task ends at the touch end that empties its list: with buttons
// left the tray comes back quietly; with none left the room is done.
struct RubEnd {
    const char* name;
    bool spots;
    bool buttonsLeft;
};
struct BedroomRubEnd : Bedroom, ::testing::WithParamInterface<RubEnd> {};

TEST_P(BedroomRubEnd, FinishingARubOutTaskBringsTheTrayOrTheNextButton) {
    const RubEnd c = GetParam();
    tidy();
    Sprite* button = c.spots ? room->fungusButton : room->paintButton;
    Sprite* brush = c.spots ? room->spotBrush : room->paintBrush;
    const SpriteList& marks = c.spots ? room->spotMarks : room->paintMarks;
    // Done before the press, which clears the last remaining flag. The same task then ends the
    // room, without the other four having to be played.
    if (!c.buttonsLeft)
        onlyButtonLeft(c.spots ? &BedroomScene::fungusButtonOn : &BedroomScene::paintButtonOn);
    press(button);
    runner.advance(0.55);
    const std::size_t bursts = sounds(kSparkle);
    rubAll(brush, marks);
    EXPECT_EQ(runner.log().count(c.spots ? "spots Arr size = 0" : "paint Arr size = 0"), 1u);
    EXPECT_FALSE(c.spots ? room->spotReady : room->paintReady);
    // The two outcomes exclude each other: either the tray comes back without a burst, or the next
    // button appears with one and the tray stays out.
    EXPECT_EQ(room->trayOpen, c.buttonsLeft);
    EXPECT_EQ(room->nextButton->isVisible(), !c.buttonsLeft);
    EXPECT_EQ(runner.log().count("nextbtn showing....."), c.buttonsLeft ? 0u : 1u);
    EXPECT_EQ(sounds(kSparkle), bursts + (c.buttonsLeft ? 0u : 1u));
    runner.advance(1.05);
    EXPECT_GE(brush->getBoundingBox().minX(), 960) << "the brush has left";
    EXPECT_EQ(room->tray->getPosition(), c.buttonsLeft ? kTrayIn : kTrayOut);
}
INSTANTIATE_TEST_SUITE_P(Tasks, BedroomRubEnd,
                         ::testing::Values(RubEnd{"SpotsWithButtonsLeft", true, true},
                                           RubEnd{"SpotsLast", true, false},
                                           RubEnd{"PaintWithButtonsLeft", false, true},
                                           RubEnd{"PaintLast", false, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Bedroom, TheRubBrushesAreLaidDownButTheDirtBrushStaysHeld) {
    tidy();
    press(room->fungusButton);
    runner.advance(0.55);
    // The drag passes no spot, so the popup stays and the checks see the effect of releasing the
    // brush alone.
    drag(grip(room->spotBrush), {700, 300}, 3);
    EXPECT_EQ(room->spotBrush->getTag(), cleaning::kAtRest);
    // This drag starts away from the brush. A brush at rest has to be gripped again, so it must
    // not move.
    drag(kEmptyWall, {600, 300}, 3);
    EXPECT_EQ(room->spotBrush->getPosition(), Vec2(700, 300)) << "put down where released";
    EXPECT_TRUE(room->fungusPopup->isVisible()) << "no spot touched yet";
    rubAll(room->spotBrush, room->spotMarks);
    trayBack();

    press(room->dirtButton);
    runner.advance(0.55);
    drag(grip(room->dirtBrush), {600, 620}, 2);  // its tip meets no dirt up there
    // The dirt brush keeps its held state after the finger lifts, which lets the next drag take it
    // along from bare wall.
    EXPECT_EQ(room->dirtBrush->getTag(), cleaning::kHeld);
    drag(kEmptyWall, {700, 630}, 3);
    EXPECT_EQ(room->dirtBrush->getPosition(), Vec2(700, 630)) << "taken along from anywhere";
}

TEST_F(Bedroom, PatchesScrubbedInOneMoveAreTakenTogetherAndTheTaskEndsOnce) {
    tidy();
    onlyButtonLeft(&BedroomScene::dirtButtonOn);
    press(room->dirtButton);
    runner.advance(0.55);
    // All four patches under the tip where the brush hangs over the first one.
    const Vec2 first = room->dirtMarks[0]->getPosition();
    // The other three patches go 27 above the first one, from (461, 46) to (461, 73), which puts
    // all four within reach of a single move.
    for (std::size_t i = 1; i < 4; ++i) room->dirtMarks[i]->setPosition(first + Vec2{0, 27});
    const auto patches = snapshot(room->dirtMarks);
    const std::size_t bursts = sounds(kSparkle);
    drag(grip(room->dirtBrush), fingerForTip(dirtTool(), first), 3);
    // Tag 5 lies outside the 1 to 4 that the patches were made with and is what a scrubbed patch
    // carries.
    for (const Ref<Sprite>& p : patches) EXPECT_EQ(p->getTag(), 5) << p->getName();
    // The brush ends 270 above the three moved patches and not above the first: 46 + 27 + 270 puts
    // it at (461, 343).
    EXPECT_EQ(room->dirtBrush->getPosition(), first + Vec2(0, 27 + 270));
    // The brush is not ready while it scrubs, so it cannot start another patch in the meantime.
    EXPECT_FALSE(room->dirtReady);
    EXPECT_FALSE(room->dirtPopup->isVisible());

    runner.advance(0.3);
    EXPECT_GT(room->dirtBrush->getRotation(), 0) << "rocking";
    // The patches stay in the list until the scrub is over, so the task cannot end before its one
    // second is complete.
    EXPECT_EQ(room->dirtMarks.size(), 4u);
    runner.advance(0.7);
    EXPECT_TRUE(room->dirtMarks.empty());
    for (const Ref<Sprite>& p : patches) {
        // Scrubbed patches leave the list but not the scene. They are faded to an opacity of 1,
        // unlike a crack, which is removed from its parent.
        EXPECT_EQ(p->getOpacity(), 1) << p->getName();
        EXPECT_EQ(p->getParent(), room) << "a scrubbed patch stays in the scene";
    }
    EXPECT_FLOAT_EQ(room->dirtBrush->getRotation(), 0);
    // Four patches finish at the same moment. The single burst and the single log line show that
    // the end of the task is not repeated for each of them.
    EXPECT_EQ(sounds(kSparkle), bursts + 1) << "one burst for the task";
    EXPECT_EQ(runner.log().count("nextbtn showing....."), 1u);
    EXPECT_TRUE(room->nextButton->isVisible());
    EXPECT_FALSE(room->dirtReady);
}

TEST_F(Bedroom, ACrackIsSprayedAtOnceDuringTheDrag) {
    tidy();
    press(room->cracksButton);
    runner.advance(0.55);
    ASSERT_TRUE(room->shower->isVisible());
    const Ref<Sprite> crack = room->crackMarks[2];
    const Vec2 g = grip(room->shower);
    runner.down(g.x, g.y);
    EXPECT_TRUE(room->crackPopup->isVisible());
    runner.move(429, 426);
    EXPECT_EQ(sounds("sounds/shower.wav"), 1u);
    EXPECT_EQ(room->sprayedCrack, crack);
    // The shower is moved 50 to the left of the crack and 20 below it, to (379, 406), while the
    // water is placed on the crack itself.
    EXPECT_EQ(room->shower->getPosition(), Vec2(429 - 50, 426 - 20));
    EXPECT_EQ(room->shower->pictureName(), "bedroom scene/cracks/spray/shower2.png");
    EXPECT_TRUE(room->water->isVisible());
    EXPECT_EQ(room->water->getPosition(), Vec2(429, 426));
    EXPECT_FALSE(room->crackPopup->isVisible());
    EXPECT_EQ(room->shower->getTag(), cleaning::kAtRest);
    EXPECT_FALSE(room->showerReady);
    // The finger is still down and moves on. The shower was put at rest when the spraying began,
    // so it must keep its place.
    runner.move(600, 200);
    EXPECT_EQ(room->shower->getPosition(), Vec2(379, 406)) << "set down while it sprays";
    runner.up(600, 200);

    runner.advance(0.5);
    // After half a second the crack is gone from the scene and from the list, and the shower's
    // first picture and its readiness are back.
    EXPECT_EQ(crack->getParent(), nullptr);
    EXPECT_FALSE(room->crackMarks.contains(crack));
    EXPECT_EQ(room->sprayedCrack, nullptr);
    EXPECT_EQ(room->shower->pictureName(), "bedroom scene/cracks/spray/shower1.png");
    EXPECT_FALSE(room->water->isVisible());
    EXPECT_TRUE(room->showerReady);
    drag(kEmptyWall, {300, 300}, 2);
    EXPECT_EQ(room->shower->getPosition(), Vec2(379, 406)) << "at rest until picked again";
    // The tap picks the shower up again where it was left, and it remains held after the finger
    // lifts.
    runner.tap(379, 406);
    EXPECT_EQ(room->shower->getTag(), cleaning::kHeld);
}

TEST_F(Bedroom, TheWebTaskEndsWithBothCobwebs) {
    tidy();
    press(room->webButton);
    runner.advance(0.55);
    const std::size_t bursts = sounds(kSparkle);
    drag(grip(room->webBrush), fingerForTip(webTool(), room->web1->getPosition()), 3);
    EXPECT_EQ(room->web1->getTag(), cleaning::kScrubbedWeb);
    // The brush jumps to the start of a fixed path at (837, 478), whatever point the finger had
    // reached, and moves along that path by itself.
    EXPECT_EQ(room->webBrush->getPosition(), Vec2(837, 478)) << "at the first sweep point";
    runner.advance(0.5);
    EXPECT_EQ(room->webBrush->getPosition(), Vec2(864, 529));
    // With the half second above this makes the two seconds of one sweep.
    runner.advance(1.5);
    EXPECT_FALSE(room->web1->isVisible());
    EXPECT_TRUE(room->webReady);
    EXPECT_TRUE(room->web2->isVisible());
    EXPECT_FALSE(room->trayOpen);
    // One hidden cobweb does not finish the task. The burst and the tray wait for the second one,
    // so the brush has to become ready again in between.
    EXPECT_EQ(sounds(kSparkle), bursts) << "no burst for one cobweb";
    drag(grip(room->webBrush), fingerForTip(webTool(), room->web2->getPosition()), 3);
    EXPECT_EQ(room->web2->getTag(), cleaning::kScrubbedWeb);
    runner.advance(2.0);
    EXPECT_FALSE(room->web2->isVisible());
    EXPECT_FALSE(room->webReady);
    EXPECT_EQ(sounds(kSparkle), bursts + 1);
    EXPECT_TRUE(room->trayOpen) << "four buttons are left";
}

// --- the whole room --------------------------------------------------------------------

// The room, tidied and cleaned with the five tools in a fixed order, by
// touches alone; the touches are recorded as a headless-player script.
void playThrough(Bedroom& t) {
    // The order of the steps is part of the committed script: changing it, or a point or a wait in
    // one of the helpers, changes the recorded text and means that the script must be written
    // anew.
    t.tidy();
    t.press(t.room->dirtButton);
    t.scrubAllDirt();
    // Needed between two tasks because a tray that is not open ignores its buttons. After the last
    // task there is no such wait, since the next button appears instead.
    t.trayBack();
    t.press(t.room->fungusButton);
    t.rubAll(t.room->spotBrush, t.room->spotMarks);
    t.trayBack();
    t.press(t.room->paintButton);
    t.rubAll(t.room->paintBrush, t.room->paintMarks);
    t.trayBack();
    t.press(t.room->webButton);
    t.scrubWebs();
    t.trayBack();
    t.press(t.room->cracksButton);
    t.sprayAll();
}

TEST_F(Bedroom, APlaythroughByTouchesAloneEndsInTheLaundry) {
    playThrough(*this);
    EXPECT_TRUE(room->nextButton->isVisible());
    runner.advance(1.05);
    for (const Sprite* tool :
         {room->dirtBrush, room->spotBrush, room->paintBrush, room->webBrush, room->shower})
        EXPECT_GE(tool->getBoundingBox().minX(), 960) << tool->getName() << " has left";
    for (const SpriteList* homes : {&room->itemPlaces, &room->pillowPlaces})
        for (const Sprite* h : *homes) EXPECT_TRUE(h->isVisible()) << h->getName();
    // Each delivery removes the hand of its item, so an empty list confirms that all 13 were
    // delivered.
    EXPECT_TRUE(room->itemHands.empty());
    // 18 deliveries, 8 pieces in the bin, the tray, and the dirt, web and crack tasks.
    EXPECT_EQ(sounds(kSparkle), 18u + 8 + 1 + 3);
    EXPECT_EQ(sounds(kLid), 8u);
    for (const char* line : {"items Arr size = 0", "pillow Arr size = 0", "spots Arr size = 0",
                             "paint Arr size = 0", "nextbtn showing....."})
        EXPECT_EQ(runner.log().count(line), 1u) << line;
    EXPECT_FALSE(runner.log().contains("engine: picture"));

    tapNode(room->nextButton);
    EXPECT_EQ(sounds("sounds/btnclick.wav"), 1u);
    // The change of scene takes effect with the next frame. After it the bedroom is no longer the
    // running scene, so only the class name of the new scene is read.
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "LaundryScene");
}

// The player's output from the bedroom's entry to the laundry's: scene
// changes, sounds, host calls and log lines, timed from the entry.
std::string bedroomLines(const std::string& out) {
    std::istringstream in(out);
    std::ostringstream kept;
    std::string line;
    // A negative value means that the bedroom has not been entered yet.
    double entered = -1;
    bool left = false;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        // A line consists of a time, one space and the event. Lines without a space carry no event
        // and are skipped; the others must begin with a number, because std::stod throws on
        // anything else.
        if (space == std::string::npos) continue;
        const double t = std::stod(line.substr(0, space));
        const std::string what = line.substr(space + 1);
        if (entered < 0) {
            // What comes before the bedroom is dropped. The entry line itself passes on to the
            // filter below and so becomes the first line kept, with the time 0.000.
            if (what != "scene BedroomScene") continue;
            entered = t;
        }
        // After the next button's click only the change of scene is the bedroom's.
        if (left && what.rfind("scene ", 0) != 0) continue;
        // Set after the test above, so the click itself is still kept and the restriction begins
        // with the line that follows it.
        if (what == "sound sounds/btnclick.wav") left = true;
        // The trailing space makes these whole words, and rfind with position 0 is a test for a
        // prefix. An event begins with at most one of them, so no line is kept twice.
        for (const char* kind : {"scene ", "sound ", "host ", "log "})
            if (what.rfind(kind, 0) == 0) {
                char stamp[32];
                // Times are relative to the entry: if the bedroom is entered at 5.100, an event at
                // 6.350 is written as 1.250. The length of the way from the title therefore does
                // not affect the result.
                std::snprintf(stamp, sizeof stamp, "%.3f ", t - entered);
                kept << stamp << what << '\n';
            }
        // Comes after the line has been kept, so the laundry's entry is the last line of the
        // result.
        if (what == "scene LaundryScene") break;
    }
    return kept.str();
}

// The committed script is this playthrough's touches, from the title screen
// through the bedroom card; the player's output from it is committed too.
TEST_F(Bedroom, TheCommittedPlayerScriptPlaysThroughAndPrintsWhatItShould) {
    std::ostringstream recorded;
    script::ScriptRecorder recorder(recorded);
    // The runner now holds a pointer to a local object. It is set back to null below, which also
    // ends the recording before the script is put together.
    runner.setRecorder(&recorder);
    playThrough(*this);
    runner.advance(1.05);
    tapNode(room->nextButton);
    runner.setRecorder(nullptr);
    // The fixture starts in the bedroom but the player starts at the title screen, so these
    // touches lead there first and the recorded ones follow.
    const std::string route =
        "# title, the room selection's third card (the bedroom), then its playthrough\n"
        "tap 220 201\nwait 0.5\ntap 867.8 277.83\nwait 1.1\ntap 867.8 277.83\nwait 1.1\n"
        "tap 480 263\nwait 1.2\n";
    // The two frames after the last touch give the change of scene time to show up in the player's
    // output.
    const std::string script = route + recorded.str() + "frames 2\n";

    std::ostringstream out, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    std::istringstream in(script);
    // A script that the player rejects stops the test here, with the player's own message, before
    // any output is compared.
    ASSERT_EQ(player.run(in, err), 0) << err.str();
    const std::string lines = bedroomLines(out.str());

    const std::string dir = std::string(GLINTWICK_SOURCE_DIR) + "/tests/scripts/";
    // Both files are written before the comparison, so one run yields new files even when the
    // committed ones no longer match. The directory must exist, as std::ofstream creates a file
    // but not its directory.
    if (const char* write = std::getenv("GLINTWICK_WRITE_SCRIPTS")) {
        std::ofstream(std::string(write) + "/bedroom-playthrough.txt") << script;
        std::ofstream(std::string(write) + "/bedroom-playthrough.expected") << lines;
    }
    EXPECT_EQ(script, readText(dir + "bedroom-playthrough.txt"))
        << "the committed script is not this playthrough's (GLINTWICK_WRITE_SCRIPTS=DIR writes it)";
    EXPECT_EQ(lines, readText(dir + "bedroom-playthrough.expected"));
    // Checked apart from the comparison, so that an expected file written from a run that stopped
    // early cannot make the test pass: the output must show both the finished room and the
    // laundry.
    EXPECT_NE(lines.find("scene LaundryScene"), std::string::npos) << lines;
    EXPECT_NE(lines.find("log nextbtn showing....."), std::string::npos);
}

}  // namespace
