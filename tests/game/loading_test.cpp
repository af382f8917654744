#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "scenes/common/Routes.h"
#include "scenes/menus/LoadingScene.h"

namespace {

struct Loading : GameFixture {
    LoadingScene* scene = nullptr;
    void open(int sceneNum) {
        LoadingScene::sceneNum = sceneNum;
        engine::Scene* s = LoadingScene::createScene();
        scene = dynamic_cast<LoadingScene*>(s->getChildren().front().get());
        ASSERT_NE(scene, nullptr);
        // Handed over without drawing a frame, so no tick has run yet.
        if (director().getRunningScene())
            director().replaceScene(s);
        else
            director().runWithScene(s);
    }
    // Advances frame by frame until the scene changes; returns the frames taken.
    int framesUntilItLeaves(int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            runner.frames(1);
            if (sceneClass() != "LoadingScene") return i;
        }
        return -1;
    }
};

TEST_F(Loading, LeavesOnTick1201WhenTheAdNeverCloses) {
    open(3);
    EXPECT_EQ(runner.host().count("requestNewInterstitial"), 1u);
    // Count the ticks by the ad requests they make.
    float lastBar = -1;
    int ticks = 0;
    while (sceneClass() == "LoadingScene" && ticks < 2000) {
        runner.frames(1);
        ticks = static_cast<int>(runner.host().count("showAdmobInterstitial"));
        if (sceneClass() == "LoadingScene") lastBar = scene->bar->getScaleX();
    }
    EXPECT_EQ(runner.host().count("showAdmobInterstitial"), 1200u);
    EXPECT_EQ(runner.host().count("isInterstialClosed"), 1200u);
    EXPECT_NEAR(lastBar, 1199.0f / 1200.0f, 1e-4f);
    EXPECT_LT(LoadingScene::currentTime, 0.0f);
    EXPECT_GT(LoadingScene::currentTime, -0.001f);
    EXPECT_EQ(sceneClass(), "MainScene");
    // 1,201 ticks of 0.01 s: about 12 s of frames.
    EXPECT_NEAR(director().totalTime(), 12.0, 0.05);
}

TEST_F(Loading, LeavesAfterOneTickWhenTheHostAnswersTrue) {
    runner.host().setAnswer("isInterstialClosed", true);
    open(1);
    EXPECT_EQ(framesUntilItLeaves(), 1);
    EXPECT_EQ(runner.host().count("showAdmobInterstitial"), 1u);
    EXPECT_EQ(sceneClass(), "ReceptionScene");
}

struct Route {
    int sceneNum;
    const char* target;
};
class LoadingRoutes : public Loading, public ::testing::WithParamInterface<Route> {};

TEST_P(LoadingRoutes, CrossFadesToTheSceneItNames) {
    runner.host().setAnswer("isInterstialClosed", true);
    open(GetParam().sceneNum);
    runner.frames(2);
    EXPECT_TRUE(director().isTransitioning());
    EXPECT_EQ(sceneClass(), GetParam().target);
    runner.advance(0.6);
    EXPECT_FALSE(director().isTransitioning());
    EXPECT_EQ(sceneClass(), GetParam().target);
}
INSTANTIATE_TEST_SUITE_P(All, LoadingRoutes,
                         ::testing::Values(Route{1, "ReceptionScene"}, Route{2, "BathroomScene"},
                                           Route{3, "MainScene"}),
                         [](const ::testing::TestParamInfo<Route>& p) {
                             return std::string(p.param.target);
                         });

TEST_F(Loading, MissingHostMethodsStillCountDown) {
    for (const char* m : {"isInterstialClosed", "requestNewInterstitial", "showAdmobInterstitial"})
        runner.host().setMissing(m);
    open(3);
    EXPECT_EQ(runner.host().calls().size(), 0u);
    const int frames = framesUntilItLeaves();
    EXPECT_GE(frames, 715);
    EXPECT_LE(frames, 725);
    EXPECT_EQ(sceneClass(), "MainScene") << "the countdown's own route";
}

