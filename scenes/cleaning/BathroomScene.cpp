/*
 * Plays the cleaning of a bathroom by touch. Stray items and waste come first; when both lists are
 * empty a tray slides in, and its five buttons bring out tools that each work through their own
 * marks. Touch-began picks things up, touch-moved carries them or scrubs, and touch-ended lets go
 * and checks the two rubbing brushes. The other three tools finish in callbacks given to the scrub
 * helpers. A job is over when its marks are gone, and each finished job goes through trayReturn,
 * which shows the next button at the end.
 */
#include "scenes/cleaning/BathroomScene.h"

#include <array>
#include <span>
#include <string>
#include <utility>

#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Format.h"
#include "engine/runner/Director.h"
#include "scenes/cleaning/Cues.h"
#include "scenes/common/SceneHelpers.h"

using namespace engine;
using namespace cleaning;

namespace {

// These two invisible spots share scrubSpots with the two puddles below, which makes the four
// spots that kOverlayStep counts on.
constexpr Vec2 kScrubSpotAt[] = {{857.75f, 42}, {306.76f, 41}};
constexpr Vec2 kPuddleAt[] = {{721, 162}, {146, 36}};
// The order matters: entry 0 is drawn with picture 1 and tagged 1, so a new place needs a picture
// with the matching number.
constexpr Vec2 kWasteAt[] = {{231, 35}, {316, 113}, {330, 40},  {460, 22}, {456, 118},
                             {590, 57}, {671, 96},  {566, 136}, {705, 40}};
constexpr Vec2 kCrackAt[] = {{372, 195}, {163, 127}, {735, 217}};
constexpr Vec2 kPaintAt[] = {{233, 526}, {347, 453}, {668, 605}};
constexpr Vec2 kDustAt[] = {{830, 120}, {628, 142}, {369, 99}};
// Runs parallel to kItemHome and kItemHandAt. The item tagged 3 starts at (325, 391), belongs at
// (221, 471) and has the hand shown at (218.21, 467), so a change to one list's order must be made
// in all three.
constexpr Vec2 kItemAt[] = {{562, 236}, {405, 299}, {325, 391}, {241, 83}, {321, 317}};
constexpr Vec2 kItemHome[] = {{79, 460}, {181, 460}, {221, 471}, {83, 316}, {287, 504}};
// Where the pointer hand stands to show a carried item's home, by tag.
constexpr Vec2 kItemHandAt[] = {
    {104.97f, 461}, {177.65f, 461}, {218.21f, 467}, {81.31f, 310}, {297.65f, 536}};
constexpr Vec2 kHandOverBin{482, 185};

// The fall of a waste piece: up over the open lid, then down into the bin.
constexpr Vec2 kOverBin{430.23f, 317};
// Shares its x with kOverBin, so the last 52 units of the fall are straight down.
constexpr Vec2 kIntoBin{430.23f, 265};
constexpr float kLidOpen = -90;

// The open and closed places differ only in x, by 100 units.
constexpr Vec2 kTrayIn{921.97f, 300};
constexpr Vec2 kTrayOut{1021.97f, 300};

// Each finished scrub takes this much off the dirt overlay: 255 to 51 over four spots.
constexpr std::uint8_t kOverlayStep = 51;

constexpr const char* kShowerResting = "bedroom scene/cracks/spray/shower1.png";
constexpr const char* kShowerSpraying = "bedroom scene/cracks/spray/shower2.png";

Sprite* placeHidden(Node* parent, const std::string& picture, Vec2 at, int z) {
    Sprite* s = place(parent, picture, at, z);
    s->setVisible(false);
    return s;
}

// One sprite per place, in list order, from a numbered picture (or one
// picture for all); tagged with its number when `tagged`.
void fillList(Node* layer, SpriteList& list, std::span<const Vec2> at, const char* picture,
              bool tagged) {
    // Numbers start at 1 while the list starts at 0. The tag stays with the sprite, so it still
    // names the right piece after removals have shifted the positions in the list.
    for (std::size_t i = 0; i < at.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        Sprite* s = place(layer, formatIndexed(picture, number), at[i], 0);
        if (tagged) s->setTag(number);
        list.pushBack(s);
    }
}

void playEffect(const char* path) {
    Director::current()->audio().playEffect(path);
}

}  // namespace

