#pragma once

#include <array>

#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteList.h"
#include "scenes/cleaning/StrayObjects.h"
#include "scenes/cleaning/ToolTray.h"
#include "scenes/cleaning/Tools.h"
#include "scenes/common/SceneFrame.h"

// The guest bedroom, the second cleaning room. First the tidy phase: in any
// order, 13 stray items go to their places, 5 pillows onto the bed, and 8
// waste pieces into the bin once it has been opened. Then the tool tray
// slides in from the right with five buttons, each bringing out one tool for
// one task (dirt, spots, paint, cobwebs, cracks), in any order. After the last
// task the next button leads to the laundry.
class BedroomScene : public SceneFrame {
    GLINTWICK_SCENE_CLASS(BedroomScene)

  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // End of a waste piece's fall: it goes, and the next piece may be picked.
    void removeWaste();
    // End of a dirt-brush scrub: every patch under a scrub goes.
    void setDirtBrushClick();
    // End of a web-brush scrub: scrubbed cobwebs go.
    void setWebBrushClick();
    // End of a spray: the sprayed crack goes.
    void setShowerClick();

    engine::Sprite* background = nullptr;
    engine::Sprite* openBin = nullptr;
    engine::Sprite* closedBin = nullptr;
    engine::Sprite* web1 = nullptr;
    engine::Sprite* web2 = nullptr;
    engine::Sprite* heldItem = nullptr;
    engine::Sprite* heldPillow = nullptr;
    engine::Sprite* heldWaste = nullptr;
    engine::Sprite* tray = nullptr;
    engine::Sprite* cracksButton = nullptr;
    engine::Sprite* fungusButton = nullptr;
    engine::Sprite* dirtButton = nullptr;
    engine::Sprite* paintButton = nullptr;
    engine::Sprite* webButton = nullptr;
    engine::Sprite* dirtBrush = nullptr;
    engine::Sprite* dirtBrushTip = nullptr;
    engine::Sprite* paintBrush = nullptr;
    engine::Sprite* webBrush = nullptr;
    engine::Sprite* spotBrush = nullptr;
    engine::Sprite* webBrushTip = nullptr;
    engine::Sprite* shower = nullptr;
    engine::Sprite* sprayedCrack = nullptr;
    engine::Sprite* water = nullptr;
    // The shower's look while it sprays, named and held from the set-up on,
    // so the renderer has it ready before the first spray shows it.
    engine::Ref<engine::Texture> sprayingPicture;
    engine::Sprite* pointerHand = nullptr;
    engine::Sprite* heldItemHand = nullptr;
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* dirtPopup = nullptr;
    engine::Sprite* paintPopup = nullptr;
    engine::Sprite* webPopup = nullptr;
    engine::Sprite* fungusPopup = nullptr;
    engine::Sprite* crackPopup = nullptr;
    engine::SpriteList dirtMarks;
    engine::SpriteList paintMarks;
    engine::SpriteList spotMarks;
    engine::SpriteList wastePieces;
    engine::SpriteList strayItems;
    engine::SpriteList itemPlaces;
    engine::SpriteList strayPillows;
    engine::SpriteList pillowPlaces;
    engine::SpriteList crackMarks;
    engine::SpriteList itemHands;
    bool carryingItem = false;
    bool itemsStage = true;
    bool carryingPillow = false;
    bool pillowsStage = true;
    bool carryingWaste = false;
    bool wasteStage = false;
    bool tidyPhase = true;
    bool dirtReady = false;
    bool spotReady = false;
    bool paintReady = false;
    bool webReady = false;
    bool dirtButtonOn = false;
    bool fungusButtonOn = false;
    bool paintButtonOn = false;
    bool webButtonOn = false;
    bool showerReady = false;
    bool cracksButtonOn = false;
    bool trayOpen = false;

    // A dirt patch under a running scrub.
    static constexpr int kScrubbedPatch = 5;

  private:
    cleaning::StrayGroup items();
    cleaning::StrayGroup pillows();
    cleaning::StrayGroup waste();
    cleaning::Tool dirtTool();
    cleaning::Tool spotTool();
    cleaning::Tool paintTool();
    cleaning::Tool webTool();
    cleaning::Tool showerTool();
    cleaning::ShowerRig showerRig();
    cleaning::Tray toolTray();
    std::array<cleaning::TrayButton, 5> trayButtons();

    void buildLayout();
    void nameMembers();
    void dropIntoBin();
    // The tidy phase closes once all three tidy lists are empty: the tray
    // comes in with every button usable.
    void closeTidyPhaseWhenDone();
    // After a tool's task: the tray comes back while a button is left;
    // otherwise the room is done and the next button shows.
    void afterTask(bool burstWhenDone);
};
