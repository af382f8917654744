/*
 * Builds the bedroom's sprites and turns touch events into tidying and cleaning, one phase after
 * the other. Shared helpers do the picking, carrying, rubbing and spraying; the small builder
 * methods hand them the scene's own lists, held pointers and flags, so progress lives in the scene
 * between events. Touches pick things up, moves carry them or work the marks, and lifting the
 * finger settles what is finished. Waste falls, dirt and web scrubs and sprays end later, in
 * callbacks that take marks off their lists and may close a phase. An emptied list, or both
 * cobwebs gone, is what finishes a task.
 */
#include "scenes/cleaning/BedroomScene.h"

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

constexpr Vec2 kDirtAt[] = {{461, 46}, {852, 195}, {862, 60}, {213, 78}};
constexpr Vec2 kPaintAt[] = {{243, 395}, {714, 401}};
constexpr Vec2 kSpotAt[] = {{337, 545}, {586, 520}, {524, 433}};
// Floor and home positions pair up by index, so both arrays need the same length and order: item 1
// lies at (285, 60) and belongs at (821, 374). The floor array is also handed to releaseStray when
// the finger lifts.
constexpr Vec2 kItemFloor[] = {{285, 60},  {492, 44},  {97, 200},  {855, 62},  {769, 172},
                               {179, 30},  {676, 42},  {907, 174}, {323, 278}, {686, 278},
                               {440, 324}, {560, 283}, {835, 254}};
constexpr Vec2 kItemHome[] = {{821, 374}, {52, 198},  {146, 223}, {731, 542}, {844, 382},
                              {879, 385}, {215, 479}, {842, 373}, {898, 367}, {27, 190},
                              {366, 319}, {749, 380}, {217, 261}};
constexpr Vec2 kWasteAt[] = {{157, 120}, {375, 169}, {585, 154}, {478, 153},
                             {379, 75},  {254, 142}, {585, 75},  {460, 241}};
// Paired by index like the items: pillow 1 starts at (272, 221) and its place is (382, 372).
constexpr Vec2 kPillowFloor[] = {{272, 221}, {575, 237}, {645, 120}, {218, 91}, {479, 91}};
constexpr Vec2 kPillowHome[] = {{382, 372}, {591, 378}, {587, 365}, {375, 365}, {490, 327}};
constexpr Vec2 kCrackAt[] = {{874, 451}, {827, 423}, {429, 426}, {602, 439}};

// The tray rests 100 units further right when out than when in; the y is the same, so it slides
// level.
constexpr Vec2 kTrayIn{921.97f, 300};
constexpr Vec2 kTrayOut{1021.97f, 300};
constexpr Vec2 kPillowTarget{499, 250};
constexpr float kBinHandDrop = 50;  // the pointer hand stands this far under the open bin
// A dropped piece moves to the first point and then to the second, 4 units right and 15 down, at
// kFallStep seconds a leg: one second for the whole fall.
constexpr Vec2 kFallOverRim{762, 149};
constexpr Vec2 kFallIntoBin{766, 134};
constexpr float kFallStep = 0.5f;
constexpr float kSpinTime = 0.1f;
constexpr Vec2 kWeb1A{837, 478}, kWeb1B{864, 529};
constexpr Vec2 kWeb2A{604, 478}, kWeb2B{639, 527};

constexpr const char* kShowerResting = "bedroom scene/cracks/spray/shower1.png";
constexpr const char* kShowerSpraying = "bedroom scene/cracks/spray/shower2.png";

// A sprite placed as `place` does, but hidden until the room shows it.
Sprite* placeHidden(Node* parent, const std::string& picture, Vec2 at, int z) {
    Sprite* s = place(parent, picture, at, z);
    s->setVisible(false);
    return s;
}

// One sprite per place, numbered from 1: made, added, given its scale, tag
// (its number, if `tagged`) and visibility, listed; then placed by list index.
template <class Picture>
void fillList(Node* layer, SpriteList& list, std::span<const Vec2> at, Picture picture, bool tagged,
              bool shown, Vec2 scale = {1, 1}) {
    // The list must be empty on entry: the positioning loop below runs over the whole list but
    // indexes `at`, so sprites already in it would shift the pairing and read past the end.
    for (int d = 1; d <= static_cast<int>(at.size()); ++d) {
        auto* s = Sprite::create(picture(d));
        layer->addChild(s, 0);
        s->setScaleX(scale.x);
        s->setScaleY(scale.y);
        // The tag keeps a sprite's number after others leave the list, when its index may have
        // shifted.
        if (tagged) s->setTag(d);
        s->setVisible(shown);
        list.pushBack(s);
    }
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->setPosition(at[i]);
}

