/*
 * Runs the title screen headlessly and compares what it shows, plays and asks of the host with
 * fixed numbers. Most tests start from the same set-up: the scene is run, its layer is looked up,
 * and then time, taps or key releases drive it. Results are read from the nodes or from the
 * runner's records of audio, host and log calls, which already hold entries from set-up. The last
 * test needs no scene and works on the process-wide store host alone.
 */
#include "GameFixture.h"
#include "host/HostActivity.h"
#include "scenes/menus/MainScene.h"

namespace {

// The base set-up comes first because the scene is run on its runner. The layer pointer is
// borrowed from the running scene, so tests that leave the title screen don't use it afterwards.
struct Title : GameFixture {
    MainScene* title = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        runner.run(MainScene::createScene());
        title = layer<MainScene>();
        ASSERT_NE(title, nullptr);
    }
};

TEST_F(Title, SetUpStartsTheMusicAndShowsTheBanner) {
    const auto& calls = runner.audio().calls();
    // Fatal, because the next lines index the first two calls.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, headless::AudioCall::Kind::StopMusic);
    EXPECT_EQ(calls[1].kind, headless::AudioCall::Kind::PlayMusic);
    EXPECT_EQ(calls[1].path, "sounds/mainmusic.mp3");
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(runner.host().count("showAddBanner"), 1u);
}

TEST_F(Title, TheLayoutStandsWhereItShould) {
    EXPECT_EQ(title->background->getPosition(), (engine::Vec2{480, 320}));
    EXPECT_EQ(title->title->getLocalZOrder(), 11);
    EXPECT_EQ(title->playLabel->getPosition(), title->playButton->getPosition());
    EXPECT_TRUE(title->lips->isVisible());
    EXPECT_FALSE(title->smile->isVisible());
    EXPECT_EQ(title->arm1->getAnchorPoint(), (engine::Vec2{1, 0}));
    // The eye's parent is the character, placed on the canvas; the eye's own positions, such as
    // 131 across, are relative to that parent.
    EXPECT_EQ(title->eyeLens->getParent()->getPosition(), (engine::Vec2{664, 289}));
    // The eye parts sit behind the character, which must fit the canvas.
    EXPECT_LT(title->eyeLens->getLocalZOrder(), 0);
    const engine::Rect body = title->eyeLens->getParent()->getBoundingBox();
    EXPECT_GE(body.minX(), 0);
    EXPECT_LE(body.maxX(), 960);
    EXPECT_GE(body.minY(), 0);
    EXPECT_LE(body.maxY(), 640);
    // The label lies inside the play button, so a touch on it lands on the button.
    const engine::Rect label = title->playLabel->getBoundingBox();
    // The content size leaves out the node's scale, so these limits don't depend on how far the
    // button's pulse has got.
    const engine::Size button = title->playButton->getContentSize();
    EXPECT_LE(label.size.width, button.width * 0.9f);
    EXPECT_LE(label.size.height, button.height * 0.9f);
}

TEST_F(Title, TheTitleRocksTheButtonsPulseAndTheEyeGlances) {
    at(0.25);
    EXPECT_NEAR(title->title->getRotation(), 1, 1e-3);
    // The eye leaves 131 at 6 units a second: 1.5 gone after 0.25 s gives 129.5, and 3 gone after
    // 0.5 s gives 128.
    EXPECT_NEAR(title->eyeLens->getPositionX(), 129.5, 1e-3);
    at(0.5);
    EXPECT_NEAR(title->title->getRotation(), 2, 1e-3);
    EXPECT_NEAR(title->playButton->getScale(), 1.0f, 1e-3);
    EXPECT_NEAR(title->eyeLens->getPositionX(), 128, 1e-3);
    at(1.0);
    EXPECT_NEAR(title->title->getRotation(), -2, 1e-3);
    EXPECT_NEAR(title->rateButton->getScale(), 0.9f, 1e-3);
    at(4.0);  // back at the middle
    EXPECT_NEAR(title->eyeLens->getPositionX(), 131, 1e-3);
    at(7.5);  // glancing the other way
    EXPECT_NEAR(title->eyeLens->getPositionX(), 134, 1e-3);
    // The glance repeats every 15 s, so 15.5 s must match the reading at 0.5 s.
    at(15.5);  // one whole glance later
    EXPECT_NEAR(title->eyeLens->getPositionX(), 128, 1e-3);
    EXPECT_EQ(title->eyeLens->getPositionY(), 358);
}

