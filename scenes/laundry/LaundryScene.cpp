/*
 * Runs the laundry room as a chain of small tasks, first washing and then drying, on one layer.
 * Each touch is offered to all the tasks in turn, and the Active, Stage and carrying flags decide
 * which of them respond; finishing one task raises the flag of the next and moves the pointer hand
 * there. Things are dragged in three steps: a pick on touch down sets a held pointer, the carry
 * functions move it and test for arrival, and the release functions put back what was not
 * delivered. Pouring and washing advance by timed callbacks instead. The next button is used
 * twice, first to build the drying stage and then to leave.
 */
#include "scenes/laundry/LaundryScene.h"

#include <utility>

#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Format.h"
#include "engine/runner/Director.h"
#include "scenes/cleaning/Cues.h"
#include "scenes/cleaning/StrayObjects.h"
#include "scenes/common/SceneHelpers.h"

using namespace engine;
using namespace cleaning;

namespace {

// Pointer-hand stops of the washing stage.
constexpr Vec2 kHandAtTub{177.68f, 94.00f};
constexpr Vec2 kHandAtDoor{784.44f, 186.00f};
constexpr Vec2 kHandAtOpenDoor{635.71f, 179.00f};
constexpr Vec2 kHandAtDrawer{689.79f, 368.00f};
constexpr Vec2 kHandAtBox{420.02f, 282.00f};
constexpr Vec2 kHandOverDrawer{689.79f, 360.00f};
constexpr Vec2 kHandAtStart{784.44f, 349.00f};
constexpr Vec2 kHandAtCleanClothes{783.59f, 194.00f};
constexpr Vec2 kHandAtClipPile{256.27f, 125.00f};

// Machine-space places of the drawer, in and pulled out.
constexpr Vec2 kDrawerIn{76, 348};
constexpr Vec2 kDrawerOut{76, 323};
constexpr float kDrawerSlide = 0.5f;

constexpr Vec2 kBoxPouringAt{616.90f, 535};
constexpr Vec2 kBoxAfterPouring{420, 282};
constexpr float kPourSeconds = 4;
constexpr float kWashSeconds = 4;

// The tub's back picture is at z 2 and its front at z 4. A cloth at 3 therefore lies inside the
// tub, and a dirty cloth raised to 5 while carried passes in front of it.
constexpr int kClothZ = 3;
constexpr int kCarriedDirtyClothZ = 5;
// Higher than the washing stage's machine, tub, clothes and powder box (z 2 to 5), so the drying
// background is drawn over them and they need not be removed.
constexpr int kDryZ = 10;
constexpr int kHintZ = 22;
constexpr int kHints = 10;  // hint hands per list; 7 to 10 are never shown

constexpr const char* kBackToPlace = "sounds/tool_back_to_place.mp3";

void playEffect(const char* path) {
    Director::current()->audio().playEffect(path);
}

// Six numbered sprites on the scene, tagged with their number and listed.
void fillNumbered(Node* layer, SpriteList& list, const char* pattern, const Vec2* at, int z,
                  bool shown, float scale = 1) {
    // Number n is placed at at[n - 1], so `at` must hold kClothes places. The tag stays with the
    // sprite when others leave the list, which is why later steps match by tag and not by index.
    for (int n = 1; n <= LaundryScene::kClothes; ++n) {
        Sprite* s = place(layer, formatIndexed(pattern, n), at[n - 1], z);
        s->setTag(n);
        s->setScale(scale);
        s->setVisible(shown);
        list.pushBack(s);
    }
}

void nameList(const SpriteList& list, const char* pattern) {
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->setName(formatIndexed(pattern, static_cast<int>(i) + 1));
}

// The first sprite of `list`, in list order, whose box holds `p`.
std::size_t firstUnder(const SpriteList& list, Vec2 p) {
    // This tests boxes and not visibility: the clean clothes lie hidden in their list from set-up
    // on, and the stage flags are what keeps them from being picked early.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->getBoundingBox().containsPoint(p)) return i;
    return SpriteList::npos;
}

// Takes a delivered sprite out of its list and off the scene.
void retire(SpriteList& list, Sprite*& held) {
    // The list and the parent may hold the last references, so this one keeps the sprite alive
    // until both have let go. `held` is the caller's member, and clearing it tells the carry and
    // release functions that nothing is in hand.
    const Ref<Sprite> keep(held);
    list.eraseObject(held);
    held->removeFromParent();
    held = nullptr;
}

}  // namespace