bool BathroomScene::init() {
    // On failure nothing has been built yet, so the member pointers must not be used.
    if (!beginSetUp(Banner::Hide)) return false;
    const float w = visibleSize.width;
    const float h = visibleSize.height;

    background = place(this, "bathroom/bg.png", {w / 2, h / 2}, 0);
    dirtOverlay = place(this, "bathroom/dirt/dirt.png", {479.15f, 107}, 0);
    place(this, "bathroom/rug.png", {676.06f, 43}, 0)->setName("rug");
    web1 = place(this, "bedroom scene/web/1.png", {680, 467}, 0);
    web2 = place(this, "bedroom scene/web/3.png", {411, 440}, 0);
    wasteBin = place(this, "bathroom/waste/bin.png", {481, 188}, 0);
    // The lid is a child of the bin, so its position is measured inside the bin's picture.
    binLid = place(wasteBin, "bathroom/waste/cap.png", {-0.28f, 86}, 0);
    // Anchored at the middle of its left edge, the lid swings about that edge like a hinge instead
    // of spinning round its centre.
    binLid->setAnchorPoint({0, 0.5f});
    buildMarksAndObjects();
    buildTrayAndTools();
    buildTaps();

    dirtPopup = makePopup(this, "bathroom/pop up/dirt.png", w);
    paintPopup = makePopup(this, "reception scene/pop up/paint.png", w);
    webPopup = makePopup(this, "reception scene/pop up/web.png", w);
    dustPopup = makePopup(this, "bathroom/pop up/dust.png", w);
    crackPopup = makePopup(this, "bathroom/pop up/crack.png", w);
    nextButton = makeNextButton(this, w);
    // Stays hidden until something is picked up, then moves to where that thing belongs.
    pointerHand = placeHidden(this, "laundry scene/hand.png", {939.09f, 327}, kTopZ);
    pointerHand->setAnchorPoint({0, 0});
    pointerHand->setRotation(135);
    pulseForever(pointerHand, 0.9f, 1.1f);

    showParitcles();
    // Fetched during set-up, so the texture is already in the cache when the first spray switches
    // to it.
    sprayingPicture = Director::current()->textureCache().get(kShowerSpraying);
    // Has to follow all the building steps, because it sets a name on each member without a null
    // check.
    nameMembers();
    return true;
}

void BathroomScene::buildMarksAndObjects() {
    for (const Vec2 at : kScrubSpotAt) {
        // Nothing is seen here: the rectangle only marks an area to scrub, and the dirt itself is
        // in dirtOverlay.
        Sprite* spot = placeHidden(this, "reception scene/rect.png", at, 0);
        spot->setScaleX(2);
        scrubSpots.pushBack(spot);
    }
    for (const Vec2 at : kPuddleAt)
        scrubSpots.pushBack(place(this, "bathroom/water layers/1.png", at, 0));
    fillList(this, wastePieces, kWasteAt, "bathroom/waste/%d.png", true);
    fillList(this, crackMarks, kCrackAt, "bathroom/cracks/%d.png", true);
    fillList(this, paintMarks, kPaintAt, "bathroom/paint/%d.png", false);
    fillList(this, dustMarks, kDustAt, "bathroom/dust/%d.png", false);
    fillList(this, strayItems, kItemAt, "bathroom/things/%d.png", true);
    // Each home is a second copy of the item's own picture, set where the item belongs and hidden
    // below. Both lists are filled in the same order, so item and home carry the same tag.
    fillList(this, itemPlaces, kItemHome, "bathroom/things/%d.png", true);
    for (Sprite* home : itemPlaces) home->setVisible(false);
}