// The returned function keeps the bare pointer, not a copy of the text, so the pattern must
// outlive it; string literals do. With "bedroom scene/spots/%d.png", number 2 gives "bedroom
// scene/spots/2.png".
auto numbered(const char* pattern) {
    return [pattern](int d) { return formatIndexed(pattern, d); };
}

}  // namespace

// The order matters: buildLayout must run before nameMembers, which calls setName through the
// pointers in its table, including `sparkles`, which buildLayout does not make. A failed
// beginSetUp leaves before any of the room's sprites are built.
bool BedroomScene::init() {
    if (!beginSetUp(Banner::Show)) return false;
    buildLayout();
    showParitcles();
    sprayingPicture = Director::current()->textureCache().get(kShowerSpraying);
    nameMembers();
    return true;
}

// Creates the room in its opening state: stray things and marks visible, while home places, tools,
// the open bin and the pointer hand are hidden until play calls for them. Tools stand at z 2,
// above the water and bins at 1 and the marks at 0, and the tray at 5 above them.
void BedroomScene::buildLayout() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;

    background = place(this, "bedroom scene/bg.png", {w / 2, h / 2}, 0);
    // The four patches share one picture, stretched to double width, and get tags 1 to 4.
    // kScrubbedPatch is 5, so a fifth patch would start out looking already scrubbed; raise that
    // constant before adding one.
    fillList(this, dirtMarks, kDirtAt,
             [](int) { return std::string("bedroom scene/dirt/dirt.png"); }, true, true, {2, 1});
    openBin = placeHidden(this, "bedroom scene/waste/bin-1.png", {751, 90}, 1);
    closedBin = place(this, "bedroom scene/waste/bin-2.png", {753, 91}, 1);
    web1 = place(this, "bedroom scene/web/1.png", {871, 582}, 0);
    web2 = place(this, "bedroom scene/web/2.png", {646, 583}, 0);

    tray = place(this, "bedroom scene/buttons/grid.png", kTrayOut, 5);
    // The buttons are children of the tray: their positions are relative to it and they slide
    // along with it.
    cracksButton = place(tray, "bedroom scene/buttons/cracks.png", {38.87f, 379}, 0);
    fungusButton = place(tray, "bedroom scene/buttons/fungus.png", {37.18f, 306}, 0);
    dirtButton = place(tray, "bedroom scene/buttons/dirt.png", {39.72f, 222}, 0);
    webButton = place(tray, "bedroom scene/buttons/web.png", {40.56f, 142}, 0);
    paintButton = place(tray, "bedroom scene/buttons/paint.png", {38.87f, 60}, 0);

    fillList(this, paintMarks, kPaintAt, numbered("bedroom scene/paint splash/%d.png"), false,
             true);
    fillList(this, spotMarks, kSpotAt, numbered("bedroom scene/spots/%d.png"), false, true);
    fillList(this, strayItems, kItemFloor, numbered("bedroom scene/items 2/%d.png"), true, true);
    // Home sprites use their own picture set and stay hidden at first, numbered like the strays so
    // that a pair shares a tag.
    fillList(this, itemPlaces, kItemHome, numbered("bedroom scene/items 1/%d.png"), true, false);
    // One hint hand for each home, added in the same order, so hand, home and item numbers agree.
    for (int d = 1; d <= static_cast<int>(std::size(kItemHome)); ++d)
        itemHands.pushBack(makeHintHand(this, kItemHome[d - 1], d));
    fillList(this, wastePieces, kWasteAt, numbered("bedroom scene/waste/%d.png"), true, true);
    fillList(this, strayPillows, kPillowFloor, numbered("bedroom scene/pillow/%d.png"), true, true);
    // Same pictures as the loose pillows, so a place looks just like the pillow that belongs
    // there.
    fillList(this, pillowPlaces, kPillowHome, numbered("bedroom scene/pillow/%d.png"), true, false);
    fillList(this, crackMarks, kCrackAt, numbered("bedroom scene/cracks/%d.png"), true, true);

    // The water starts 100 units left of the resting shower and 100 above it.
    water = placeHidden(this, "bedroom scene/cracks/spray/water.png", {w / 2, 461}, 1);
    water->setScale(0.4f);
    shower = placeHidden(this, kShowerResting, {w / 2 + 100, 361}, 2);
    shower->setScale(1.5f);
    dirtBrush = placeHidden(this, "bedroom scene/dirt/brush.png", {w / 2, 461}, 2);
    // Anchored at its top edge, slightly right of the middle, so the brush hangs below whatever
    // point it is moved to.
    dirtBrush->setAnchorPoint({0.55f, 1});
    // The tip is a hidden child of the brush. It travels with the brush and marks the part that
    // scrubs, so its offset and scale decide which patches are met.
    dirtBrushTip = placeHidden(dirtBrush, "reception scene/rect.png", {54.37f, 27}, 0);
    dirtBrushTip->setScaleX(2);
    spotBrush = placeHidden(this, "bedroom scene/spots/brush.png", {w / 2, 228}, 2);
    spotBrush->setScale(2);
    paintBrush = placeHidden(this, "bedroom scene/paint splash/brush.png", {w / 2, 228}, 2);
    paintBrush->setScale(1.5f);
    webBrush = placeHidden(this, "bedroom scene/web/brush.png", {w / 2, 251}, 2);
    webBrushTip = placeHidden(webBrush, "reception scene/rect.png", {94.51f, 117}, 0);

    dirtPopup = makePopup(this, "reception scene/pop up/dirt.png", w);
    paintPopup = makePopup(this, "reception scene/pop up/paint.png", w);
    webPopup = makePopup(this, "reception scene/pop up/web.png", w);
    fungusPopup = makePopup(this, "reception scene/pop up/fungus.png", w);
    crackPopup = makePopup(this, "pool cleaning scene/pop up/crack.png", w);
    nextButton = makeNextButton(this, w);
    pointerHand = placeHidden(this, "laundry scene/hand.png", {939.09f, 327}, kTopZ);
    pointerHand->setRotation(135);
    // The pulse runs from the start, even while the hand is hidden; showing it later takes just a
    // position and visibility.
    pulseForever(pointerHand, 0.9f, 1.1f);
}