bool LaundryScene::init() {
    if (!beginSetUp(Banner::Show)) return false;
    closedDoorTouches = openDoorTouches = drawerTouches = nextTouches = 0;
    closedDoorActive = true;
    dirtyClothesStage = carryingDirtyCloth = openDoorActive = drawerActive = powderActive =
        startButtonActive = cleanClothesStage = carryingCleanCloth = false;

    const float w = visibleSize.width;
    const float h = visibleSize.height;
    background = place(this, "laundry scene/bg.png", {w / 2, h / 2}, 0);
    buildMachine();
    tubBack = place(this, "laundry scene/tub/1.png", {174, 148}, 2);
    tubFront = place(this, "laundry scene/tub/2.png", {173.23f, 95.00f}, 4);
    powderBox = place(this, "laundry scene/washing-powder.png", {422, 345}, 4);
    // The sheet must be loaded before the next lines ask for powder1.png and for the frames of the
    // pouring animation.
    Director::current()->spriteFrameCache().addSpriteFramesWithFile(
        "laundry scene/animation.plist");
    powderPour = Sprite::createWithSpriteFrameName("powder1.png");
    powderPour->setPosition(120.87f, 53.18f);
    // The stream is a child of the box, which is tilted by 45 degrees while pouring. The two
    // rotations add up to 0, so the stream then stands upright.
    powderPour->setRotation(-45);
    powderPour->setVisible(false);
    powderBox->addChild(powderPour, -1);
    powderPour->runAction(RepeatForever::create(animation("powder%d.png", 2, 0.2f)));
    buildClothes();

    nextButton = makeAtRightEdge(this, "laundry scene/next.png", w, 540, 21);
    pointerHand = place(this, "laundry scene/hand.png", kHandAtDoor, kTopZ);
    pointerHand->setRotation(135);
    pulseForever(pointerHand, 0.9f, 1.1f);

    showParitcles();
    // Has to follow showParitcles and the building steps, because it sets a name on every member
    // in its table, the sparkles included.
    nameMembers();
    holdLaterPictures();
    return true;
}

// The clothes that go into the machine and the drying stage are made mid-room.
// Their pictures are named (and held) now, so that the renderer can get them
// ready while the washing stage plays instead of in the frame they first show.
void LaundryScene::holdLaterPictures() {
    TextureCache& pictures = Director::current()->textureCache();
    laterPictures.push_back(pictures.get("laundry scene/dry scene/bg.png"));
    for (const char* numbered :
         {"laundry scene/cloths/cloths for machine/dirty/%d.png",
          "laundry scene/dry scene/cloths/%d.png", "laundry scene/dry scene/cloth clips/%d.png"})
        for (int n = 1; n <= kClothes; ++n)
            laterPictures.push_back(pictures.get(formatIndexed(numbered, n)));
}

void LaundryScene::buildMachine() {
    machine = place(this, "laundry scene/washing  machine/machine.png", {780.00f, 259.00f}, 2);
    closedDoor = place(machine, "laundry scene/washing  machine/cap.png", {176, 184}, 2);
    openDoor = place(machine, "laundry scene/washing  machine/cap-2.png", {7.32f, 186.00f}, 2);
    openDoor->setVisible(false);
    drawer = place(machine, "laundry scene/washing  machine/draw.png", kDrawerIn, 0);
    startButton = place(machine, "laundry scene/washing  machine/button.png", {149, 356}, 0);
}

