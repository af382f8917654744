/*
 * Plays the game from the title screen to the reception by touches alone, once with an ad that
 * closes at once and once with a countdown that runs out. The fixture's observer notes each scene
 * asked for and its game time. The test taps its way forward, each tap relying on the scene the
 * one before it opened, then compares the recorded route with the expected one, takes the loading
 * time from it and counts the live nodes.
 */
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/runner/Transition.h"
#include "scenes/dressup/DressupScene.h"
#include "scenes/menus/MainScene.h"
#include "scenes/menus/SelectionScene.h"

namespace {

struct Ending {
    // Becomes the end of the test's name, so it must be unique and hold letters, digits and
    // underscores only.
    const char* name;
    bool adClosesAtOnce;
    double longestWait;  // seconds on the loading screen
};
class DressupPlaythrough : public GameFixture, public ::testing::WithParamInterface<Ending> {
  protected:
    struct Stop {
        std::string scene;
        double at;
    };
    // Every scene asked for, with the game time of the request.
    std::vector<Stop> route;
    void SetUp() override {
        GameFixture::SetUp();
        director().setSceneObserver([this](engine::Scene* s) {
            // A transition wraps the scene it leads to; unwrapping it makes the route name the
            // destination rather than the wipe or fade.
            if (auto* t = dynamic_cast<engine::TransitionScene*>(s)) s = t->incoming();
            route.push_back({s->layerClassName(), director().totalTime()});
        });
    }
};

// From the title screen to the reception through the dress-up and the
// loading screen, by touches alone.
TEST_P(DressupPlaythrough, FromTheSelectionCardToTheReception) {
    if (GetParam().adClosesAtOnce) runner.host().setAnswer("isInterstialClosed", true);
    // Starts at a value other than 1, so that the check for 1 further down proves the next button
    // set it.
    LoadingScene::sceneNum = 3;
    runner.run(MainScene::createScene());
    auto* title = layer<MainScene>();
    ASSERT_NE(title, nullptr);
    tapNode(title->playButton);
    runner.frames(1);
    ASSERT_EQ(sceneClass(), "SelectionScene");

    auto* selection = layer<SelectionScene>();
    ASSERT_NE(selection, nullptr);
    tapNode(selection->cards[0]);
    runner.advance(1.2);  // the card's squash, then the wipe
    ASSERT_EQ(sceneClass(), "DressupScene");
    ASSERT_FALSE(director().isTransitioning());
    auto* dressup = layer<DressupScene>();
    ASSERT_NE(dressup, nullptr);

    tapNode(dressup->dressButton);
    tapNode(dressup->capButton);
    EXPECT_FALSE(dressup->nextButton->isVisible());
    tapNode(dressup->shoesButton);
    ASSERT_TRUE(dressup->nextButton->isVisible());
    EXPECT_EQ(dressup->dress->pictureName(), "dressup scene/dresses/2.png");
    EXPECT_EQ(runner.audio().countEffect("sounds/sparkle.wav"), 3u);

    tapNode(dressup->nextButton);
    EXPECT_EQ(LoadingScene::sceneNum, 1);
    // At most 1200 frames, 20 seconds at 60 a second, so a loading screen that never ends fails
    // the checks below instead of hanging the test.
    for (int i = 0; i < 20 * 60 && sceneClass() != "ReceptionScene"; ++i) runner.frames(1);

    const std::vector<std::string> expected = {"MainScene", "SelectionScene", "DressupScene",
                                               "LoadingScene", "ReceptionScene"};
    ASSERT_EQ(route.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(route[i].scene, expected[i]) << i;
    // Measured from request to request, so the cross-fade that follows is not counted. The size
    // check above makes both indexes valid.
    EXPECT_LE(route[4].at - route[3].at, GetParam().longestWait) << "time on the loading screen";
    runner.advance(0.6);  // the cross-fade
    EXPECT_FALSE(director().isTransitioning());
    EXPECT_EQ(sceneClass(), "ReceptionScene");
    EXPECT_EQ(runner.audio().countEffect("sounds/btnclick.wav"), 2u);  // play and next
    // Nothing of the earlier scenes is left: every live node is in the reception.
    runner.frames(1);
    std::size_t inScene = 0;
    runner.scene()->forEachInDrawOrder([&](engine::Node&) { ++inScene; });
    EXPECT_EQ(engine::Node::liveCount(), inScene) << "the dress-up and loading scenes were freed";
}
INSTANTIATE_TEST_SUITE_P(Endings, DressupPlaythrough,
                         ::testing::Values(Ending{"AdClosed", true, 0.1},
                                           Ending{"CountdownRunsOut", false, 12.1}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