// Gives the sprites their member names, list entries counted from 1. The held pointers and
// sprayedCrack are left out because they are still null at set-up and setName would be called
// through null.
void BedroomScene::nameMembers() {
    const std::pair<Node*, const char*> names[] = {
        {background, "background"},
        {openBin, "openBin"},
        {closedBin, "closedBin"},
        {web1, "web1"},
        {web2, "web2"},
        {tray, "tray"},
        {cracksButton, "cracksButton"},
        {fungusButton, "fungusButton"},
        {dirtButton, "dirtButton"},
        {paintButton, "paintButton"},
        {webButton, "webButton"},
        {dirtBrush, "dirtBrush"},
        {dirtBrushTip, "dirtBrushTip"},
        {paintBrush, "paintBrush"},
        {webBrush, "webBrush"},
        {spotBrush, "spotBrush"},
        {webBrushTip, "webBrushTip"},
        {shower, "shower"},
        {water, "water"},
        {pointerHand, "pointerHand"},
        {nextButton, "nextButton"},
        {dirtPopup, "dirtPopup"},
        {paintPopup, "paintPopup"},
        {webPopup, "webPopup"},
        {fungusPopup, "fungusPopup"},
        {crackPopup, "crackPopup"},
        {sparkles, "sparkles"},
    };
    for (const auto& [node, name] : names) node->setName(name);
    const std::pair<SpriteList*, const char*> lists[] = {
        {&dirtMarks, "dirtMarks[%d]"},       {&paintMarks, "paintMarks[%d]"},
        {&spotMarks, "spotMarks[%d]"},       {&wastePieces, "wastePieces[%d]"},
        {&strayItems, "strayItems[%d]"},     {&itemPlaces, "itemPlaces[%d]"},
        {&strayPillows, "strayPillows[%d]"}, {&pillowPlaces, "pillowPlaces[%d]"},
        {&crackMarks, "crackMarks[%d]"},     {&itemHands, "itemHands[%d]"},
    };
    // The table holds pointers to the lists, so nothing is copied; index 0 of dirtMarks becomes
    // "dirtMarks[1]".
    for (const auto& [list, pattern] : lists)
        for (std::size_t i = 0; i < list->size(); ++i)
            (*list)[i]->setName(formatIndexed(pattern, static_cast<int>(i) + 1));
}

// Built afresh for each call around the scene's own members. Items use a hint hand per home,
// whereas pillows and waste share the single pointerHand.
StrayGroup BedroomScene::items() {
    return {strayItems, itemPlaces, heldItem, carryingItem, &itemHands, &heldItemHand};
}

StrayGroup BedroomScene::pillows() {
    return {strayPillows, pillowPlaces, heldPillow, carryingPillow, nullptr, nullptr, pointerHand};
}

StrayGroup BedroomScene::waste() {
    // Waste has no home places: it is dropped into the bin instead.
    static SpriteList noPlaces;
    // Being static, the empty list stays alive after the return, and one list serves all calls.
    return {wastePieces, noPlaces, heldWaste, carryingWaste, nullptr, nullptr, pointerHand};
}