void LaundryScene::buildClothes() {
    const Vec2 inTub[kClothes] = {kDirtyClothAt, kDirtyClothAt, kDirtyClothAt,
                                  kDirtyClothAt, kDirtyClothAt, kDirtyClothAt};
    const Vec2 inDrum[kClothes] = {kCleanClothAt, kCleanClothAt, kCleanClothAt,
                                   kCleanClothAt, kCleanClothAt, kCleanClothAt};
    fillNumbered(this, dirtyClothes, "laundry scene/cloths/dirty cloths/%d.png", inTub, kClothZ,
                 true);
    fillNumbered(this, cleanClothes, "laundry scene/cloths/clean cloths/%d.png", inDrum, kClothZ,
                 false, 0.65f);
}

void LaundryScene::nameMembers() {
    const std::pair<Node*, const char*> names[] = {
        {background, "background"}, {machine, "machine"},         {closedDoor, "closedDoor"},
        {openDoor, "openDoor"},     {drawer, "drawer"},           {startButton, "startButton"},
        {tubBack, "tubBack"},       {tubFront, "tubFront"},       {powderBox, "powderBox"},
        {powderPour, "powderPour"}, {pointerHand, "pointerHand"}, {nextButton, "nextButton"},
        {sparkles, "sparkles"},
    };
    for (const auto& [node, name] : names) node->setName(name);
    nameList(dirtyClothes, "dirtyClothes[%d]");
    nameList(cleanClothes, "cleanClothes[%d]");
}

// --- the washing machine's callbacks ------------------------------------------------------

void LaundryScene::createDirtyClothInMachine(int clothNumber) {
    Sprite* cloth = Sprite::create(
        formatIndexed("laundry scene/cloths/cloths for machine/dirty/%d.png", clothNumber));
    cloth->setPosition(152.11f, 184.00f);
    cloth->setScale(0.65f);
    machine->addChild(cloth, 2);
    drumClothes.pushBack(cloth);
    // The cloth is already in the list, so size() counts it. Names follow the order of arrival and
    // not the cloth number: if cloth 4 goes in first it is called drumClothes[1].
    cloth->setName(formatIndexed("drumClothes[%d]", static_cast<int>(drumClothes.size())));
}

void LaundryScene::stopPowderAnim() {
    powderPour->setVisible(false);
    powderPour->stopAllActions();
    powderBox->setRotation(0);
    powderBox->runAction(MoveTo::create(0.5f, kBoxAfterPouring));
    // The drawer is still out at this point. This makes it touchable for the second time, when a
    // touch pushes it in and wakes the start button.
    drawerActive = true;
    showPointerHand(kHandAtDrawer);
    sparkleBurst(sparkles);
}

void LaundryScene::stopMachine() {
    Director::current()->audio().stopEffect(machineSoundId);
    // Swaps the spinning clothes for the clean ones waiting hidden since set-up. They are paired
    // by index, not by cloth number, which is enough because all of them change at the same
    // moment.
    for (std::size_t i = 0; i < drumClothes.size(); ++i) {
        drumClothes[i]->stopAllActions();
        drumClothes[i]->setVisible(false);
        if (i < cleanClothes.size()) cleanClothes[i]->setVisible(true);
    }
    closedDoorActive = true;
    showPointerHand(kHandAtCleanClothes);
    sparkleBurst(sparkles);
}

void LaundryScene::createCleanClothInTub(int clothNumber) {
    Sprite* cloth =
        Sprite::create(formatIndexed("laundry scene/cloths/clean cloths/%d.png", clothNumber));
    cloth->setPosition(kDirtyClothAt);
    addChild(cloth, kClothZ);
}

// --- touches ---------------------------------------------------------------------------------

bool LaundryScene::touchesMachinePart(const Sprite* part, Vec2 p) const {
    // The doors, drawer and start button are children of the machine, so their boxes are in its
    // space and the touch point has to be converted before the test.
    return part->getBoundingBox().containsPoint(machine->convertToNodeSpace(p));
}

void LaundryScene::movePointerHand(Vec2 to) {
    pointerHand->setPosition(to);
}

// Unlike movePointerHand this also makes the hand visible, which is needed after pouring and
// washing, as both hide it while they run.
void LaundryScene::showPointerHand(Vec2 at) {
    pointerHand->setPosition(at);
    pointerHand->setVisible(true);
}

