#include "scenes/menus/LoadingScene.h"

#include <string>

#include "engine/core/Format.h"
#include "engine/runner/Director.h"
#include "engine/runner/Transition.h"
#include "host/HostActivity.h"
#include "scenes/common/Routes.h"

using namespace engine;

int LoadingScene::sceneNum = 1;
float LoadingScene::currentTime = 12.0f;

bool LoadingScene::init() {
    // Every finger counts: the game stays paused while any is down.
    if (!beginSetUp(Banner::None, Fingers::Every)) return false;
    adClosed = false;
    glintwick::hostcalls::requestNewInterstitial();

    Random& random = Director::current()->random();
    const int i = random.intInRange(1, 6);
    background = Sprite::create(formatIndexed("loading scene/bg/%d.png", i));
    background->setPosition(480, 320);
    addChild(background, 0);

    title = Sprite::create("main page/title.png");
    title->setPosition(477.46f, 347.95f);
    addChild(title, 0);
    title->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.5f, 1.0f), ScaleTo::create(0.5f, 0.95f)})));

    barBack = Sprite::create("loading scene/bar/bgBar.png");
    barBack->setPosition(480, 131.31f);
    addChild(barBack, 0);

    const int j = random.intInRange(1, 6);
    bar = Sprite::create(formatIndexed("loading scene/bar/%d.png", j));
    bar->setPosition(274.14f, 131.31f);
    bar->setAnchorPoint({0, 0.5f});
    bar->setScaleX(0);
    addChild(bar, 0);

    progress = 0;
    step = 0.01f;
    totalTime = 12;
    currentTime = totalTime;
    schedule([this](float dt) { changeTime(dt); }, step, "countdown");
    holdNextPictures();
    return true;
}

// Each picture is read and checked now and handed to the renderer, which
// decodes and sends it during the frames this screen is shown, so that the
// next screen's first frames only draw.
void LoadingScene::holdNextPictures() {
    nextPictures = makePictures(routes::picturesOf(routes::afterLoading(sceneNum)));
}

void LoadingScene::changeTime(float) {
    if (currentTime >= 0) {
        bar->setScaleX(progress);
        progress = progress + (1 / totalTime) * step;
        currentTime = currentTime - step;
        glintwick::hostcalls::showAdmobInterstitial();
        if (const auto answer = glintwick::hostcalls::isInterstialClosed()) {
            adClosed = *answer;
            if (adClosed) {
                unscheduleAllCallbacks();
                goToNextScene();
            }
        }
    } else if (!adClosed) {
        unscheduleAllCallbacks();
        goToNextScene();
    }
}

void LoadingScene::goToNextScene() {
    // The route table's loading column: 1 reception, 2 bathroom, 3 title.
    Scene* next = routes::createScene(routes::afterLoading(sceneNum));
    // The next screen holds the pictures it made.
    nextPictures.clear();
    if (!next) return;  // only the table's numbers are ever set
    Director::current()->replaceScene(TransitionCrossFade::create(0.5f, next));
}

bool LoadingScene::onTouchBegan(Touch*, Event*) {
    ++fingersDown;
    Director::current()->pause();
    return true;
}

void LoadingScene::onTouchEnded(Touch*, Event*) {
    liftFinger();
}

// The system cancels a touch when something covers the view (the full-screen
// ad does): the finger is gone as surely as if it had lifted.
void LoadingScene::onTouchCancelled(Touch*, Event*) {
    liftFinger();
}

void LoadingScene::liftFinger() {
    if (fingersDown > 0) --fingersDown;
    if (fingersDown == 0) Director::current()->resume();
}