Tool BedroomScene::dirtTool() {
    return {dirtBrush, dirtPopup, dirtReady, dirtBrushTip};
}

// Spots and fungus are the same task: fungusButton brings out spotBrush, which works on spotMarks
// and ends with fungusPopup.
Tool BedroomScene::spotTool() {
    return {spotBrush, fungusPopup, spotReady};
}

Tool BedroomScene::paintTool() {
    return {paintBrush, paintPopup, paintReady};
}

Tool BedroomScene::webTool() {
    return {webBrush, webPopup, webReady, webBrushTip};
}

Tool BedroomScene::showerTool() {
    return {shower, crackPopup, showerReady};
}

ShowerRig BedroomScene::showerRig() {
    return {water, kShowerResting, kShowerSpraying};
}

Tray BedroomScene::toolTray() {
    return {tray, kTrayIn, kTrayOut, trayOpen};
}

std::array<TrayButton, 5> BedroomScene::trayButtons() {
    return {{
        {dirtButton, dirtButtonOn, dirtBrush, dirtReady},
        {fungusButton, fungusButtonOn, spotBrush, spotReady},
        {paintButton, paintButtonOn, paintBrush, paintReady},
        {webButton, webButtonOn, webBrush, webReady},
        {cracksButton, cracksButtonOn, shower, showerReady},
    }};
}

// Tries the tidy picks, then the tools, then the tray buttons. Tools come before buttons, so a
// tool brought out by this touch is first tried for picking on the next one.
bool BedroomScene::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    if (itemsStage) pickStray(items(), p, Walk::WalkOn);
    if (pillowsStage && pickStray(pillows(), p, Walk::WalkOn)) {
        pointerHand->setVisible(true);
        pointerHand->setPosition(kPillowTarget);
    }
    // Opening the bin hides closedBin, so this branch does not run again for later touches. It
    // comes before the waste pick, so the touch that opens the bin can also pick a piece under the
    // finger.
    if (closedBin->isVisible() && closedBin->getBoundingBox().containsPoint(p)) {
        pickSound();
        closedBin->setVisible(false);
        openBin->setVisible(true);
        wasteStage = true;
    }
    if (wasteStage && pickStray(waste(), p, Walk::WalkOn)) {
        pointerHand->setVisible(true);
        // With the bin at (751, 90) the hand stands at (751, 40).
        pointerHand->setPosition(openBin->getPosition() - Vec2{0, kBinHandDrop});
    }
    for (const Tool& tool : {dirtTool(), spotTool(), paintTool(), webTool(), showerTool()})
        pickTool(tool, p);
    pickTrayButtons(toolTray(), trayButtons(), p);
    leaveByNextButton(nextButton, p);  // to the laundry
    return true;
}

void BedroomScene::onTouchMoved(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    carryStray(items(), p, sparkles);
    carryStray(pillows(), p, sparkles);
    // Waste is moved here and not by carryStray because it has no home places. dropIntoBin clears
    // carryingWaste but keeps heldWaste, so further moves neither drag the falling piece nor start
    // a second fall.
    if (heldWaste && carryingWaste) {
        heldWaste->setPosition(p);
        if (heldWaste->getBoundingBox().intersectsRect(openBin->getBoundingBox())) dropIntoBin();
    }
    // Every patch the tip meets starts a scrub of its own; the callback takes
    // all the patches under a scrub at once.
    if (followFinger(dirtBrush, p))
        scrubDirt(
            dirtTool(), dirtMarks, ScrubWalk::WalkOn,
            [](Sprite* patch) { patch->setTag(kScrubbedPatch); }, [this] { setDirtBrushClick(); });
    // Spots and paint are rubbed out without a finishing callback, so their end is noticed in
    // onTouchEnded.
    if (followFinger(spotBrush, p)) rubOut(spotTool(), spotMarks);
    if (followFinger(paintBrush, p)) rubOut(paintTool(), paintMarks);
    if (followFinger(webBrush, p)) {
        const Cobweb webs[] = {{web1, kWeb1A, kWeb1B}, {web2, kWeb2A, kWeb2B}};
        scrubWebs(webTool(), webs, [this] { setWebBrushClick(); });
    }
    if (followFinger(shower, p))
        sprayCrack(showerTool(), showerRig(), crackMarks, sprayedCrack,
                   [this] { setShowerClick(); });
}

