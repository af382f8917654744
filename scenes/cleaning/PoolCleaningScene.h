#pragma once

#include <array>

#include "engine/audio/AudioEngine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteList.h"
#include "scenes/cleaning/ToolTray.h"
#include "scenes/cleaning/Tools.h"
#include "scenes/common/SceneFrame.h"

// The pool area, the last cleaning room of the tour. The tool tray slides in
// from the left at once; its five buttons each bring out one tool, in any
// order: the dirt brush scrubs four hidden spots of the dirty pool floor (the
// dirt overlay fades with each), the spot brush wipes off nine fungus patches,
// the grass machine (humming while held) wipes off eighteen grass tufts, the
// web brush scrubs two cobwebs and the shower sprays four cracks in the
// mirror. Then the pointer hand shows the valve: a first tap runs the water
// jet and fills the pool in 5 s, a second one stops the jet and shows the home
// button, which leads through the loading screen back to the title.
class PoolCleaningScene : public SceneFrame {
    GLINTWICK_SCENE_CLASS(PoolCleaningScene)

  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // End of a dirt-brush scrub: the overlay fades by one step.
    void setDirtBrushClick();
    // End of a web-brush scrub: scrubbed cobwebs go.
    void setWebBrushClick();
    // End of a spray: the sprayed crack goes.
    void setShowerClick();
    // The pool is full: the valve answers again.
    void setwalveClick();
    // Makes the water jet at the pipe's mouth, stopped.
    void createShowerParticle();

    engine::Sprite* background = nullptr;
    engine::Sprite* dirtOverlay = nullptr;
    engine::Sprite* poolWater = nullptr;
    engine::Sprite* poolRipples = nullptr;
    engine::Sprite* web1 = nullptr;
    engine::Sprite* web2 = nullptr;
    engine::Sprite* tray = nullptr;
    engine::Sprite* cracksButton = nullptr;
    engine::Sprite* fungusButton = nullptr;
    engine::Sprite* dirtButton = nullptr;
    engine::Sprite* webButton = nullptr;
    engine::Sprite* grassButton = nullptr;
    engine::Sprite* water = nullptr;
    // The shower's look while it sprays, named and held from the set-up on,
    // so the renderer has it ready before the first spray shows it.
    engine::Ref<engine::Texture> sprayingPicture;
    engine::Sprite* shower = nullptr;
    engine::Sprite* dirtBrush = nullptr;
    engine::Sprite* spotBrush = nullptr;
    engine::Sprite* grassMachine = nullptr;
    engine::Sprite* webBrush = nullptr;
    engine::Sprite* dirtBrushTip = nullptr;
    engine::Sprite* webBrushTip = nullptr;
    engine::Sprite* waterPipe = nullptr;
    engine::Sprite* waterMotor = nullptr;
    engine::Sprite* valveSprite = nullptr;
    engine::Sprite* dirtPopup = nullptr;
    engine::Sprite* grassPopup = nullptr;
    engine::Sprite* webPopup = nullptr;
    engine::Sprite* fungusPopup = nullptr;
    engine::Sprite* crackPopup = nullptr;
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* pointerHand = nullptr;
    engine::ParticleSystem* waterJet = nullptr;

    engine::SpriteList scrubSpots;
    engine::SpriteList fungusPatches;
    engine::SpriteList grassTufts;
    engine::SpriteList crackMarks;

    engine::Sprite* sprayedCrack = nullptr;
    int valveTaps = 0;
    engine::AudioEngine::SoundId grassSoundId = engine::AudioEngine::kNoSound;
    bool dirtReady = false;
    bool spotReady = false;
    bool grassReady = false;
    bool webReady = false;
    bool showerReady = false;
    bool dirtButtonOn = false;
    bool fungusButtonOn = false;
    bool grassButtonOn = false;
    bool webButtonOn = false;
    bool cracksButtonOn = false;
    bool trayOpen = false;
    bool valveActive = false;

  private:
    cleaning::Tray toolTray();
    // In the order a touch tries them: dirt, fungus, grass machine, web, cracks.
    std::array<cleaning::TrayButton, 5> trayButtons();
    cleaning::Tool dirtTool();
    cleaning::Tool spotTool();
    cleaning::Tool grassTool();
    cleaning::Tool webTool();
    cleaning::Tool showerTool();
    cleaning::ShowerRig showerRig() const;
    // A tool's task is done: it leaves, and the tray comes back or, with no
    // button left, the valve's turn begins.
    void finishTool(const cleaning::Tool& tool);
    void trayReturn();
    void tapValve();
    void startGrassSound();
    void stopGrassSound();
    void nameMembers();
};
