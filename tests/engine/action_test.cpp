/*
 * Runs actions on nodes in a headless runner and checks what they leave on the node at chosen
 * moments. A table of cases drives one parameterised test for plain value changes; the other tests
 * cover easing, sequences, repeats, stopping, scene changes and frame animation. Tests move time
 * on themselves by advancing the runner, so the expected values can be worked out by hand from
 * durations and start values.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "engine/actions/Action.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A node in a running scene, stepped in whole frames of 1/60 s.
struct ActionFixture : ::testing::Test {
    headless::Runner runner;
    // Holds no reference: the node stays valid through the scene it was added to.
    Node* node = nullptr;
    void SetUp() override {
        auto* scene = Scene::create();
        node = Node::create();
        node->setContentSize({10, 10});
        scene->addChild(node);
        runner.run(scene);
    }
    void seconds(double s) { runner.advance(s); }
};

struct ValueCase {
    const char* name;
    // A factory, not a ready action: the table is built before any fixture exists, while the
    // action must be made with the runner alive.
    std::function<FiniteAction*()> make;
    // May be null; the node then starts as created, at position 0, rotation 0, scale 1 and opacity
    // 255.
    std::function<void(Node*)> prepare;
    std::function<float(Node*)> read;
    float middle;  // after half the duration
    float end;
    float duration;
};

class ActionValues : public ActionFixture, public ::testing::WithParamInterface<ValueCase> {};

// Half of each duration in the table is a whole number of frames (1 s gives 30, 0.5 s 15, 0.2 s
// 6), so the middle is hit without a partial step. The end is compared exactly, because a finished
// action has to land on its target and not on a rounded neighbour. The last half second shows that
// it then lets go of the node.
TEST_P(ActionValues, MiddleAndExactEnd) {
    const ValueCase& c = GetParam();
    if (c.prepare) c.prepare(node);
    node->runAction(c.make());
    seconds(static_cast<double>(c.duration) / 2);
    EXPECT_NEAR(c.read(node), c.middle, 1e-3f) << "middle";
    seconds(static_cast<double>(c.duration) / 2);
    EXPECT_EQ(c.read(node), c.end) << "end is exact";
    seconds(0.5);
    EXPECT_EQ(c.read(node), c.end) << "stays at the end";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Two rows need a word. Turning from 350 to 10 goes 20 degrees forward, through 360 to 370, and
// the angle is not wrapped back. Both fades pass 127.5 at the middle and expect it rounded up to
// 128.
INSTANTIATE_TEST_SUITE_P(
    All, ActionValues,
    ::testing::Values(
        ValueCase{"move_to",
                  [] {
                      return MoveTo::create(1, {100, 50});
                  },
                  nullptr, [](Node* n) { return n->getPositionX(); }, 50, 100, 1},
        ValueCase{"move_to_y",
                  [] {
                      // From 263 down to 50 is 213, so the middle is 263 - 106.5 = 156.5.
                      return MoveTo::create(1, {100, 50});
                  },
                  [](Node* n) { n->setPosition(0, 263); },
                  [](Node* n) { return n->getPositionY(); }, 156.5f, 50, 1},
        ValueCase{"rotate_to", [] { return RotateTo::create(0.5f, -2); },
                  [](Node* n) { n->setRotation(2); }, [](Node* n) { return n->getRotation(); }, 0,
                  -2, 0.5f},
        ValueCase{"rotate_to_short_way", [] { return RotateTo::create(1, 10); },
                  [](Node* n) { n->setRotation(350); }, [](Node* n) { return n->getRotation(); },
                  360, 370, 1},
        ValueCase{"rotate_by", [] { return RotateBy::create(1, 135); }, nullptr,
                  [](Node* n) { return n->getRotation(); }, 67.5f, 135, 1},
        ValueCase{"scale_to", [] { return ScaleTo::create(0.5f, 0.9f); }, nullptr,
                  [](Node* n) { return n->getScale(); }, 0.95f, 0.9f, 0.5f},
        ValueCase{"scale_to_per_axis_x", [] { return ScaleTo::create(0.2f, 0.7f, 0.8f); },
                  [](Node* n) { n->setScale(0.8f, 0.7f); }, [](Node* n) { return n->getScaleX(); },
                  0.75f, 0.7f, 0.2f},
        ValueCase{"scale_to_per_axis_y", [] { return ScaleTo::create(0.2f, 0.7f, 0.8f); },
                  [](Node* n) { n->setScale(0.8f, 0.7f); }, [](Node* n) { return n->getScaleY(); },
                  0.75f, 0.8f, 0.2f},
        ValueCase{"fade_out", [] { return FadeOut::create(1); }, nullptr,
                  [](Node* n) { return static_cast<float>(n->getOpacity()); }, 128, 0, 1},
        ValueCase{"fade_in", [] { return FadeIn::create(1); }, [](Node* n) { n->setOpacity(0); },
                  [](Node* n) { return static_cast<float>(n->getOpacity()); }, 128, 255, 1},
        ValueCase{"elastic_out_0_3",
                  [] {
                      // The move covers -1000, so the middle is 464.375, already 15.625 past the
                      // target of 480 before it swings back.
                      return EaseElasticOut::create(MoveTo::create(1, {480, 0}), 0.3f);
                  },
                  [](Node* n) { n->setPosition(1480, 0); },
                  // ease(0.5) = 2^-5 * sin((0.5 - 0.075) * 2pi / 0.3) + 1 = 1 + 0.5 / 32
                  [](Node* n) { return n->getPositionX(); }, 1480 - 1000 * 1.015625f, 480, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ElasticEase, OvershootsAndSettles) {
    EXPECT_EQ(EaseElasticOut::ease(0, 0.3f), 0);
    // The formula alone would give about 1.0005 here, so the end needs its own case; without it an
    // eased move would miss its target.
    EXPECT_EQ(EaseElasticOut::ease(1, 0.3f), 1);
    // (0.1 - 0.075) * 2pi / 0.3 is pi/6 with a sine of 0.5, which gives 0.5 * 0.5 + 1 = 1.25. At
    // 0.25 the angle is 7pi/6 with a sine of -0.5, hence the value below 1.
    EXPECT_NEAR(EaseElasticOut::ease(0.1f, 0.3f), 1.25f, 1e-4f);  // 2^-1 * sin(pi/2) + 1
    EXPECT_NEAR(EaseElasticOut::ease(0.25f, 0.3f), 1.0f - 0.17677669f * 0.5f, 1e-4f);  // undershoot
}

TEST_F(ActionFixture, SequenceCarriesTimeAcrossStepsAndEndsInTheCallback) {
    int calls = 0;
    // Starts at a value the move never passes through, so a callback that did not run cannot look
    // like a correct one.
    float xAtCall = -1;
    node->runAction(Sequence::create({MoveTo::create(0.5f, {10, 0}), DelayTime::create(0.25f),
                                      MoveTo::create(0.25f, {20, 0}), CallFunc::create([&] {
                                          ++calls;
                                          xAtCall = node->getPositionX();
                                      })}));
    seconds(0.5);
    EXPECT_EQ(node->getPositionX(), 10);
    // Now at 0.75 s, the end of the delay. The tolerance allows for rounding that has already let
    // the last move begin.
    seconds(0.25);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    // 0.1 s into the last move of 0.25 s is 40 percent of the way from 10 to 20, so 14.
    seconds(0.1);
    EXPECT_NEAR(node->getPositionX(), 14, 1e-3f);
    EXPECT_EQ(calls, 0);
    // This completes the full second. The callback has to see x at exactly 20, so the move must be
    // finished before the next part starts.
    seconds(0.15);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(xAtCall, 20);
    seconds(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionFixture, ABigStepRunsEveryPartOnceInOrder) {
    std::vector<int> order;
    node->runAction(Sequence::create({CallFunc::create([&] { order.push_back(1); }),
                                      MoveTo::create(0.01f, {5, 5}),
                                      CallFunc::create([&] { order.push_back(2); })}));
    // One single step of 0.05 s, longer than the whole sequence: the time left after each part has
    // to carry on into the next within the same update.
    runner.director().mainLoop(0.05);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(node->getPosition(), (Vec2{5, 5}));
}

TEST_F(ActionFixture, RepeatForeverLoopsWithoutDrift) {
    // Rock: 2 degrees, -2 degrees, for ever.
    node->runAction(RepeatForever::create(
        Sequence::create({RotateTo::create(0.5f, 2), RotateTo::create(0.5f, -2)})));
    seconds(0.5);
    EXPECT_EQ(node->getRotation(), 2);
    // Read at the seam between two laps, where rounding may already have started the next one,
    // hence the tolerance.
    seconds(0.5);
    EXPECT_NEAR(node->getRotation(), -2, 1e-3f);
    // The total is now 100.25 s: half-way through the turn from -2 to 2, so 0. That turn runs at 8
    // degrees a second, so a single frame lost or gained over all the laps would show as about
    // 0.13 degrees and fail.
    seconds(99.25);  // 100 rocks minus a quarter
    EXPECT_NEAR(node->getRotation(), 0, 1e-2f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFixture, SideBySideActionsAndStopAll) {
    node->runAction(MoveTo::create(1, {100, 0}));
    node->runAction(RotateTo::create(1, 90));
    seconds(0.5);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3f);
    // Stopping does not jump to the end values: both actions are half done and the node keeps what
    // they last set.
    node->stopAllActions();
    seconds(1);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);  // stays where it stopped
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, StoppingFromACallbackEndsTheSequenceThere) {
    bool after = false;
    // Neither callback takes any time, so the second would run in the same step if the sequence
    // did not notice the stop. The action is removed while it is still being stepped.
    node->runAction(Sequence::create({CallFunc::create([&] { node->stopAllActions(); }),
                                      CallFunc::create([&] { after = true; })}));
    seconds(kFrame);
    EXPECT_FALSE(after);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, StoppingAnotherNodesActionsMidSqueezeKeepsItsScale) {
    // A card's squash is stopped by an arrow press: no call back, scale kept.
    bool opened = false;
    node->setScale(0.7f);
    node->runAction(
        Sequence::create({ScaleTo::create(0.2f, 0.7f, 0.8f), ScaleTo::create(0.2f, 0.8f, 0.7f),
                          ScaleTo::create(0.2f, 0.7f), CallFunc::create([&] { opened = true; })}));
    // Half-way through the second squeeze, where x grows from 0.7 to 0.8 and y shrinks from 0.8 to
    // 0.7, so both are near 0.75. The exact comparisons below show that stopping changes neither.
    seconds(0.3);
    const float sx = node->getScaleX(), sy = node->getScaleY();
    node->stopAllActions();
    seconds(1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(node->getScaleX(), sx);
    EXPECT_EQ(node->getScaleY(), sy);
}

TEST(Actions, SequenceEndingInACallbackThatReplacesTheScene) {
    headless::Runner runner;
    auto* first = Scene::create();
    auto* n = Node::create();
    first->addChild(n);
    runner.run(first);
    // Taken as a baseline because only the change matters: two nodes go and one comes, which makes
    // one fewer.
    const std::size_t liveWithFirst = Node::liveCount();
    Scene* second = nullptr;
    n->runAction(Sequence::create({ScaleTo::create(0.2f, 0.7f), CallFunc::create([&] {
                                       second = Scene::create();
                                       // The scene is replaced from inside an action of a node
                                       // that belongs to the old scene, so that node is still in
                                       // use at this moment.
                                       Director::current()->replaceScene(second);
                                   })}));
    runner.advance(0.2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(runner.scene(), second);
    // One more frame gives the old scene and its node time to be released before they are counted.
    runner.frames(1);
    EXPECT_EQ(Node::liveCount(), liveWithFirst - 1);  // scene and node gone, new scene alive
}

TEST(Actions, AnimateShowsEachFrameForItsDelay) {
    testing_support::Harness h({{"powder.png", {20, 10}}});
    auto* tex = h.director().textureCache().get("powder.png").get();
    auto& cache = h.director().spriteFrameCache();
    // The two frames are the left and right halves of the one 20 x 10 picture.
    cache.addSpriteFrame(SpriteFrame::create(tex, {0, 0, 10, 10}, false, {}, {10, 10}),
                         "powder1.png");
    cache.addSpriteFrame(SpriteFrame::create(tex, {10, 0, 10, 10}, false, {}, {10, 10}),
                         "powder2.png");
    auto* scene = Scene::create();
    auto* s = Sprite::createWithSpriteFrameName("powder1.png");
    scene->addChild(s);
    h.runner.run(scene);
    // Made within the frame that uses it (autoreleased objects live until the frame ends).
    auto* anim = Animation::create(0.2f);
    anim->addFrame(cache.getSpriteFrameByName("powder1.png"));
    anim->addFrame(cache.getSpriteFrameByName("powder2.png"));
    s->runAction(Animate::create(anim));
    // With 0.2 s for each frame the checks fall at 0.1 s (first), 0.25 s (second) and 0.45 s, past
    // the end at 0.4 s, where the last picture stays.
    h.runner.advance(0.1);
    EXPECT_EQ(s->pictureName(), "powder1.png");
    h.runner.advance(0.15);
    EXPECT_EQ(s->pictureName(), "powder2.png");
    h.runner.advance(0.2);
    EXPECT_EQ(s->pictureName(), "powder2.png");
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST(Actions, ActionsOfANodeOutsideTheSceneWaitUntilItIsAdded) {
    headless::Runner runner;
    auto* scene = Scene::create();
    runner.run(scene);
    // Without this reference the node would not outlive the frame, as no scene holds it yet.
    Ref<Node> n = Node::create();  // held here, not yet in the scene
    n->runAction(MoveTo::create(1, {10, 0}));
    // This second does not count for the waiting action: x stays at 0, and the move then takes its
    // full second once the node is added.
    runner.advance(1);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    runner.advance(1);
    EXPECT_EQ(n->getPositionX(), 10);
}

}  // namespace
