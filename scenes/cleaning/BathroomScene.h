#pragma once

#include <array>

#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteList.h"
#include "scenes/cleaning/StrayObjects.h"
#include "scenes/cleaning/ToolTray.h"
#include "scenes/cleaning/Tools.h"
#include "scenes/common/SceneFrame.h"

// The bathroom. Two stages on one screen: first the tidy-up (five stray items
// carried to their places, nine waste pieces into the bin, whose lid opens for
// each), then the tool tray slides in from the right and each of its five
// buttons brings out one tool: the dirt brush scrubs the floor's scrub spots
// (the dirt overlay fades with each), the spot brush rubs out the dust, the
// paint brush the paint, the web brush sweeps the cobwebs and the shower
// sprays the cracks. Water runs into the basin and the tub until a tap is
// touched. When every tool is done the next button leads to the pool area.
class BathroomScene : public SceneFrame {
    GLINTWICK_SCENE_CLASS(BathroomScene)

  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // End of a waste piece's fall: the lid shuts and the piece is gone.
    void removeWaste();
    // End of a dirt-brush scrub: the spot goes and the overlay fades by one step.
    void setDirtBrushClick();
    // End of a web-brush scrub: the scrubbed cobwebs go.
    void setWebBrushClick();
    // End of a spray: the crack goes, the shower rests again.
    void setShowerClick();

    engine::Sprite* background = nullptr;
    engine::Sprite* dirtOverlay = nullptr;
    engine::Sprite* web1 = nullptr;
    engine::Sprite* web2 = nullptr;
    engine::Sprite* wasteBin = nullptr;
    engine::Sprite* binLid = nullptr;
    engine::Sprite* tray = nullptr;
    engine::Sprite* cracksButton = nullptr;
    engine::Sprite* fungusButton = nullptr;
    engine::Sprite* dirtButton = nullptr;
    engine::Sprite* webButton = nullptr;
    engine::Sprite* paintButton = nullptr;
    engine::Sprite* water = nullptr;
    // The shower's look while it sprays, named and held from the set-up on,
    // so the renderer has it ready before the first spray shows it.
    engine::Ref<engine::Texture> sprayingPicture;
    engine::Sprite* shower = nullptr;
    engine::Sprite* dirtBrush = nullptr;
    engine::Sprite* spotBrush = nullptr;
    engine::Sprite* paintBrush = nullptr;
    engine::Sprite* webBrush = nullptr;
    engine::Sprite* dirtBrushTip = nullptr;
    engine::Sprite* webBrushTip = nullptr;
    engine::Sprite* sinkWater = nullptr;
    engine::Sprite* tubWater = nullptr;
    engine::Sprite* sinkFlow = nullptr;
    engine::Sprite* tubFlow = nullptr;
    engine::Sprite* sinkTap = nullptr;
    engine::Sprite* tubTap = nullptr;
    engine::Sprite* dirtPopup = nullptr;
    engine::Sprite* paintPopup = nullptr;
    engine::Sprite* webPopup = nullptr;
    engine::Sprite* dustPopup = nullptr;
    engine::Sprite* crackPopup = nullptr;
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* pointerHand = nullptr;

    engine::SpriteList scrubSpots;
    engine::SpriteList paintMarks;
    engine::SpriteList dustMarks;
    engine::SpriteList wastePieces;
    engine::SpriteList strayItems;
    engine::SpriteList itemPlaces;
    engine::SpriteList crackMarks;

    engine::Sprite* heldItem = nullptr;
    engine::Sprite* heldWaste = nullptr;
    engine::Sprite* scrubbedSpot = nullptr;
    engine::Sprite* sprayedCrack = nullptr;
    bool carryingItem = false;
    bool itemsStage = true;
    bool carryingWaste = false;
    bool wasteStage = true;
    bool trayPending = true;
    bool dirtReady = false;
    bool spotReady = false;
    bool paintReady = false;
    bool webReady = false;
    bool showerReady = false;
    bool dirtButtonOn = false;
    bool fungusButtonOn = false;
    bool paintButtonOn = false;
    bool webButtonOn = false;
    bool cracksButtonOn = false;
    bool trayOpen = false;

  private:
    cleaning::StrayGroup items();
    cleaning::Tray toolTray();
    // The tray buttons in the order a touch tries them, each with its tool.
    std::array<cleaning::TrayButton, 5> trayButtons();
    cleaning::Tool dirtTool();
    cleaning::Tool spotTool();
    cleaning::Tool paintTool();
    cleaning::Tool webTool();
    cleaning::Tool showerTool();
    void buildMarksAndObjects();
    void buildTrayAndTools();
    void buildTaps();
    void nameMembers();
    bool carryWaste(engine::Vec2 p);
    void closeTaps(engine::Vec2 p);
    void trayArrival();
    // Tray return after a finished tool; `secondBurst` when the last one
    // finishing rewards the whole room with one more burst.
    void trayReturn(bool secondBurst);
};
