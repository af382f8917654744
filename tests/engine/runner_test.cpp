/*
 * Drives the engine without a window and checks how timers, actions, scene changes and screen
 * coordinates behave over time. The tests move the clock themselves, through frames() and
 * advance() at 60 frames a second or by passing a time gap straight to mainLoop(). A scene given
 * to replaceScene() takes over in a later frame, so the tests run frames before looking at the
 * result. Node::liveCount() is compared before and after to show that replaced scenes are freed.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/actions/Action.h"
#include "engine/runner/Transition.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Gives each test a fresh runner with a running scene and one child node. Both are plain pointers
// that the fixture never deletes.
struct RunnerFixture : ::testing::Test {
    headless::Runner runner;
    Scene* scene = nullptr;
    Node* node = nullptr;
    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        runner.run(scene);
    }
};

TEST_F(RunnerFixture, ShortTimerCatchesUpOncePerWholeInterval) {
    int fired = 0;
    node->schedule(
        [&](float dt) {
            ++fired;
            EXPECT_EQ(dt, 0.01f);
        },
        0.01f, "countdown");
    runner.frames(720);  // 12 s of 60 fps frames
    // A frame of 1/60 s holds one or two intervals of 0.01 s, and the leftover must carry into the
    // next frame: 12 s / 0.01 s = 1200. Dropping it would give one firing a frame, 720 in all.
    EXPECT_EQ(fired, 1200);
    runner.frames(1);
    EXPECT_EQ(fired, 1201);
}

TEST_F(RunnerFixture, TimerStoppedFromItsOwnCallbackFiresNoMoreInThatFrame) {
    int fired = 0;
    node->schedule(
        [&](float) {
            // The callback removes the very timer that is calling it, so the catch-up has to
            // notice this before it fires again.
            if (++fired == 3) node->unscheduleAllCallbacks();
        },
        0.001f, "burst");
    runner.frames(1);  // 16 intervals have passed, but the third firing stops it
    EXPECT_EQ(fired, 3);
    runner.frames(10);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(node->getNumberOfTimers(), 0u);
}

TEST_F(RunnerFixture, TimerEveryFiveSeconds) {
    std::vector<double> at;
    // Firing times are measured from here, so time already on the director's clock does not count.
    const double start = runner.director().totalTime();
    node->schedule([&](float) { at.push_back(runner.director().totalTime() - start); }, 5, "mouth");
    runner.advance(15);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 5, 1e-6);
    EXPECT_NEAR(at[2], 15, 1e-6);
}

TEST_F(RunnerFixture, PauseStopsTimersAndActionsButNotDrawing) {
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.1f, "t");
    node->runAction(MoveTo::create(1, {100, 0}));
    runner.advance(0.5);
    runner.director().pause();
    const auto drawn = runner.renderer().framesRendered();
    const float x = node->getPositionX();
    runner.advance(2);
    EXPECT_EQ(fired, 5);
    EXPECT_EQ(node->getPositionX(), x);
    // Two paused seconds are still 120 drawn frames. Afterwards half a second more brings the
    // timer to 10 and the one-second move exactly to its end, so the pause counted for neither.
    EXPECT_EQ(runner.renderer().framesRendered(), drawn + 120);
    runner.director().resume();
    runner.advance(0.5);
    EXPECT_EQ(fired, 10);
    EXPECT_EQ(node->getPositionX(), 100);
}

TEST_F(RunnerFixture, BackgroundFreezesEverythingAndResumeDoesNotJump) {
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.01f, "t");
    runner.advance(1);
    ASSERT_EQ(fired, 100);
    runner.background();
    const auto frames = runner.director().frameCount();
    runner.director().mainLoop(30.0);  // the platform may still call in
    EXPECT_EQ(runner.director().frameCount(), frames);
    EXPECT_EQ(fired, 100);
    runner.foreground();
    // The first frame after coming back reports a long gap; one frame passes.
    runner.director().mainLoop(30.0);
    EXPECT_FLOAT_EQ(runner.director().lastDelta(), 1.0f / 60.0f);
    // The 100 firings used up the first second; one frame of 1/60 s more holds one whole interval
    // of 0.01 s, hence 101.
    EXPECT_EQ(fired, 101);
    // A long stall while running counts as at most the clamp.
    runner.director().mainLoop(5.0);
    EXPECT_FLOAT_EQ(runner.director().lastDelta(), static_cast<float>(Director::kMaxFrameDelta));
}

TEST(Scenes, ReplacementHappensBeforeTheNextDrawAndTheLastRequestWins) {
    headless::Runner runner;
    runner.run(Scene::create());
    auto* a = Scene::create();
    auto* b = Scene::create();
    // Counted while the running scene, `a` and `b` all exist. `a` never gets to run, yet it must
    // be freed as well.
    const std::size_t live = Node::liveCount();
    runner.director().replaceScene(a);
    runner.director().replaceScene(b);
    runner.frames(1);
    EXPECT_EQ(runner.scene(), b);
    EXPECT_EQ(Node::liveCount(), live - 2);  // the first scene and `a` are freed
}

// One kind of transition: `make` wraps the incoming scene, and `clipped` says whether progress
// shows in the group's clip rectangle or in its opacity.
struct TransitionCase {
    const char* name;
    std::function<Scene*(Scene*)> make;
    bool clipped;
};

class Transitions : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(Transitions, RunHalfWayThenHandOverWithoutInput) {
    testing_support::Harness h({{"old.png", {960, 640}}, {"new.png", {960, 640}}});
    auto* oldScene = Scene::create();
    int oldTouches = 0;
    auto* listener = TouchListener::create();
    // Counts the touch and returns true.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++oldTouches, true; };
    oldScene->addEventListener(listener);
    oldScene->addChild(Sprite::create("old.png"));
    h.runner.run(oldScene);

    auto* newScene = Scene::create();
    auto* s = Sprite::create("new.png");
    newScene->addChild(s);
    s->runAction(MoveTo::create(0.5f, {100, 0}));
    h.director().replaceScene(GetParam().make(newScene));
    // Half of the 0.5 s change: the wipe should have reached 480 of 960 and the fade an opacity of
    // 0.5. One frame is 1/30 of the change, or 32 units of width.
    h.runner.advance(0.25);
    ASSERT_TRUE(h.director().isTransitioning());
    const auto& ops = h.director().lastDrawList().ops();
    auto group = std::find_if(ops.begin(), ops.end(),
                              [](const DrawOp& op) { return op.type == DrawOp::Type::BeginGroup; });
    ASSERT_NE(group, ops.end());
    if (GetParam().clipped) {
        EXPECT_TRUE(group->clipped);
        EXPECT_NEAR(group->clip.size.width, 480, 20);
    } else {
        EXPECT_NEAR(group->opacity, 0.5f, 0.04f);
    }
    EXPECT_EQ(h.runner.renderer().lastFrameStats().quads, 2u);  // both scenes drawn
    EXPECT_GT(s->getPositionX(), 0);  // the incoming scene runs during the change

    // The old scene is still being drawn here, but its listener must not hear the tap.
    h.runner.tap(10, 10);
    EXPECT_EQ(oldTouches, 0);

    // 0.55 s in all, past the end of both the change and the move. A move started afresh at the
    // handover would be far from 100 by now.
    h.runner.advance(0.3);
    EXPECT_EQ(h.runner.scene(), newScene);
    EXPECT_FALSE(h.director().isTransitioning());
    EXPECT_EQ(s->getPositionX(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Transitions,
    ::testing::Values(
        TransitionCase{"cross_fade", [](Scene* s) { return TransitionCrossFade::create(0.5f, s); },
                       false},
        TransitionCase{"horizontal_wipe",
                       [](Scene* s) { return TransitionHorizontalWipe::create(0.5f, s); }, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Scenes, AReplacementDuringATransitionEndsItCleanly) {
    headless::Runner runner;
    runner.run(Scene::create());
    // Taken before the others are created, so an equal count at the end means the first scene, the
    // transition, `target` and its child are all gone.
    const std::size_t live = Node::liveCount();  // the first scene
    auto* target = Scene::create();
    target->addChild(Node::create());
    runner.director().replaceScene(TransitionHorizontalWipe::create(0.5f, target));
    runner.advance(0.2);
    auto* other = Scene::create();
    runner.director().replaceScene(other);
    runner.frames(2);
    EXPECT_EQ(runner.scene(), other);
    EXPECT_FALSE(runner.director().isTransitioning());
    EXPECT_EQ(Node::liveCount(), live);  // only `other` is alive
    // Runs well past the point where the transition would have ended, to catch a late handover to
    // `target`.
    runner.advance(1);
    EXPECT_EQ(runner.scene(), other);
}

// Screen points count down from the top left, design points up from the bottom left. The axes
// scale separately, by 960/1280 and 640/720, so (640, 360) becomes (480, 320).
TEST(View, ExactFitStretchesEachAxis) {
    headless::Runner::Options o;
    o.screen = {1280, 720};
    headless::Runner runner(o);
    GLView* view = runner.director().getOpenGLView();
    const Vec2 topRight = view->screenToDesign({1280, 0});
    EXPECT_FLOAT_EQ(topRight.x, 960);
    EXPECT_FLOAT_EQ(topRight.y, 640);
    const Vec2 bottomLeft = view->screenToDesign({0, 720});
    EXPECT_FLOAT_EQ(bottomLeft.x, 0);
    EXPECT_FLOAT_EQ(bottomLeft.y, 0);
    const Vec2 mid = view->screenToDesign({640, 360});
    EXPECT_FLOAT_EQ(mid.x, 480);
    EXPECT_FLOAT_EQ(mid.y, 320);
    EXPECT_EQ(runner.director().getVisibleSize(), (Size{960, 640}));
}

}  // namespace