void BathroomScene::buildTrayAndTools() {
    const float w = visibleSize.width;
    tray = place(this, "bedroom scene/buttons/grid.png", kTrayOut, 5);
    // The buttons are children of the tray: their positions are relative to it, and they slide in
    // and out with it.
    cracksButton = place(tray, "bedroom scene/buttons/cracks.png", {38.87f, 379}, 0);
    fungusButton = place(tray, "bedroom scene/buttons/fungus.png", {37.18f, 306}, 0);
    dirtButton = place(tray, "bedroom scene/buttons/dirt.png", {39.72f, 222}, 0);
    webButton = place(tray, "bedroom scene/buttons/web.png", {40.56f, 142}, 0);
    paintButton = place(tray, "bedroom scene/buttons/paint.png", {38.87f, 60}, 0);

    water = placeHidden(this, "bedroom scene/cracks/spray/water.png", {w / 2, 461}, 1);
    water->setScale(0.4f);
    shower = placeHidden(this, kShowerResting, {w / 2 + 100, 161}, 2);
    shower->setScale(1.5f);
    dirtBrush = placeHidden(this, "bedroom scene/dirt/brush.png", {w / 2, 461}, 2);
    dirtBrush->setAnchorPoint({0.55f, 1});
    // An invisible patch fixed to the brush, so it follows every move. dirtTool passes it along as
    // the part that does the scrubbing; the web brush has one too, while the other three tools go
    // without.
    dirtBrushTip = placeHidden(dirtBrush, "reception scene/rect.png", {54.37f, 27}, 0);
    dirtBrushTip->setScaleX(2);
    spotBrush = placeHidden(this, "bedroom scene/spots/brush.png", {w / 2 + 50, 161}, 2);
    spotBrush->setScale(2);
    paintBrush = placeHidden(this, "bedroom scene/paint splash/brush.png", {w / 2, 228}, 2);
    paintBrush->setScale(1.5f);
    webBrush = placeHidden(this, "bedroom scene/web/brush.png", {w / 2, 251}, 2);
    webBrushTip = placeHidden(webBrush, "reception scene/rect.png", {94.51f, 117}, 0);
}

void BathroomScene::buildTaps() {
    sinkWater = place(this, "bathroom/water-for-sink.png", {146, 252}, 1);
    // Scaling works about the anchor, so when closeTaps shrinks the water to nothing it draws in
    // towards this point, not the picture's centre.
    sinkWater->setAnchorPoint({0.54f, 0.23f});
    sinkWater->setRotation(0.62f);
    sinkWater->setScaleX(0.86f);
    sinkWater->setScaleY(2.34f);
    tubWater = place(this, "bathroom/water-for-tub.png", {781, 270}, 1);
    tubWater->setAnchorPoint({0.59f, 0.21f});

    // Each flow loads the sheet first; the second load finds it there.
    auto& frames = Director::current()->spriteFrameCache();
    frames.addSpriteFramesWithFile("bathroom/animation.plist");
    sinkFlow = Sprite::createWithSpriteFrameName("t1.png");
    sinkFlow->setPosition(150, 299);
    sinkFlow->setScaleX(0.5f);
    sinkFlow->setScaleY(0.35f);
    addChild(sinkFlow, 1);
    sinkFlow->runAction(RepeatForever::create(animation("t%d.png", 3, 0.2f)));
    frames.addSpriteFramesWithFile("bathroom/animation.plist");
    tubFlow = Sprite::createWithSpriteFrameName("t1.png");
    tubFlow->setPosition(803, 314);
    tubFlow->setScale(0.5f);
    tubFlow->setRotation(10);
    addChild(tubFlow, 1);
    tubFlow->runAction(RepeatForever::create(animation("t%d.png", 3, 0.2f)));

    sinkTap = place(this, "bathroom/tap.png", {130, 342}, 1);
    sinkTap->setAnchorPoint({0.36f, 0.19f});
    sinkTap->setRotation(-14.23f);
    tubTap = place(this, "bathroom/tap-2.png", {852, 339}, 1);
}

