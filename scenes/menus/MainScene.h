#pragma once

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"

// The title screen: music, banner, the rocking title, the glancing character
// and the play, rate and more-games buttons. The character's mouth
// (`lips`, `smile`, `mouthTicks`, setCustomerLipsVisibility) is a ChangingMouth.
class MainScene : public SceneFrame, public ChangingMouth {
    GLINTWICK_SCENE_CLASS(MainScene)

  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void btnCallBack(engine::Object* sender);
    void openURL(const char* url);

    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    engine::MenuItemImage* playButton = nullptr;
    engine::MenuItemImage* rateButton = nullptr;
    engine::MenuItemImage* moreGamesButton = nullptr;
    engine::Sprite* playLabel = nullptr;
    engine::Sprite* eyeLens = nullptr;
    engine::Sprite* eyeBall = nullptr;
    engine::Sprite* arm1 = nullptr;
    engine::Sprite* arm2 = nullptr;
};