bool LaundryScene::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    touchDoorsAndDrawer(p);
    touchPowderAndStart(p);
    pickWashingClothes(p);
    pickDryingThings(p);
    // Runs last so that the touch that builds the drying stage has already passed pickDryingThings
    // and cannot take a clip as well.
    pressNext(p);
    return true;
}

// The closed door and the drawer are each used twice, and their touch counters tell the two uses
// apart. First door touch: the dirty clothes can be loaded; second: the clean ones can be taken
// out. First drawer touch: it slides out for the powder; second: it slides in and the start button
// wakes. Each section lowers its own flag when touched, so a repeated tap does nothing until
// another step raises it again.
void LaundryScene::touchDoorsAndDrawer(Vec2 p) {
    if (closedDoorActive && touchesMachinePart(closedDoor, p)) {
        pickSound();
        ++closedDoorTouches;
        closedDoorActive = false;
        closedDoor->setVisible(false);
        openDoor->setVisible(true);
        if (closedDoorTouches == 1) {
            dirtyClothesStage = true;
            movePointerHand(kHandAtTub);
        } else if (closedDoorTouches == 2) {
            movePointerHand(kHandAtCleanClothes);
            cleanClothesStage = true;
        }
    }
    if (openDoorActive && touchesMachinePart(openDoor, p)) {
        pickSound();
        ++openDoorTouches;
        openDoorActive = false;
        openDoor->setVisible(false);
        closedDoor->setVisible(true);
        if (openDoorTouches == 1) {
            drawerActive = true;
            movePointerHand(kHandAtDrawer);
        }
    }
    if (drawerActive && touchesMachinePart(drawer, p)) {
        pickSound();
        drawerActive = false;
        ++drawerTouches;
        if (drawerTouches == 1) {
            powderActive = true;
            movePointerHand(kHandAtBox);
            drawer->runAction(MoveTo::create(kDrawerSlide, kDrawerOut));
        } else if (drawerTouches == 2) {
            drawer->runAction(MoveTo::create(kDrawerSlide, kDrawerIn));
            startButtonActive = true;
            movePointerHand(kHandAtStart);
        }
    }
}

void LaundryScene::touchPowderAndStart(Vec2 p) {
    if (powderActive && powderBox->getBoundingBox().containsPoint(p)) {
        pickSound();
        // The tag is the box's carrying flag: 1 lets carryPowder move it with the finger, and
        // carryPowder sets it back to 0 when pouring begins.
        powderBox->setTag(1);
        movePointerHand(kHandOverDrawer);
    }
    if (startButtonActive && touchesMachinePart(startButton, p)) {
        pickSound();
        // The sound's id is kept because stopMachine needs it to end this sound when the wash is
        // over.
        machineSoundId = Director::current()->audio().playEffect("sounds/wahmachine.mp3");
        startButtonActive = false;
        pointerHand->setVisible(false);
        // One full turn per second, so each cloth turns four times during the 4 s wash before
        // stopMachine stops it.
        for (Sprite* cloth : drumClothes)
            cloth->runAction(RepeatForever::create(RotateBy::create(1, 360)));
        // The button serves as the clock: the delay runs as an action on it, and stopMachine is
        // called when the delay ends.
        startButton->runAction(Sequence::create(
            {DelayTime::create(kWashSeconds), CallFunc::create([this] { stopMachine(); })}));
    }
}

void LaundryScene::pickWashingClothes(Vec2 p) {
    if (dirtyClothesStage) {
        const std::size_t i = firstUnder(dirtyClothes, p);
        if (i != SpriteList::npos) {
            pickSound();
            heldDirtyCloth = dirtyClothes[i];
            heldDirtyCloth->setLocalZOrder(kCarriedDirtyClothZ);
            carryingDirtyCloth = true;
            movePointerHand(kHandAtDoor);
        }
    }
    if (cleanClothesStage) {
        const std::size_t i = firstUnder(cleanClothes, p);
        if (i != SpriteList::npos) {
            pickSound();
            heldCleanCloth = cleanClothes[i];
            carryingCleanCloth = true;
            movePointerHand(kHandAtTub);
        }
    }
}

