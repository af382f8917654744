#pragma once

#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteList.h"
#include "scenes/common/SceneFrame.h"

// The laundry room, in two stages on one layer.
//
// Washing: open the machine's door, carry the six dirty clothes from the tub
// into the drum, close the door, pull out the detergent drawer, carry the
// powder box to it (it pours for 4 s), push the drawer back, press start (the
// drum turns for 4 s), open the door and carry the six clean clothes back
// into the tub. Every step waits for the one before it; the pointer hand
// shows where to act.
//
// Drying (built over the washing stage by the first press of the next
// button): carry the six clips from their pile onto the line, then each
// washed cloth from the tub onto the clip with its number. The second press
// of the next button opens the loading screen for the bathroom.
class LaundryScene : public SceneFrame {
    GLINTWICK_SCENE_CLASS(LaundryScene)

  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Shows dirty cloth `clothNumber` turning inside the machine.
    void createDirtyClothInMachine(int clothNumber);
    // The powder has poured: the box stands up and moves aside, the drawer answers again.
    void stopPowderAnim();
    // The wash is over: the sound stops, the clean clothes show in the drum.
    void stopMachine();
    // Lays clean cloth `clothNumber` in the tub.
    void createCleanClothInTub(int clothNumber);
    // Builds the drying stage over the washing stage.
    void CreateDryScene();

    // --- washing stage ---
    engine::Sprite* background = nullptr;
    engine::Sprite* machine = nullptr;
    engine::Sprite* closedDoor = nullptr;
    engine::Sprite* openDoor = nullptr;
    engine::Sprite* drawer = nullptr;
    engine::Sprite* startButton = nullptr;
    engine::Sprite* tubBack = nullptr;
    engine::Sprite* tubFront = nullptr;
    engine::Sprite* powderBox = nullptr;
    engine::Sprite* powderPour = nullptr;
    engine::Sprite* pointerHand = nullptr;
    engine::Sprite* nextButton = nullptr;
    engine::SpriteList dirtyClothes;
    engine::SpriteList drumClothes;
    engine::SpriteList cleanClothes;
    engine::Sprite* heldDirtyCloth = nullptr;
    engine::Sprite* heldCleanCloth = nullptr;
    int closedDoorTouches = 0;
    int openDoorTouches = 0;
    int drawerTouches = 0;
    int nextTouches = 0;
    bool closedDoorActive = false;
    bool dirtyClothesStage = false;
    bool carryingDirtyCloth = false;
    bool openDoorActive = false;
    bool drawerActive = false;
    bool powderActive = false;
    bool startButtonActive = false;
    bool cleanClothesStage = false;
    bool carryingCleanCloth = false;
    unsigned int machineSoundId = 0;

    // --- drying stage ---
    engine::Sprite* dryBackground = nullptr;
    engine::Sprite* dryTubBack = nullptr;
    engine::Sprite* dryTubFront = nullptr;
    engine::SpriteList clipPile;
    engine::SpriteList clipPlaces;
    engine::SpriteList dryTubClothes;
    engine::SpriteList hungClothes;
    // The pictures that first show later in the room, held from its set-up on
    // (see holdLaterPictures).
    std::vector<engine::Ref<engine::Texture>> laterPictures;
    engine::SpriteList clipHands;
    engine::SpriteList clothHands;
    engine::Sprite* heldClip = nullptr;
    engine::Sprite* heldDryCloth = nullptr;
    engine::Sprite* heldClipHand = nullptr;
    engine::Sprite* heldClothHand = nullptr;
    bool clipsStage = false;
    bool carryingClip = false;
    bool dryClothesStage = false;
    bool carryingDryCloth = false;

    // Fixed places of the room: where the clothes and clips lie and go.
    static constexpr int kClothes = 6;
    static constexpr engine::Vec2 kDirtyClothAt{153.80f, 112.00f};
    static constexpr engine::Vec2 kCleanClothAt{782.53f, 230.00f};
    static constexpr engine::Vec2 kClipPileAt{256.05f, 170.99f};
    static constexpr engine::Vec2 kDryClothAt{656.61f, 100};
    static constexpr engine::Vec2 kDryClothBackAt{656.61f, 51.99f};
    static constexpr engine::Vec2 kClipPlaceAt[kClothes] = {{162, 420}, {286, 402}, {433, 385},
                                                            {582, 389}, {712, 407}, {846, 441}};
    static constexpr engine::Vec2 kHungClothAt[kClothes] = {{169, 366}, {283, 337}, {449, 337},
                                                            {595, 331}, {723, 357}, {860, 378}};

  private:
    // Set-up of the two stages.
    void buildMachine();
    void buildClothes();
    void buildDryLine();
    void holdLaterPictures();
    void buildHintHands(engine::SpriteList& hands, engine::Vec2 anchor, const char* name);
    void nameMembers();

    // The touch sections of the two stages, in the order the handlers run them.
    bool touchesMachinePart(const engine::Sprite* part, engine::Vec2 p) const;
    void touchDoorsAndDrawer(engine::Vec2 p);
    void touchPowderAndStart(engine::Vec2 p);
    void pickWashingClothes(engine::Vec2 p);
    void pickDryingThings(engine::Vec2 p);
    void pressNext(engine::Vec2 p);
    // A washing-stage cloth follows the finger; once `arrived` it is laid
    // where it goes (`lay` with its number) and leaves its list. True when
    // that was the list's last cloth.
    bool carryWashingCloth(engine::Sprite*& held, bool& carrying, engine::SpriteList& list,
                           engine::Vec2 p,
                           bool (LaundryScene::*arrived)(const engine::Sprite*) const,
                           void (LaundryScene::*lay)(int));
    // A dirty cloth is in when its box covers the door's centre; a clean one
    // when its box meets the tub's back half.
    bool coversDoorCentre(const engine::Sprite* cloth) const;
    bool touchesTub(const engine::Sprite* cloth) const;
    void carryDirtyCloth(engine::Vec2 p);
    void carryPowder(engine::Vec2 p);
    void carryCleanCloth(engine::Vec2 p);
    void carryClip(engine::Vec2 p);
    void carryDryCloth(engine::Vec2 p);
    void releaseWashingClothes();
    void releaseDryingThings();

    void movePointerHand(engine::Vec2 to);
    void showPointerHand(engine::Vec2 at);
};