TEST_F(Title, TheMouthChangesEveryFiveSecondsFromTheTenth) {
    struct Step {
        double at;
        bool smile;
    };
    // Times count from the start of the scene and must rise. Readings just before and at a change
    // pin the moment of the switch; the tick at 5 s leaves the lips showing.
    for (const Step s : {Step{4.95, false}, Step{5.0, false}, Step{9.95, false}, Step{10.0, true},
                         Step{14.95, true}, Step{15.0, false}, Step{20.0, true}}) {
        at(s.at);
        EXPECT_EQ(title->smile->isVisible(), s.smile) << "at " << s.at;
        EXPECT_EQ(title->lips->isVisible(), !s.smile) << "at " << s.at;
    }
    // Ticks fall at 5, 10, 15 and 20 s, and the even ones show the smile.
    EXPECT_EQ(title->mouthTicks, 4);
}

TEST_F(Title, PlayOpensTheRoomSelection) {
    tapNode(title->playButton);
    EXPECT_EQ(runner.audio().countEffect("sounds/btnclick.wav"), 1u);
    // The click is recorded during the tap, but the new scene is checked only after a frame has
    // run.
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "SelectionScene");
    EXPECT_FALSE(director().isTransitioning());
}

TEST_F(Title, ATouchOnThePlayLabelPressesThePlayButton) {
    const engine::Vec2 c = worldCentre(title->playLabel);
    // Off centre but still on the label: at a width of 100 the touch lands 40 from the middle, 10
    // short of the edge.
    runner.tap(c.x + title->playLabel->getContentSize().width * 0.4f, c.y);
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "SelectionScene");
}

TEST_F(Title, RateAndMoreGamesOpenTheirAddressesEachTime) {
    for (int i = 0; i < 2; ++i) {
        tapNode(title->rateButton);
        tapNode(title->moreGamesButton);
    }
    std::vector<std::string> urls;
    // The banner call from set-up is in this list too, so the argument is read only for the method
    // wanted.
    for (const auto& c : runner.host().calls())
        if (c.method == "openURL") urls.push_back(*c.arg);
    const std::string rate =
        "https://play.google.com/store/apps/details?id=com.quillmoor.glintwick";
    const std::string more = "https://play.google.com/store/apps/developer?id=Quillmoor";
    EXPECT_EQ(urls, (std::vector<std::string>{rate, more, rate, more}));
    EXPECT_EQ(runner.audio().countEffect("sounds/btnclick.wav"), 4u);
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "MainScene");
}

TEST_F(Title, ATouchAwayFromTheButtonsDoesNothing) {
    // Counted after set-up, which makes audio and host calls of its own; only growth beyond these
    // counts would show a reaction.
    const auto sounds = runner.audio().calls().size();
    const auto hosts = runner.host().calls().size();
    for (const engine::Vec2 p :
         {engine::Vec2{900, 600}, engine::Vec2{664, 289}, engine::Vec2{480, 620}})
        runner.tap(p.x, p.y);
    runner.frames(1);
    EXPECT_EQ(runner.audio().calls().size(), sounds);
    EXPECT_EQ(runner.host().calls().size(), hosts);
    EXPECT_EQ(sceneClass(), "MainScene");
}

TEST_F(Title, BackKeyAsksTheHostAndAnyKeyLogs) {
    runner.keyReleased(engine::KeyCode::Back);
    runner.keyReleased(engine::KeyCode::Back);
    runner.keyReleased(engine::KeyCode::Enter);
    EXPECT_EQ(runner.host().count("showExitDialogue"), 2u);
    // Enter logs the same text as Back, hence three lines but only two exit dialogues.
    EXPECT_EQ(runner.log().count("You pressed back button"), 3u);
    runner.frames(1);
    EXPECT_EQ(sceneClass(), "MainScene");
}

// The store host is process-wide: each test gets the one it found back,
// whether its checks pass or not.
struct StoreAddresses : ::testing::Test {
    // Read while the fixture is constructed, before the test body can change the host. The
    // namespace is spelled out because the fixture has the same name as the class under test.
    const std::string saved = glintwick::StoreAddresses::host();
    void TearDown() override { glintwick::StoreAddresses::setHost(saved); }
};

TEST_F(StoreAddresses, HostIsASettingThatTakesOnlyHostNames) {
    for (const char* bad : {"evil.com/path?", "a@b", "", "x y", "..", "host:80"})
        EXPECT_FALSE(glintwick::StoreAddresses::setHost(bad)) << bad;
    // A refused name must leave the earlier setting untouched, so this is checked before a valid
    // name replaces it.
    EXPECT_EQ(glintwick::StoreAddresses::host(), saved);
    ASSERT_TRUE(glintwick::StoreAddresses::setHost("store.example.org"));
    EXPECT_EQ(glintwick::StoreAddresses::rate(),
              "https://store.example.org/store/apps/details?id=com.quillmoor.glintwick");
    // The value is percent-encoded; a bare ampersand would end it and begin another parameter.
    EXPECT_EQ(glintwick::StoreAddresses::build("/p", "id", "a b&c"),
              "https://store.example.org/p?id=a%20b%26c");
}

}  // namespace
