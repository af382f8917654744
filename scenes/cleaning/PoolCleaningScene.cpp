/*
 * Runs the pool room: init builds all sprites up front, most of them hidden, and the touch
 * handlers pass each touch to the shared tool and tray helpers. A tray button brings out a tool,
 * the tool empties its list of marks or clears its webs, and trayReturn then brings the tray back
 * or, when no button is left, hands over to the valve. The valve is tapped twice, with the filling
 * of the pool between the taps. The Ready, ButtonOn and valveActive flags carry the progress from
 * one touch to the next.
 */
#include "scenes/cleaning/PoolCleaningScene.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "engine/core/Format.h"
#include "engine/runner/Director.h"
#include "scenes/cleaning/Cues.h"
#include "scenes/common/SceneHelpers.h"

using namespace engine;
using namespace cleaning;

namespace {

constexpr Vec2 kTrayIn{42.25f, 300};
// Exactly 100 to the left of kTrayIn, at the same height, so the tray slides in a straight
// horizontal line.
constexpr Vec2 kTrayOut{-57.75f, 300};
constexpr Vec2 kPopupAt{65.83f, 530};
// Shared by the still water and the ripples, so that the two layers lie on each other.
constexpr Vec2 kPoolAt{493, 152};
constexpr float kPoolScale = 0.53f;
constexpr float kFillTime = 5;
// A fifth of full opacity: an opaque overlay goes from 255 to 204 after one scrub, then to 153,
// and so on.
constexpr std::uint8_t kOverlayStep = 51;
// Two points for each cobweb, which onTouchMoved hands to scrubWebs along with the web's sprite.
constexpr Vec2 kWeb1A{211, 466}, kWeb1B{239, 508};
constexpr Vec2 kWeb2A{632, 460}, kWeb2B{655, 492};

constexpr Vec2 kScrubSpotAt[] = {{338.03f, 197}, {529.01f, 202}, {572.11f, 113}, {699.72f, 153}};
constexpr Vec2 kGrassAt[] = {{74, 235}, {57, 216}, {38, 191}, {30, 62},  {74, 66},  {60, 41},
                             {93, 47},  {145, 32}, {183, 20}, {213, 20}, {256, 20}, {235, 35},
                             {187, 40}, {342, 16}, {413, 19}, {376, 14}, {445, 13}, {493, 8}};
// The order matters: entry d - 1 is the place of picture d.png, so swapping two entries swaps two
// pictures, and a further entry needs a further numbered file. kCrackAt works the same way.
constexpr Vec2 kFungusAt[] = {{291.55f, 149}, {603.38f, 351}, {785.92f, 143},
                              {575.49f, 201}, {341.41f, 326}, {412.39f, 223},
                              {447.89f, 109}, {683.66f, 84},  {475.77f, 308}};
constexpr Vec2 kCrackAt[] = {{217, 486}, {446, 534}, {501, 586}, {668, 438}};

constexpr const char* kShowerResting = "bedroom scene/cracks/spray/shower1.png";
constexpr const char* kShowerSpraying = "bedroom scene/cracks/spray/shower2.png";
constexpr const char* kGrassSound = "sounds/grasscutter.wav";

Sprite* placeHidden(Node* parent, const std::string& picture, Vec2 at, int z) {
    Sprite* s = place(parent, picture, at, z);
    s->setVisible(false);
    return s;
}

AudioEngine& audio() {
    return Director::current()->audio();
}

}  // namespace