void LaundryScene::pickDryingThings(Vec2 p) {
    if (clipsStage) {
        const StrayGroup clips{clipPile,     clipPlaces, heldClip,
                               carryingClip, &clipHands, &heldClipHand};
        if (pickStray(clips, p, Walk::StopAtFirstHit)) pointerHand->setVisible(false);
    }
    if (dryClothesStage) {
        const StrayGroup clothes{dryTubClothes,    clipPlaces,  heldDryCloth,
                                 carryingDryCloth, &clothHands, &heldClothHand};
        if (pickStray(clothes, p, Walk::StopAtFirstHit)) pointerHand->setVisible(false);
    }
}

void LaundryScene::pressNext(Vec2 p) {
    if (!nextButton->isVisible() || !nextButton->getBoundingBox().containsPoint(p)) return;
    playEffect("sounds/btnclick.wav");
    // Hidden on every press, so a quick second tap cannot count as the second step.
    // releaseDryingThings shows the button again when the last cloth has been hung.
    nextButton->setVisible(false);
    ++nextTouches;
    if (nextTouches == 1) {
        CreateDryScene();
    } else if (nextTouches == 2) {
        leaveForNextScene();  // the loading screen, for the bathroom
    }
}

void LaundryScene::onTouchMoved(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    carryDirtyCloth(p);
    carryPowder(p);
    carryCleanCloth(p);
    carryClip(p);
    carryDryCloth(p);
}

// Shared by the loading and unloading of the machine. `arrived` tests whether the cloth has
// reached its goal, and `lay` makes the sprite that replaces it there, chosen by the cloth's tag.
// The result is true just for the move that delivers the last cloth of `list`, and the callers use
// it to start the next task and to correct the pointer hand, which is sent to the tub after every
// delivery.
bool LaundryScene::carryWashingCloth(Sprite*& held, bool& carrying, SpriteList& list, Vec2 p,
                                     bool (LaundryScene::*arrived)(const Sprite*) const,
                                     void (LaundryScene::*lay)(int)) {
    if (!held || !carrying) return false;
    // Moved before the test, because `arrived` reads the sprite's own box.
    held->setPosition(p);
    bool lastOne = false;
    if ((this->*arrived)(held)) {
        movePointerHand(kHandAtTub);
        carrying = false;
        (this->*lay)(held->getTag());
        // Must come after `lay`, which needs the tag: retire sets `held` to null.
        retire(list, held);
        lastOne = list.empty();
    }
    engine::log("colliding ....");
    return lastOne;
}

bool LaundryScene::coversDoorCentre(const Sprite* cloth) const {
    // The door's position is in the machine's space and is converted to world space to compare it
    // with the cloth's box. The closed door is hidden while clothes are loaded, but its position
    // still marks the opening.
    return cloth->getBoundingBox().containsPoint(
        machine->convertToWorldSpace(closedDoor->getPosition()));
}

bool LaundryScene::touchesTub(const Sprite* cloth) const {
    // An overlap with any part of the tub is enough here, whereas loading needs the cloth to cover
    // the door's position.
    return cloth->getBoundingBox().intersectsRect(tubBack->getBoundingBox());
}

void LaundryScene::carryDirtyCloth(Vec2 p) {
    if (carryWashingCloth(heldDirtyCloth, carryingDirtyCloth, dirtyClothes, p,
                          &LaundryScene::coversDoorCentre,
                          &LaundryScene::createDirtyClothInMachine)) {
        sparkleBurst(sparkles);
        openDoorActive = true;
        movePointerHand(kHandAtOpenDoor);
    }
}

