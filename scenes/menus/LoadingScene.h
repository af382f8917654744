#pragma once

#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "scenes/common/SceneFrame.h"

// The loading screen between parts of the tour: asks the host for a
// full-screen ad, fills a bar during a 12 s countdown, and leaves for the scene
// that `sceneNum` names as soon as the ad is closed or the countdown is over.
class LoadingScene : public SceneFrame {
    GLINTWICK_SCENE_CLASS(LoadingScene)

  public:
    // The scene the next loading screen opens: 1 reception, 2 bathroom, 3 title.
    static int sceneNum;
    // The running countdown, shared by all loading screens.
    static float currentTime;

    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void changeTime(float dt);
    void goToNextScene();

    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* barBack = nullptr;
    engine::Sprite* bar = nullptr;
    bool adClosed = false;
    float progress = 0;
    float step = 0;
    float totalTime = 0;
    // Fingers on the screen; the game is paused while there is one.
    int fingersDown = 0;
    // The pictures of the screen this one opens, made and held from the set-up
    // on, so that the renderer gets them ready while this screen is shown;
    // let go once that screen is made (it holds what it uses).
    std::vector<engine::Ref<engine::Texture>> nextPictures;

  private:
    void liftFinger();
    void holdNextPictures();
};