bool PoolCleaningScene::init() {
    // If the common set-up fails, init stops before any sprite is made, and the member pointers
    // are left as they were.
    if (!beginSetUp(Banner::Hide)) return false;
    valveTaps = 0;
    grassSoundId = AudioEngine::kNoSound;
    // No tool can be used yet; each one waits for its tray button, and all five buttons start
    // switched on.
    dirtReady = spotReady = grassReady = webReady = showerReady = false;
    dirtButtonOn = fungusButtonOn = grassButtonOn = webButtonOn = cracksButtonOn = true;
    // The tray counts as open from the start, although its sprite is still sliding in during the
    // first second.
    trayOpen = true;
    valveActive = false;
    const float w = visibleSize.width;
    const float h = visibleSize.height;

    // Half the picture's height is known only once the sprite exists, so it is placed on the top
    // edge and then lowered: in a room 640 high, a sky 200 high ends up centred at y 540.
    Sprite* sky = place(this, "pool cleaning scene/bg/sky.png", {w / 2, h}, 0, "sky");
    sky->setPositionY(h - sky->getContentSize().height / 2);  // against the top edge
    background = place(this, "pool cleaning scene/bg/bg.png", {w / 2, h / 2}, 0);
    dirtOverlay = place(this, "pool cleaning scene/dirt/dirt.png", {537.46f, 210}, 0);
    poolWater = place(this, "pool cleaning scene/pool water/1.png", kPoolAt, 0);
    poolWater->setScale(kPoolScale);
    // The water is made transparent instead of hidden, because tapValve brings it in with a fade
    // of its opacity. The ripples are hidden and appear at once when the pool is full.
    poolWater->setOpacity(0);
    poolRipples = placeHidden(this, "pool cleaning scene/pool water/2.png", kPoolAt, 0);
    poolRipples->setScale(kPoolScale);
    // The targets are absolute, y 158 and y 146 around the pool's 152. The first rise covers 6
    // units; after that each leg covers 12, going up in one second and down in two.
    poolRipples->runAction(RepeatForever::create(Sequence::create({
        MoveTo::create(1, {kPoolAt.x, kPoolAt.y + 6}),
        MoveTo::create(2, {kPoolAt.x, kPoolAt.y - 6}),
    })));
    place(this, "pool cleaning scene/bg/3.png", {198, 288}, 0, "plant");
    place(this, "pool cleaning scene/bg/1.png", {788, 334}, 0, "lounger");
    place(this, "pool cleaning scene/bg/2.png", {734, 444}, 0, "lifebuoy");
    web1 = place(this, "pool cleaning scene/web/1.png", {242, 561}, 0);
    web2 = place(this, "pool cleaning scene/web/1.png", {662, 548}, 0);

    // The tray is made outside the left edge and moved in. Its buttons are its children, so their
    // positions are measured inside the tray and they travel with it.
    tray = place(this, "pool cleaning scene/buttons/grid.png", kTrayOut, 5);
    tray->runAction(MoveTo::create(1, kTrayIn));
    cracksButton = place(tray, "pool cleaning scene/buttons/cracks.png", {38.87f, 379}, 0);
    fungusButton = place(tray, "pool cleaning scene/buttons/fungus.png", {37.18f, 306}, 0);
    dirtButton = place(tray, "pool cleaning scene/buttons/dirt.png", {39.72f, 222}, 0);
    webButton = place(tray, "pool cleaning scene/buttons/web.png", {40.56f, 142}, 0);
    grassButton = place(tray, "pool cleaning scene/buttons/grass-machine.png", {38.87f, 60}, 0);

    for (const Vec2 at : kScrubSpotAt) {
        // These spots stay hidden and serve only as places to scrub; the dirt the player sees is
        // the single dirtOverlay. The horizontal scale of 2 makes each place twice as wide.
        Sprite* spot = placeHidden(this, "reception scene/rect.png", at, 0);
        spot->setScale(2, 1);
        scrubSpots.pushBack(spot);
    }
    for (const Vec2 at : kGrassAt)
        grassTufts.pushBack(place(this, "pool cleaning scene/grass machine/grass.png", at, 0));
    // d counts from 1 to match the file names, hence the d - 1 for the table.
    for (int d = 1; d <= static_cast<int>(std::size(kFungusAt)); ++d)
        fungusPatches.pushBack(place(this, formatIndexed("pool cleaning scene/fungus/%d.png", d),
                                     kFungusAt[d - 1], 0));
    for (int d = 1; d <= static_cast<int>(std::size(kCrackAt)); ++d) {
        Sprite* crack = place(this, formatIndexed("pool cleaning scene/mirror cracks/%d.png", d),
                              kCrackAt[d - 1], 0);
        // The tag is the crack's picture number, 1 to 4, and does not change when other cracks
        // leave the list.
        crack->setTag(d);
        crackMarks.pushBack(crack);
    }

    water = placeHidden(this, "bedroom scene/cracks/spray/water.png", {w / 2, 461}, 1);
    water->setScale(0.4f);
    shower = placeHidden(this, kShowerResting, {w / 2 + 100, 361}, 2);
    shower->setScale(1.5f);
    dirtBrush = placeHidden(this, "pool cleaning scene/dirt/brush.png", {w / 2, 461}, 2);
    // The anchor lies on the top edge, a little right of the middle, so the brush hangs below its
    // position and turns about that point.
    dirtBrush->setAnchorPoint({0.55f, 1});
    // As a child of the brush, the tip moves and turns with it. Its position is measured in the
    // brush's picture, not in the room.
    dirtBrushTip = placeHidden(dirtBrush, "reception scene/rect.png", {54.37f, 27}, 0);
    dirtBrushTip->setScaleX(2);
    spotBrush = placeHidden(this, "bedroom scene/spots/brush.png", {w / 2, 228}, 2);
    spotBrush->setScale(2);
    grassMachine =
        placeHidden(this, "pool cleaning scene/grass machine/machine.png", {w / 2, 228}, 2);
    webBrush = placeHidden(this, "bedroom scene/web/brush.png", {w / 2, 251}, 2);
    webBrushTip = placeHidden(webBrush, "reception scene/rect.png", {94.51f, 117}, 0);
    waterPipe = place(this, "pool cleaning scene/pool water/waterpipe.png", {210.42f, 166}, 2);
    waterMotor = place(this, "pool cleaning scene/water moter/motor.png", {921.97f, 348}, 2);
    valveSprite = place(this, "pool cleaning scene/water moter/walve.png", {939.72f, 388}, 2);

    dirtPopup = placeHidden(this, "pool cleaning scene/pop up/dirt.png", kPopupAt, kTopZ);
    grassPopup = placeHidden(this, "pool cleaning scene/pop up/grass.png", kPopupAt, kTopZ);
    webPopup = placeHidden(this, "reception scene/pop up/web.png", kPopupAt, kTopZ);
    fungusPopup = placeHidden(this, "pool cleaning scene/pop up/fungus.png", kPopupAt, kTopZ);
    crackPopup = placeHidden(this, "pool cleaning scene/pop up/crack.png", kPopupAt, kTopZ);
    // makeNextButton is not used here because it has a fixed picture, and this room's button shows
    // home.png. The edge placement is the same.
    nextButton = makeAtRightEdge(this, "home.png", w, 540);
    pointerHand = placeHidden(this, "laundry scene/hand.png", {939.09f, 327}, kTopZ);
    // The turned hand points at the valve. It already pulses while hidden, so showing it later
    // takes nothing more than setVisible.
    pointerHand->setRotation(135);
    pulseForever(pointerHand, 0.9f, 1.1f);

    sprayingPicture = Director::current()->textureCache().get(kShowerSpraying);
    createShowerParticle();
    showParitcles();
    // Must come after everything else is made: it calls setName through each pointer in its table,
    // including waterJet, which createShowerParticle sets.
    nameMembers();
    return true;
}