void BathroomScene::nameMembers() {
    const std::pair<Node*, const char*> names[] = {
        {background, "background"},
        {dirtOverlay, "dirtOverlay"},
        {web1, "web1"},
        {web2, "web2"},
        {wasteBin, "wasteBin"},
        {binLid, "binLid"},
        {tray, "tray"},
        {cracksButton, "cracksButton"},
        {fungusButton, "fungusButton"},
        {dirtButton, "dirtButton"},
        {webButton, "webButton"},
        {paintButton, "paintButton"},
        {water, "water"},
        {shower, "shower"},
        {dirtBrush, "dirtBrush"},
        {spotBrush, "spotBrush"},
        {paintBrush, "paintBrush"},
        {webBrush, "webBrush"},
        {dirtBrushTip, "dirtBrushTip"},
        {webBrushTip, "webBrushTip"},
        {sinkWater, "sinkWater"},
        {tubWater, "tubWater"},
        {sinkFlow, "sinkFlow"},
        {tubFlow, "tubFlow"},
        {sinkTap, "sinkTap"},
        {tubTap, "tubTap"},
        {dirtPopup, "dirtPopup"},
        {paintPopup, "paintPopup"},
        {webPopup, "webPopup"},
        {dustPopup, "dustPopup"},
        {crackPopup, "crackPopup"},
        {nextButton, "nextButton"},
        {pointerHand, "pointerHand"},
        {sparkles, "sparkles"},
    };
    for (const auto& [node, name] : names) node->setName(name);
    const std::pair<SpriteList*, const char*> lists[] = {
        {&scrubSpots, "scrubSpots[%d]"}, {&paintMarks, "paintMarks[%d]"},
        {&dustMarks, "dustMarks[%d]"},   {&wastePieces, "wastePieces[%d]"},
        {&strayItems, "strayItems[%d]"}, {&itemPlaces, "itemPlaces[%d]"},
        {&crackMarks, "crackMarks[%d]"},
    };
    // The names count from 1 and are given once, so the sprite called wastePieces[5] keeps that
    // name after earlier pieces are gone.
    for (const auto& [list, pattern] : lists)
        for (std::size_t i = 0; i < list->size(); ++i)
            (*list)[i]->setName(formatIndexed(pattern, static_cast<int>(i) + 1));
}

// Put together afresh for each call from the current members, so nothing here has to be kept in
// step with them.
StrayGroup BathroomScene::items() {
    StrayGroup g{strayItems, itemPlaces, heldItem, carryingItem};
    g.pointerHand = pointerHand;
    return g;
}

Tray BathroomScene::toolTray() {
    return {tray, kTrayIn, kTrayOut, trayOpen};
}

// Each row ties a button to its on flag, its tool and that tool's ready flag. The flag must be the
// same one the matching Tool function below uses, or the button and the brush would disagree about
// the tool's state.
std::array<TrayButton, 5> BathroomScene::trayButtons() {
    return {{
        {dirtButton, dirtButtonOn, dirtBrush, dirtReady},
        {fungusButton, fungusButtonOn, spotBrush, spotReady},
        {paintButton, paintButtonOn, paintBrush, paintReady},
        {webButton, webButtonOn, webBrush, webReady},
        {cracksButton, cracksButtonOn, shower, showerReady},
    }};
}

Tool BathroomScene::dirtTool() {
    return {dirtBrush, dirtPopup, dirtReady, dirtBrushTip};
}

// The names cross here: the fungus button brings out spotBrush, which rubs away dustMarks and uses
// the dust popup.
Tool BathroomScene::spotTool() {
    return {spotBrush, dustPopup, spotReady};
}

Tool BathroomScene::paintTool() {
    return {paintBrush, paintPopup, paintReady};
}

Tool BathroomScene::webTool() {
    return {webBrush, webPopup, webReady, webBrushTip};
}

Tool BathroomScene::showerTool() {
    return {shower, crackPopup, showerReady};
}

bool BathroomScene::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    // Every item under the finger is picked in turn; the last one is carried.
    if (itemsStage && pickStray(items(), p, Walk::WalkOn)) {
        // Tags start at 1 and the table at 0, so tag 1 reads the first entry. An untagged item
        // would index before the table.
        pointerHand->setPosition(kItemHandAt[heldItem->getTag() - 1]);
        pointerHand->setVisible(true);
    }
    closeTaps(p);
    if (wasteStage) {
        // The walk does not stop at a hit: if pieces 2 and 5 overlap under the finger, both sound
        // and piece 5, the later one, is carried.
        for (Sprite* piece : wastePieces) {
            if (!piece->getBoundingBox().containsPoint(p)) continue;
            pickSound();
            heldWaste = piece;
            carryingWaste = true;
            pointerHand->setPosition(kHandOverBin);
            pointerHand->setVisible(true);
        }
    }
    for (const Tool& tool : {dirtTool(), spotTool(), paintTool(), webTool(), showerTool()})
        pickTool(tool, p);
    pickTrayButtons(toolTray(), trayButtons(), p);
    leaveByNextButton(nextButton, p);  // to the pool area
    return true;
}