TEST_F(Loading, AHeldFingerFreezesTheCountdownAndACancelledOneLetsItGoOn) {
    open(3);
    runner.advance(2);
    const float before = LoadingScene::currentTime;
    const float titleScale = scene->title->getScale();
    runner.down(480, 320);
    runner.advance(5);
    EXPECT_EQ(LoadingScene::currentTime, before);
    EXPECT_EQ(scene->title->getScale(), titleScale);
    runner.up(480, 320);
    runner.advance(1);
    EXPECT_LT(LoadingScene::currentTime, before);

    // The system cancels a touch when the full-screen ad covers the view:
    // the countdown goes on as after a lifted finger.
    const float held = LoadingScene::currentTime;
    runner.down(100, 100);
    runner.advance(1);
    EXPECT_EQ(LoadingScene::currentTime, held);
    runner.cancel(100, 100);
    runner.advance(1);
    EXPECT_LT(LoadingScene::currentTime, held);
    EXPECT_FALSE(director().isPaused());
}

TEST_F(Loading, WithSeveralFingersDownTheCountdownWaitsForTheLastToLift) {
    open(3);
    runner.advance(1);
    struct Lift {
        bool cancelled;  // the last finger's touch is cancelled, not ended
    };
    for (const Lift last : {Lift{false}, Lift{true}}) {
        SCOPED_TRACE(last.cancelled ? "cancelled" : "ended");
        const float before = LoadingScene::currentTime;
        runner.down(300, 300, 0);
        runner.down(600, 300, 1);
        runner.up(300, 300, 0);
        runner.advance(1);
        EXPECT_EQ(LoadingScene::currentTime, before) << "one finger is still down";
        runner.down(200, 200, 2);
        runner.cancel(200, 200, 2);
        runner.advance(1);
        EXPECT_EQ(LoadingScene::currentTime, before);
        if (last.cancelled)
            runner.cancel(600, 300, 1);
        else
            runner.up(600, 300, 1);
        runner.advance(1);
        EXPECT_LT(LoadingScene::currentTime, before);
    }
}

// A finger reported down again on the same pointer (its end was lost) counts once.
TEST_F(Loading, APointerReportedDownTwiceIsOneFinger) {
    open(3);
    runner.advance(1);
    const float before = LoadingScene::currentTime;
    runner.down(300, 300);
    runner.down(310, 300);
    runner.up(310, 300);
    runner.advance(1);
    EXPECT_LT(LoadingScene::currentTime, before);
}

TEST_F(Loading, ASecondLoadingScreenCountsFrom12Again) {
    open(3);
    runner.advance(5);
    EXPECT_LT(LoadingScene::currentTime, 7.5f);
    open(3);
    EXPECT_EQ(LoadingScene::currentTime, 12.0f);
    EXPECT_EQ(scene->progress, 0.0f);
}

TEST_F(Loading, BackgroundAndForegroundContinueWhereItWas) {
    open(3);
    runner.advance(4);
    const float at = LoadingScene::currentTime;
    runner.background();
    runner.advance(10);
    EXPECT_EQ(LoadingScene::currentTime, at);
    runner.foreground();
    runner.frames(1);
    EXPECT_NEAR(LoadingScene::currentTime, at - 0.02f, 0.011f);  // one frame's ticks, no jump
}

TEST_F(Loading, BackKeyAsksForTheDialogueAndTheCountdownGoesOn) {
    open(3);
    runner.advance(1);
    runner.keyReleased(engine::KeyCode::Back);
    EXPECT_EQ(runner.host().count("showExitDialogue"), 1u);
    const float at = LoadingScene::currentTime;
    runner.advance(1);
    EXPECT_LT(LoadingScene::currentTime, at);
}

TEST_F(Loading, PicturesAreChosenAtRandomFromSix) {
    std::set<std::string> backgrounds;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        headless::Runner r(options(seed));
        r.run(LoadingScene::createScene());
        auto* l = r.layer<LoadingScene>();
        backgrounds.insert(l->background->pictureName());
        const std::string bar = l->bar->pictureName();
        EXPECT_EQ(bar.rfind("loading scene/bar/", 0), 0u);
    }
    EXPECT_EQ(backgrounds.size(), 6u);
}

}  // namespace