void PoolCleaningScene::createShowerParticle() {
    waterJet = ParticleSystem::create("bathroom/showerParticle.plist");
    // 20 units to the right of waterPipe's centre and at the same height.
    waterJet->setPosition(230.42f, 166);
    addChild(waterJet, 3);
    waterJet->setScaleX(0.8f);
    waterJet->setRotation(270);
    waterJet->setGravity({0, -200});
    // Stopped until the first valve tap calls resetSystem.
    waterJet->stopSystem();
}

// Gives each node the name of the member that holds it, so a node can be found by that name. A new
// sprite member needs a row here to be named.
void PoolCleaningScene::nameMembers() {
    const std::pair<Node*, const char*> names[] = {
        {background, "background"},
        {dirtOverlay, "dirtOverlay"},
        {poolWater, "poolWater"},
        {poolRipples, "poolRipples"},
        {web1, "web1"},
        {web2, "web2"},
        {tray, "tray"},
        {cracksButton, "cracksButton"},
        {fungusButton, "fungusButton"},
        {dirtButton, "dirtButton"},
        {webButton, "webButton"},
        {grassButton, "grassButton"},
        {water, "water"},
        {shower, "shower"},
        {dirtBrush, "dirtBrush"},
        {spotBrush, "spotBrush"},
        {grassMachine, "grassMachine"},
        {webBrush, "webBrush"},
        {dirtBrushTip, "dirtBrushTip"},
        {webBrushTip, "webBrushTip"},
        {waterPipe, "waterPipe"},
        {waterMotor, "waterMotor"},
        {valveSprite, "valveSprite"},
        {dirtPopup, "dirtPopup"},
        {grassPopup, "grassPopup"},
        {webPopup, "webPopup"},
        {fungusPopup, "fungusPopup"},
        {crackPopup, "crackPopup"},
        {nextButton, "nextButton"},
        {pointerHand, "pointerHand"},
        {waterJet, "waterJet"},
        {sparkles, "sparkles"},
    };
    // There is no test for null, so a pointer in the table has to be set before this runs.
    for (const auto& [node, name] : names) node->setName(name);
    const std::pair<SpriteList*, const char*> lists[] = {
        {&scrubSpots, "scrubSpots[%d]"},
        {&fungusPatches, "fungusPatches[%d]"},
        {&grassTufts, "grassTufts[%d]"},
        {&crackMarks, "crackMarks[%d]"},
    };
    // List names count from 1, though the lists count from 0: fungusPatches[0] is named
    // "fungusPatches[1]".
    for (const auto& [list, pattern] : lists)
        for (std::size_t i = 0; i < list->size(); ++i)
            (*list)[i]->setName(formatIndexed(pattern, static_cast<int>(i) + 1));
}