void BathroomScene::closeTaps(Vec2 p) {
    // The flow's visibility doubles as the tap's open state, so a tap already closed ignores
    // further touches. The flow vanishes at once, while the water below takes 3 s to shrink away.
    if (sinkFlow->isVisible() && sinkTap->getBoundingBox().containsPoint(p)) {
        pickSound();
        sinkFlow->setVisible(false);
        sinkTap->runAction(RotateTo::create(0.5f, 5.33f));
        sinkWater->runAction(ScaleTo::create(3, 0));
    }
    if (tubFlow->isVisible() && tubTap->getBoundingBox().containsPoint(p)) {
        pickSound();
        tubFlow->setVisible(false);
        tubWater->runAction(ScaleTo::create(3, 0));
    }
}

void BathroomScene::onTouchMoved(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    // Both carry calls are made on every move, with no check of the stage here; carryWaste returns
    // at once unless a piece is being carried.
    carryStray(items(), p, sparkles);
    carryWaste(p);
    // One scrub at a time: the walk ends at the first spot, so the one
    // remembered spot is the one the callback takes away.
    if (followFinger(dirtBrush, p))
        scrubDirt(
            dirtTool(), scrubSpots, ScrubWalk::StopAtFirstHit,
            [this](Sprite* spot) { scrubbedSpot = spot; }, [this] { setDirtBrushClick(); });
    // This brush and the paint brush pass no callback; their work is judged in onTouchEnded, when
    // the finger lifts.
    if (followFinger(spotBrush, p)) rubOut(spotTool(), dustMarks);
    if (followFinger(paintBrush, p)) rubOut(paintTool(), paintMarks);
    if (followFinger(webBrush, p)) {
        const Cobweb webs[] = {{web1, {638, 359}, {676, 416}}, {web2, {373, 322}, {406, 392}}};
        scrubWebs(webTool(), webs, [this] { setWebBrushClick(); });
    }
    if (followFinger(shower, p))
        sprayCrack(showerTool(), {water, kShowerResting, kShowerSpraying}, crackMarks, sprayedCrack,
                   [this] { setShowerClick(); });
}

// Moves the held piece with the finger and starts its fall on touching the bin. True comes back
// only for the move that starts the fall.
bool BathroomScene::carryWaste(Vec2 p) {
    // Both tests are needed: letting go clears carryingWaste but leaves heldWaste pointing at the
    // piece.
    if (!heldWaste || !carryingWaste) return false;
    heldWaste->setPosition(p);
    // Piece and bin are both children of the scene, so their boxes can be compared directly.
    if (!heldWaste->getBoundingBox().intersectsRect(wasteBin->getBoundingBox())) return false;
    pointerHand->setVisible(false);
    // Cleared at once, so further moves of the same finger neither drag the falling piece nor
    // start a second fall.
    carryingWaste = false;
    wasteStage = false;  // no other piece is picked while this one falls
    binLid->runAction(RotateTo::create(0.4f, kLidOpen));
    // Runs beside the sequence rather than inside it, since an endless action would never let the
    // sequence reach its next step.
    heldWaste->runAction(RepeatForever::create(RotateBy::create(0.1f, 360)));
    // The lid takes 0.4 s to open and the piece 0.5 s to get above it, so the way is clear before
    // the drop. removeWaste follows after 1 s in all and relies on heldWaste still being this
    // piece.
    heldWaste->runAction(Sequence::create({
        MoveTo::create(0.5f, kOverBin),
        MoveTo::create(0.5f, kIntoBin),
        CallFunc::create([this] { removeWaste(); }),
    }));
    engine::log("matching.....");
    return true;
}