namespace {

// While it is shown the loading screen holds the pictures of the screen it
// opens (made at its set-up, so the renderer gets them ready meanwhile); that
// screen then finds them in the cache, and what it does not use goes at the
// change, as everything does when the loading screen goes another way.
struct NextPictures : Loading {
    bool cached(const std::string& name) { return director().textureCache().contains(name); }
    // The names of `list` that are in the cache now.
    std::vector<std::string> cachedOf(const std::vector<std::string>& list) {
        std::vector<std::string> in;
        for (const std::string& name : list)
            if (cached(name)) in.push_back(name);
        return in;
    }
};

struct Opened {
    int sceneNum;
    routes::SceneId target;
    const char* name;
};
class NextPicturesFor : public NextPictures, public ::testing::WithParamInterface<Opened> {};

TEST_P(NextPicturesFor, AreHeldWhileShownAndFoundByTheScreenItOpens) {
    const PictureList list = routes::picturesOf(GetParam().target);
    ASSERT_GT(list.always().size(), 10u);
    runner.run(routes::createScene(routes::SceneId::Selection));
    EXPECT_TRUE(cachedOf(list.all()).empty());

    open(GetParam().sceneNum);
    runner.frames(3);  // through the change, whose release drops what nothing holds
    EXPECT_EQ(cachedOf(list.always()), list.always());
    // Its random picks are the screen's own, made when it is.
    for (const auto& group : list.groups()) EXPECT_TRUE(cachedOf(group).empty());

    const std::size_t reads = director().textureCache().fileReads();
    runner.host().setAnswer("isInterstialClosed", true);
    ASSERT_EQ(framesUntilItLeaves(), 1);
    // The screen read only its random picks' pictures.
    EXPECT_EQ(director().textureCache().fileReads(), reads + list.groups().size());

    runner.advance(0.6);  // the cross-fade is over and the loading screen gone
    ASSERT_FALSE(director().isTransitioning());
    EXPECT_EQ(sceneClass(), GetParam().name);
    for (const std::string& name : list.always()) EXPECT_TRUE(cached(name)) << name;
    for (const auto& group : list.groups()) EXPECT_EQ(cachedOf(group).size(), 1u);
}
INSTANTIATE_TEST_SUITE_P(All, NextPicturesFor,
                         ::testing::Values(Opened{1, routes::SceneId::Reception, "ReceptionScene"},
                                           Opened{2, routes::SceneId::Bathroom, "BathroomScene"},
                                           Opened{3, routes::SceneId::Title, "MainScene"}),
                         [](const ::testing::TestParamInfo<Opened>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(NextPictures, TheBackKeyKeepsThemAndLeavingAnotherWayLetsThemGo) {
    const PictureList bathroom = routes::picturesOf(routes::SceneId::Bathroom);
    const PictureList selection = routes::picturesOf(routes::SceneId::Selection);
    open(2);
    runner.frames(2);
    runner.keyReleased(engine::KeyCode::Back);
    runner.advance(1);
    EXPECT_EQ(runner.host().count("showExitDialogue"), 1u);
    EXPECT_EQ(sceneClass(), "LoadingScene");
    EXPECT_EQ(cachedOf(bathroom.always()), bathroom.always()) << "still held after the back key";

    director().replaceScene(routes::createScene(routes::SceneId::Selection));
    runner.frames(2);
    EXPECT_EQ(sceneClass(), "SelectionScene");
    EXPECT_TRUE(cachedOf(bathroom.all()).empty());
    EXPECT_EQ(director().textureCache().size(), selection.all().size());
}

// Quitting from the loading screen (the exit dialogue's yes ends the app, and
// the engine with it) leaves no picture alive.
TEST(NextPicturesOnQuit, NoPictureOutlivesTheEngine) {
    const std::size_t before = engine::Texture::liveCount();
    {
        headless::Runner runner{GameFixture::options()};
        LoadingScene::sceneNum = 1;
        runner.run(LoadingScene::createScene());
        runner.frames(5);
        EXPECT_GT(engine::Texture::liveCount(),
                  before + routes::picturesOf(routes::SceneId::Reception).always().size());
    }
    EXPECT_EQ(engine::Texture::liveCount(), before);
}

}  // namespace