Tray PoolCleaningScene::toolTray() {
    return {tray, kTrayIn, kTrayOut, trayOpen};
}

// Each row ties a button and its switch to the tool it brings out and that tool's ready flag. The
// names differ in two rows: the fungus button brings spotBrush, and the cracks button brings the
// shower.
std::array<TrayButton, 5> PoolCleaningScene::trayButtons() {
    return {{
        {dirtButton, dirtButtonOn, dirtBrush, dirtReady},
        {fungusButton, fungusButtonOn, spotBrush, spotReady},
        {grassButton, grassButtonOn, grassMachine, grassReady},
        {webButton, webButtonOn, webBrush, webReady},
        {cracksButton, cracksButtonOn, shower, showerReady},
    }};
}

// The fourth value is the hidden tip, which the dirt and web brushes have; the other three tools
// leave it out.
Tool PoolCleaningScene::dirtTool() {
    return {dirtBrush, dirtPopup, dirtReady, dirtBrushTip};
}

Tool PoolCleaningScene::spotTool() {
    return {spotBrush, fungusPopup, spotReady};
}

Tool PoolCleaningScene::grassTool() {
    return {grassMachine, grassPopup, grassReady};
}

Tool PoolCleaningScene::webTool() {
    return {webBrush, webPopup, webReady, webBrushTip};
}

Tool PoolCleaningScene::showerTool() {
    return {shower, crackPopup, showerReady};
}

ShowerRig PoolCleaningScene::showerRig() const {
    return {water, kShowerResting, kShowerSpraying};
}

bool PoolCleaningScene::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    // The box alone is not enough: the valve is on screen from the start but must not react before
    // the tools are done or while the pool fills.
    if (valveActive && valveSprite->getBoundingBox().containsPoint(p)) tapValve();

    // Tools are tried before the tray, so a tool brought out by this touch can be picked up by a
    // later touch at the earliest.
    pickTool(dirtTool(), p);
    pickTool(spotTool(), p);
    if (pickTool(grassTool(), p)) startGrassSound();
    pickTool(webTool(), p);
    pickTool(showerTool(), p);

    pickTrayButtons(toolTray(), trayButtons(), p);

    // Through the loading screen (LoadingScene::sceneNum 3) back to the title.
    leaveByNextButton(nextButton, p);
    return true;
}

void PoolCleaningScene::tapValve() {
    pickSound();
    pointerHand->setVisible(false);
    ++valveTaps;
    // Switched off at each tap, so taps during the filling are not counted. setwalveClick switches
    // it on again after the first tap; after the second it stays off.
    valveActive = false;
    if (valveTaps == 1) {
        waterJet->resetSystem();
        // The callback runs after the fade in the same sequence, so the second tap is possible
        // only when the water is fully shown, 5 s later.
        poolWater->runAction(Sequence::create({
            FadeIn::create(kFillTime),
            CallFunc::create([this] { setwalveClick(); }),
        }));
    } else if (valveTaps == 2) {
        waterJet->stopSystem();
        nextButton->setVisible(true);
        engine::log("showing next btn...");
    }
}

// The cutter hums while the machine is held. A loop still running from a
// touch that never ended (a cancelled one) is stopped first, so no loop is
// ever left without its id.
void PoolCleaningScene::startGrassSound() {
    // This is harmless when nothing plays, because stopGrassSound returns at once on kNoSound.
    stopGrassSound();
    grassSoundId = audio().playEffect(kGrassSound, true);
}