void BathroomScene::onTouchEnded(Touch*, Event*) {
    // Nothing snaps back: what is let go stays where it is.
    releaseStray(items(), {}, OnRelease::DropWhereLetGo);
    carryingWaste = false;
    // The item stage closes on the release that finds the list empty, not at the moment the last
    // item reaches its home.
    if (itemsStage && strayItems.empty()) {
        engine::log("items Arr size = 0");
        itemsStage = false;
    }
    // The last thing to go may be an item or a waste piece, so removeWaste makes the same test.
    // trayPending lets only the first of them bring the tray.
    if (trayPending && strayItems.empty() && wastePieces.empty()) trayArrival();
    if (putDown(spotTool(), dustMarks)) {
        sparkleBurst(sparkles);
        trayReturn(true);
        engine::log("spots Arr size = 0");
    }
    if (putDown(paintTool(), paintMarks)) {
        sparkleBurst(sparkles);
        trayReturn(true);
        engine::log("paint Arr size = 0");
    }
}

void BathroomScene::trayArrival() {
    // Cleared first, so the tray arrives only once however often the lists are found empty later.
    trayPending = false;
    trayIn(toolTray());
    dirtButtonOn = fungusButtonOn = paintButtonOn = webButtonOn = cracksButtonOn = true;
    sparkleBurst(sparkles);
}

void BathroomScene::trayReturn(bool secondBurst) {
    // The qualified name is needed because this method hides the free function of the same name. A
    // true result ends the matter here; only a false one leads on to the next button.
    if (cleaning::trayReturn(toolTray(), trayButtons())) return;
    // The callers have already fired one burst, so with `secondBurst` the final job gets two.
    // Dirt, dust and paint ask for it; webs and cracks do not.
    if (secondBurst) sparkleBurst(sparkles);
    showNextButton(nextButton);
}

void BathroomScene::removeWaste() {
    playEffect("sounds/metal_bin_lid_close.mp3");
    // The opening turn is stopped before the lid is set back to 0, or any remainder of it would
    // lift the lid again.
    binLid->stopAllActions();
    binLid->setRotation(0);
    removeMark(wastePieces, heldWaste);
    if (!wastePieces.empty()) {
        // Picking was switched off when the fall began and is allowed again only now, with the
        // piece gone from the list.
        wasteStage = true;
    } else {
        sparkleBurst(sparkles);
        wasteStage = false;
    }
    // The fall can end after the finger has lifted, when no touch-ended call is left to notice
    // that the last piece is gone.
    if (trayPending && strayItems.empty() && wastePieces.empty()) trayArrival();
}

void BathroomScene::setDirtBrushClick() {
    // Only a scrub that still has its spot changes anything.
    if (!scrubbedSpot) return;
    const std::uint8_t o = dirtOverlay->getOpacity();
    // The first scrub takes 255 to 204. The test keeps the unsigned value from wrapping: 30 less
    // 51 would come out as 235, nearly opaque, instead of 0.
    dirtOverlay->setOpacity(o > kOverlayStep ? static_cast<std::uint8_t>(o - kOverlayStep) : 0);
    dirtBrush->setRotation(0);
    // The spot leaves the list before the check for an empty one, so the fourth scrub is the one
    // that retires the brush.
    removeMark(scrubSpots, scrubbedSpot);
    dirtReady = true;
    if (scrubSpots.empty()) {
        sparkleBurst(sparkles);
        retireWhenDone(dirtTool(), true);
        trayReturn(true);
    }
}

void BathroomScene::setWebBrushClick() {
    webReady = true;
    // The webs are two single members with no list to run empty, so the helper's result tells when
    // the job is finished.
    Sprite* const webs[] = {web1, web2};
    if (hideScrubbedWebs(webs)) {
        sparkleBurst(sparkles);
        retireWhenDone(webTool(), true);
        trayReturn(false);
    }
}

void BathroomScene::setShowerClick() {
    // The spray is ended before its crack is removed and the list is checked, so the shower is
    // back at rest even when the last crack retires it.
    endSpray(shower, {water, kShowerResting, kShowerSpraying});
    showerReady = true;
    removeMark(crackMarks, sprayedCrack);
    if (crackMarks.empty()) {
        sparkleBurst(sparkles);
        retireWhenDone(showerTool(), true);
        trayReturn(false);
    }
}