void LaundryScene::carryPowder(Vec2 p) {
    if (powderBox->getTag() != 1) return;
    powderBox->setPosition(p);
    const Vec2 drawerAt = machine->convertToWorldSpace(drawer->getPosition());
    if (!powderBox->getBoundingBox().containsPoint(drawerAt)) return;
    pointerHand->setVisible(false);
    // With the tag at 0 and powderActive lowered, the box neither follows the finger nor can be
    // picked up during the 4 s of pouring. The drawer becomes active again in stopPowderAnim, so
    // it cannot be closed before the powder is in.
    powderBox->setTag(0);
    powderActive = false;
    powderBox->setPosition(kBoxPouringAt);
    powderBox->setRotation(45);
    powderPour->setVisible(true);
    powderBox->runAction(Sequence::create(
        {DelayTime::create(kPourSeconds), CallFunc::create([this] { stopPowderAnim(); })}));
}

void LaundryScene::carryCleanCloth(Vec2 p) {
    if (carryWashingCloth(heldCleanCloth, carryingCleanCloth, cleanClothes, p,
                          &LaundryScene::touchesTub, &LaundryScene::createCleanClothInTub)) {
        sparkleBurst(sparkles);
        pointerHand->setVisible(false);
        nextButton->setVisible(true);
    }
}

void LaundryScene::carryClip(Vec2 p) {
    carryStray({clipPile, clipPlaces, heldClip, carryingClip, &clipHands, &heldClipHand}, p,
               sparkles);
}

void LaundryScene::carryDryCloth(Vec2 p) {
    if (!heldDryCloth || !carryingDryCloth) return;
    heldDryCloth->setPosition(p);
    const Rect box = heldDryCloth->getBoundingBox();
    // A cloth can be hung just at the clip with its own number; overlaps with other clips are
    // passed over. clipPlaces and hungClothes are filled in the same order and keep their length,
    // so one index serves both: the cloth tagged 3 matches clipPlaces[2] and shows hungClothes[2].
    for (std::size_t i = 0; i < clipPlaces.size(); ++i) {
        const Sprite* clip = clipPlaces[i];
        if (clip->getTag() != heldDryCloth->getTag() || !clip->getBoundingBox().intersectsRect(box))
            continue;
        if (i < hungClothes.size()) hungClothes[i]->setVisible(true);
        carryingDryCloth = false;
        retire(dryTubClothes, heldDryCloth);
        if (heldClothHand) retire(clothHands, heldClothHand);
        sparkleBurst(sparkles);
        // The loop must end here, as retire has set heldDryCloth to null and the next round would
        // read its tag.
        return;
    }
}

void LaundryScene::onTouchEnded(Touch*, Event*) {
    releaseWashingClothes();
    releaseDryingThings();
}

void LaundryScene::releaseWashingClothes() {
    // A delivered cloth is no longer held, since retire cleared the pointer, so what is found here
    // missed its goal and returns to its starting place. The dirty cloth also drops from z 5 to 3,
    // back behind the tub's front.
    if (dirtyClothesStage && heldDirtyCloth) {
        heldDirtyCloth->setLocalZOrder(kClothZ);
        heldDirtyCloth->setPosition(kDirtyClothAt);
        playEffect(kBackToPlace);
    }
    if (cleanClothesStage && heldCleanCloth) {
        heldCleanCloth->setPosition(kCleanClothAt);
        playEffect(kBackToPlace);
    }
}

void LaundryScene::releaseDryingThings() {
    if (clipsStage) {
        if (heldClip) {
            heldClip->setPosition(kClipPileAt);
            playEffect(kBackToPlace);
            for (Sprite* hand : clipHands) hand->setVisible(false);
        }
        if (clipPile.empty()) {
            // The clothes can be hung once the clip pile is empty. The block below then runs in
            // the same call, but the tub is still full, so the stage does not end at once.
            clipsStage = false;
            dryClothesStage = true;
        }
    }
    if (dryClothesStage) {
        if (heldDryCloth) {
            heldDryCloth->setPosition(kDryClothBackAt);
            playEffect(kBackToPlace);
            for (Sprite* hand : clothHands) hand->setVisible(false);
        }
        if (dryTubClothes.empty()) {
            // Lowering the flag makes this happen once; otherwise a later lift would show the next
            // button again after pressNext had hidden it.
            dryClothesStage = false;
            pointerHand->setVisible(false);
            nextButton->setVisible(true);
        }
    }
}