void PoolCleaningScene::stopGrassSound() {
    if (grassSoundId == AudioEngine::kNoSound) return;
    audio().stopEffect(grassSoundId);
    // Forgetting the id makes a second stop do nothing, instead of stopping an effect that has
    // already ended.
    grassSoundId = AudioEngine::kNoSound;
}

void PoolCleaningScene::onTouchMoved(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    // The callback erases the very spot it is given, so the walk may go on past a first hit. The
    // spot leaves the list but stays a child of the scene, unseen. setDirtBrushClick later looks
    // at what is left in the list.
    if (followFinger(dirtBrush, p))
        scrubDirt(
            dirtTool(), scrubSpots, ScrubWalk::WalkOn,
            [this](Sprite* spot) { scrubSpots.eraseObject(spot); },
            [this] { setDirtBrushClick(); });
    // The two wiping tools have no end callback; onTouchEnded checks whether their lists are done.
    // The dirt brush, web brush and shower finish through the set...Click methods.
    if (followFinger(spotBrush, p)) wipeOff(spotTool(), fungusPatches);
    if (followFinger(grassMachine, p)) wipeOff(grassTool(), grassTufts);
    if (followFinger(webBrush, p)) {
        const Cobweb webs[] = {{web1, kWeb1A, kWeb1B}, {web2, kWeb2A, kWeb2B}};
        scrubWebs(webTool(), webs, [this] { setWebBrushClick(); });
    }
    // sprayedCrack remembers the crack under the spray until setShowerClick removes it.
    if (followFinger(shower, p))
        sprayCrack(showerTool(), showerRig(), crackMarks, sprayedCrack,
                   [this] { setShowerClick(); });
}

void PoolCleaningScene::onTouchEnded(Touch*, Event*) {
    if (spotReady && putDown(spotTool(), fungusPatches)) {
        sparkleBurst(sparkles);
        trayReturn();
        engine::log("spots Arr size = 0");
    }
    // The hum stops at every release of the machine, whether or not tufts are left, so this comes
    // before the putDown test.
    if (grassReady) {
        stopGrassSound();
        if (putDown(grassTool(), grassTufts)) {
            sparkleBurst(sparkles);
            trayReturn();
        }
    }
}

void PoolCleaningScene::finishTool(const Tool& tool) {
    sparkleBurst(sparkles);
    // Passes true because the callers have already found the task complete.
    retireWhenDone(tool, true);
    trayReturn();
}

void PoolCleaningScene::trayReturn() {
    // The qualifier is needed: inside the class, the plain name would find this method and not the
    // shared function. A true result means that buttons are left and the tray is coming back.
    if (cleaning::trayReturn(toolTray(), trayButtons())) return;
    // Every tool is done: the valve's turn.
    pointerHand->setVisible(true);
    valveActive = true;
}

void PoolCleaningScene::setDirtBrushClick() {
    // The subtraction is done in int and held at 0 before the cast. Without that, an opacity of 30
    // would become -21 and wrap round to 235, making the dirt strong again.
    dirtOverlay->setOpacity(
        static_cast<std::uint8_t>(std::max(0, dirtOverlay->getOpacity() - kOverlayStep)));
    dirtBrush->setRotation(0);
    // Set before the check for the last spot, so that whatever finishTool does with the flag has
    // the last word.
    dirtReady = true;
    if (scrubSpots.empty()) finishTool(dirtTool());
}

void PoolCleaningScene::setWebBrushClick() {
    webReady = true;
    Sprite* const webs[] = {web1, web2};
    // While a web is still left, nothing more happens and the brush stays ready for it.
    if (hideScrubbedWebs(webs)) finishTool(webTool());
}

void PoolCleaningScene::setShowerClick() {
    endSpray(shower, showerRig());
    showerReady = true;
    // The crack has to leave the list before the test for empty, or the last one would not end the
    // task.
    removeMark(crackMarks, sprayedCrack);
    if (crackMarks.empty()) finishTool(showerTool());
}

// Runs at the end of the fade that the first tap starts. valveTaps is 1 by then, so the next tap
// takes the branch that stops the jet.
void PoolCleaningScene::setwalveClick() {
    poolRipples->setVisible(true);
    pointerHand->setVisible(true);
    valveActive = true;
}
