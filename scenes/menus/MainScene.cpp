/*
 * Builds the title screen and answers its three buttons. Set-up starts the music, places the
 * pictures, gives the title, buttons and eye lens endless motions, and ends by starting the mouth
 * timer. The buttons sit in one menu and report to a single callback, which either leaves for the
 * next scene or passes an address to the host.
 */
#include "scenes/menus/MainScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/runner/Director.h"
#include "host/HostActivity.h"
#include "scenes/common/SceneHelpers.h"

using namespace engine;

namespace {

// One beat lasts a second: half to reach full size, half to shrink to 0.9. Each button gets its
// own action from a separate call.
FiniteAction* pulse() {
    return Sequence::create({ScaleTo::create(0.5f, 1.0f), ScaleTo::create(0.5f, 0.9f)});
}

}  // namespace

bool MainScene::init() {
    // Must come first: on failure nothing is built and the music is left as it was.
    if (!beginSetUp(Banner::Show)) return false;

    auto& audio = Director::current()->audio();
    audio.stopBackgroundMusic(false);
    audio.playBackgroundMusic("sounds/mainmusic.mp3", true);

    background =
        place(this, "main page/bg.png", {visibleSize.width / 2, visibleSize.height / 2}, 0);

    title = place(this, "main page/title.png", {261, 373}, 11);
    // The angles are absolute, so the title sways between 2 and -2 degrees without drifting.
    title->runAction(RepeatForever::create(
        Sequence::create({RotateTo::create(0.5f, 2), RotateTo::create(0.5f, -2)})));

    // Shared by the three items; btnCallBack tells them apart by comparing the sender with the
    // member pointers.
    auto callback = [this](Object* sender) { btnCallBack(sender); };
    playButton = MenuItemImage::create("main page/buttons/play-button.png",
                                       "main page/buttons/play-button.png", callback);
    playButton->setPosition(220, 201);

    // Drawn at 11, over the menu's 10, on the button's own spot. It is not the button's child, so
    // it stays still while the button pulses.
    playLabel = place(this, "main page/buttons/play-button 1.png", {220, 201}, 11);

    rateButton = MenuItemImage::create("main page/buttons/rate-us.png",
                                       "main page/buttons/rate-us.png", callback);
    rateButton->setPosition(224, 50);
    moreGamesButton = MenuItemImage::create("main page/buttons/more-games.png",
                                            "main page/buttons/more-games.png", callback);
    moreGamesButton->setPosition(102, 50);

    auto* menu = Menu::create({playButton, rateButton, moreGamesButton});
    // With the menu at the origin, the item positions above read as scene coordinates.
    menu->setPosition(0, 0);
    addChild(menu, 10);
    for (MenuItemImage* b : {playButton, rateButton, moreGamesButton})
        b->runAction(RepeatForever::create(pulse()));

    auto* character = place(this, "main page/character/character.png", {664, 289}, 1);
    // Positions from here on are inside the character. Negative orders draw behind its picture,
    // the eyeball (-2) under the lens (-1).
    eyeLens = place(character, "main page/character/eye-lens.png", {131, 358}, -1);
    // The lens visits x 128, 131, 134 and 131, resting 3 s at each: a 14 s round that ends where
    // it began, so the repeat does not jump.
    eyeLens->runAction(RepeatForever::create(Sequence::create({
        MoveTo::create(0.5f, {128, 358}),
        DelayTime::create(3),  //
        MoveTo::create(0.5f, {131, 358}),
        DelayTime::create(3),  //
        MoveTo::create(0.5f, {134, 358}),
        DelayTime::create(3),  //
        MoveTo::create(0.5f, {131, 358}),
        DelayTime::create(3),
    })));
    eyeBall = place(character, "main page/character/eye-ball.png", {130, 359}, -2);
    lips = place(character, "main page/character/lips.png", {130, 286}, 2);
    lips->setVisible(true);
    arm2 = place(character, "main page/character/arm 2.png", {217, 53}, 2);
    // Puts the arm's lower left corner at its position, making that corner the pivot; arm1 uses
    // its lower right.
    arm2->setAnchorPoint({0, 0});
    arm1 = place(character, "main page/character/arm 1.png", {44, 69}, 2);
    arm1->setAnchorPoint({1, 0});
    smile = place(character, "main page/character/smile.png", {130, 286}, 2);
    // Shares its place with the lips, so just one of the two starts visible.
    smile->setVisible(false);

    const std::pair<Node*, const char*> names[] = {{background, "background"},
                                                   {title, "title"},
                                                   {playButton, "playButton"},
                                                   {rateButton, "rateButton"},
                                                   {moreGamesButton, "moreGamesButton"},
                                                   {playLabel, "playLabel"},
                                                   {eyeLens, "eyeLens"},
                                                   {eyeBall, "eyeBall"},
                                                   {lips, "lips"},
                                                   {smile, "smile"},
                                                   {arm1, "arm1"},
                                                   {arm2, "arm2"}};
    for (const auto& [node, name] : names) node->setName(name);

    startMouthTimer(this);
    return true;
}

void MainScene::btnCallBack(Object* sender) {
    auto& audio = Director::current()->audio();
    if (sender == playButton) {
        // Once asked, the room selection is on its way: a second press in
        // the meantime does nothing.
        if (hasAskedForNextScene()) return;
        audio.playEffect("sounds/btnclick.wav");
        leaveForNextScene();
    } else if (sender == moreGamesButton) {
        audio.playEffect("sounds/btnclick.wav");
        openURL(glintwick::StoreAddresses::moreGames().c_str());
    } else if (sender == rateButton) {
        audio.playEffect("sounds/btnclick.wav");
        openURL(glintwick::StoreAddresses::rate().c_str());
    }
}

void MainScene::openURL(const char* url) {
    glintwick::hostcalls::openURL(url);
}

// Accepts the touch but does nothing with it; the buttons act through the menu's callback.
bool MainScene::onTouchBegan(Touch*, Event*) {
    return true;
}