// --- the drying stage ----------------------------------------------------------------------

void LaundryScene::CreateDryScene() {
    // The washing sprites stay on the layer beneath the drying background, so their flags are
    // lowered to keep touches from reaching the doors, drawer, powder box and clothes through it.
    closedDoorActive = dirtyClothesStage = carryingDirtyCloth = openDoorActive = drawerActive =
        powderActive = startButtonActive = cleanClothesStage = carryingCleanCloth = false;
    clipsStage = true;
    carryingClip = false;

    const float w = visibleSize.width;
    const float h = visibleSize.height;
    dryBackground = place(this, "laundry scene/dry scene/bg.png", {w / 2, h / 2}, kDryZ);
    dryTubBack = place(this, "laundry scene/tub/1.png", {656.61f, 138}, kDryZ);
    // Two above the tub's back, which leaves kDryZ + 1 for the clothes that lie between the two
    // pictures.
    dryTubFront = place(this, "laundry scene/tub/2.png", {655.61f, 85}, kDryZ + 2);
    buildDryLine();
    buildHintHands(clothHands, {0, 0}, "clothHands[%d]");
    buildHintHands(clipHands, {0.5f, 0.5f}, "clipHands[%d]");
    showPointerHand(kHandAtClipPile);

    const std::pair<Node*, const char*> names[] = {
        {dryBackground, "dryBackground"}, {dryTubBack, "dryTubBack"}, {dryTubFront, "dryTubFront"}};
    for (const auto& [node, name] : names) node->setName(name);
}

// Clips and clothes are each made twice with the same tags: a visible set to drag (clipPile,
// dryTubClothes) and a hidden set already at its goal (clipPlaces, hungClothes). Hanging a cloth
// removes the dragged sprite and shows its hidden partner, so nothing has to be aligned on the
// line.
void LaundryScene::buildDryLine() {
    const Vec2 inTub[kClothes] = {kDryClothAt, kDryClothAt, kDryClothAt,
                                  kDryClothAt, kDryClothAt, kDryClothAt};
    const Vec2 onPile[kClothes] = {kClipPileAt, kClipPileAt, kClipPileAt,
                                   kClipPileAt, kClipPileAt, kClipPileAt};
    fillNumbered(this, dryTubClothes, "laundry scene/cloths/clean cloths/%d.png", inTub, kDryZ + 1,
                 true);
    fillNumbered(this, hungClothes, "laundry scene/dry scene/cloths/%d.png", kHungClothAt,
                 kDryZ + 1, false);
    fillNumbered(this, clipPlaces, "laundry scene/dry scene/cloth clips/%d.png", kClipPlaceAt,
                 kDryZ + 1, false);
    fillNumbered(this, clipPile, "laundry scene/dry scene/cloth clips/%d.png", onPile, kDryZ + 1,
                 true);
    nameList(dryTubClothes, "dryTubClothes[%d]");
    nameList(hungClothes, "hungClothes[%d]");
    nameList(clipPlaces, "clipPlaces[%d]");
    nameList(clipPile, "clipPile[%d]");
}

// Ten hidden hint hands, pulsing: 1 to 6 at the clip places, the rest at the
// centre of the screen. `anchor` (0, 0) puts the fingertip by the clip.
void LaundryScene::buildHintHands(SpriteList& hands, Vec2 anchor, const char* name) {
    const Vec2 centre{visibleSize.width / 2, visibleSize.height / 2};
    for (int n = 1; n <= kHints; ++n) {
        Sprite* hand = place(this, "laundry scene/hand.png",
                             n <= kClothes ? kClipPlaceAt[n - 1] : centre, kHintZ);
        hand->setAnchorPoint(anchor);
        // Tags follow the clip and cloth numbers, so hand 4 stands at kClipPlaceAt[3], the place
        // of clip 4.
        hand->setTag(n);
        hand->setScale(0.7f);
        hand->setVisible(false);
        pulseForever(hand, 0.5f, 0.7f);
        hands.pushBack(hand);
        hand->setName(formatIndexed(name, n));
    }
}