void BedroomScene::dropIntoBin() {
    pointerHand->setVisible(false);
    carryingWaste = false;
    wasteStage = false;  // no other piece can be picked while this one falls
    // The spin never finishes by itself: at 0.1 s a turn the piece makes about ten turns during
    // the one-second fall, until removeWaste takes it away. heldWaste has to keep pointing at this
    // piece until then, which is why picking is locked.
    heldWaste->runAction(RepeatForever::create(RotateBy::create(kSpinTime, 360)));
    heldWaste->runAction(Sequence::create({
        MoveTo::create(kFallStep, kFallOverRim),
        MoveTo::create(kFallStep, kFallIntoBin),
        CallFunc::create([this] { removeWaste(); }),
    }));
    engine::log("matching.....");
}

void BedroomScene::onTouchEnded(Touch*, Event*) {
    releaseStray(items(), kItemFloor, OnRelease::SnapBackKeepCarrying);
    if (itemsStage && strayItems.empty()) {
        engine::log("items Arr size = 0");
        itemsStage = false;
    }
    if (pillowsStage && strayPillows.empty()) {
        engine::log("pillow Arr size = 0");
        pillowsStage = false;
    }
    // Covers the case where an item or pillow was the last thing to be tidied; removeWaste covers
    // a last waste piece, which may land after the finger has lifted.
    closeTidyPhaseWhenDone();
    if (putDown(spotTool(), spotMarks)) {
        afterTask(true);
        engine::log("spots Arr size = 0");
    }
    if (putDown(paintTool(), paintMarks)) {
        afterTask(true);
        engine::log("paint Arr size = 0");
    }
}

void BedroomScene::closeTidyPhaseWhenDone() {
    // Runs after touches and falls alike; clearing tidyPhase makes sure the tray arrival and the
    // burst happen once.
    if (!tidyPhase || !strayPillows.empty() || !strayItems.empty() || !wastePieces.empty()) return;
    tidyPhase = false;
    trayIn(toolTray());
    // `b` is const, yet `b.on` can be set because it refers to the scene's own flag, such as
    // dirtButtonOn.
    for (const TrayButton& b : trayButtons()) b.on = true;
    sparkleBurst(sparkles);
}

// The dirt, web and shower callbacks burst on their own and pass false, so ending the room with
// them gives one burst, not two. Spots and paint pass true and get a burst only when no button is
// left.
void BedroomScene::afterTask(bool burstWhenDone) {
    if (trayReturn(toolTray(), trayButtons())) return;
    if (burstWhenDone) sparkleBurst(sparkles);
    showNextButton(nextButton);
}

void BedroomScene::removeWaste() {
    Director::current()->audio().playEffect("sounds/metal_bin_lid_close.mp3");
    removeMark(wastePieces, heldWaste);
    // Unlocks picking for the next piece; after the eighth the stage stays shut.
    wasteStage = !wastePieces.empty();
    sparkleBurst(sparkles);
    closeTidyPhaseWhenDone();
}

void BedroomScene::setDirtBrushClick() {
    // Scrubs started in one move event end together; the first callback takes
    // every patch under a scrub and settles the task, the later ones only set
    // the brush straight again after their own rocking.
    dirtBrush->setRotation(0);
    bool scrubbed = false;
    // The index stays put after an erase because the next patch moves into the freed slot. With
    // tags 1, 5, 5, 4 it steps past the first, erases twice at index 1, then steps past the last,
    // leaving two patches.
    for (std::size_t i = 0; i < dirtMarks.size();) {
        Sprite* patch = dirtMarks[i];
        if (patch->getTag() != kScrubbedPatch) {
            ++i;
            continue;
        }
        patch->setOpacity(1);
        dirtMarks.eraseObject(patch);
        scrubbed = true;
    }
    // Without this exit, a later callback arriving after the last patch went would find the list
    // empty and finish the task a second time.
    if (!scrubbed) return;
    dirtReady = true;
    if (!dirtMarks.empty()) return;
    sparkleBurst(sparkles);
    retireWhenDone(dirtTool(), true);
    afterTask(false);
}

void BedroomScene::setWebBrushClick() {
    // Set before the check, so the brush is ready again even when a cobweb is left.
    webReady = true;
    Sprite* const webs[] = {web1, web2};
    if (!hideScrubbedWebs(webs)) return;
    sparkleBurst(sparkles);
    retireWhenDone(webTool(), true);
    afterTask(false);
}

void BedroomScene::setShowerClick() {
    endSpray(shower, showerRig());
    showerReady = true;
    // A spray takes a single crack, so with four cracks the first three calls stop at the next
    // line and the fourth finishes the task.
    removeMark(crackMarks, sprayedCrack);
    if (!crackMarks.empty()) return;
    sparkleBurst(sparkles);
    retireWhenDone(showerTool(), true);
    afterTask(false);
}
