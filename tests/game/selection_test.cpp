#include <algorithm>
#include <string>

#include "GameFixture.h"
#include "engine/runner/Transition.h"
#include "scenes/common/Routes.h"
#include "scenes/menus/SelectionScene.h"

namespace {

struct Selection : GameFixture {
    SelectionScene* sel = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        runner.run(SelectionScene::createScene());
        sel = layer<SelectionScene>();
        ASSERT_NE(sel, nullptr);
    }
    bool inView(int n) const {
        const engine::Rect b = sel->cards[n - 1]->getBoundingBox();
        return b.maxX() > 0 && b.minX() < 960;
    }
    void pressNext() { tapNode(sel->nextCardButton); }
    void pressPrev() { tapNode(sel->prevCardButton); }
};

TEST_F(Selection, StartsOnCardOneWithThePreviousArrowHidden) {
    EXPECT_EQ(sel->cardIndex, 1);
    EXPECT_TRUE(inView(1));
    for (int n = 2; n <= 6; ++n) EXPECT_FALSE(inView(n)) << n;
    EXPECT_FALSE(sel->prevCardButton->isVisible());
    EXPECT_TRUE(sel->nextCardButton->isVisible());
    EXPECT_EQ(sel->cards[0]->getScale(), 0.7f);
    // The card in view leaves room for both arrows.
    const engine::Rect card = sel->cards[0]->getBoundingBox();
    EXPECT_LT(sel->prevCardButton->getBoundingBox().maxX(), card.minX() + 5);
    EXPECT_GT(sel->nextCardButton->getBoundingBox().minX(), card.maxX() - 5);
    EXPECT_EQ(runner.log().lines().size(), 0u) << "every selection picture exists";
}

TEST_F(Selection, FiveNextStepsReachCardSixAndHideTheNextArrow) {
    for (int i = 0; i < 5; ++i) {
        pressNext();
        runner.advance(1.1);
    }
    EXPECT_EQ(sel->cardIndex, 6);
    EXPECT_FALSE(sel->nextCardButton->isVisible());
    EXPECT_TRUE(inView(6));
    EXPECT_EQ(sel->cards[5]->getPositionX(), 480);
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(inView(n)) << n;
    pressNext();  // hidden: nothing happens
    EXPECT_EQ(sel->cardIndex, 6);

    pressPrev();
    runner.advance(1.1);
    EXPECT_EQ(sel->cardIndex, 5);
    EXPECT_TRUE(sel->nextCardButton->isVisible());
    EXPECT_TRUE(inView(5));
    EXPECT_FALSE(inView(6));
    const float w = sel->cards[5]->getContentSize().width;
    EXPECT_EQ(sel->cards[5]->getPositionX(), 960 + w / 2);
}

TEST_F(Selection, TheSlideIsElastic) {
    pressNext();
    runner.advance(0.1);
    // Card 2 comes from 1480 towards 480 and overshoots it on the way.
    float least = 2000;
    for (int i = 0; i < 60; ++i) {
        runner.frames(1);
        least = std::min(least, sel->cards[1]->getPositionX());
    }
    EXPECT_LT(least, 480);
    EXPECT_EQ(sel->cards[1]->getPositionX(), 480);
}

TEST_F(Selection, AnArrowDuringTheSquashCancelsTheRoomChange) {
    tapNode(sel->cards[0]);
    EXPECT_EQ(runner.audio().countEffect("sounds/calbtn.mp3"), 1u);
    runner.advance(0.3);
    pressNext();  // the press lands when the finger lifts
    const float sx = sel->cards[0]->getScaleX(), sy = sel->cards[0]->getScaleY();
    EXPECT_NE(sx, 0.7f);
    runner.advance(1.5);
    EXPECT_EQ(sceneClass(), "SelectionScene");
    EXPECT_EQ(sel->cards[0]->getScaleX(), sx);
    EXPECT_EQ(sel->cards[0]->getScaleY(), sy);
}

// Children double-tap: the second tap during the squash picks nothing, so
// the room is made once and its wipe runs its full 0.5 s.
TEST_F(Selection, ASecondTapDuringTheSquashOpensTheRoomOnce) {
    int made = 0;
    director().setSceneObserver([&made](engine::Scene*) { ++made; });
    tapNode(sel->cards[0]);
    runner.advance(0.3);
    tapNode(sel->cards[0]);
    EXPECT_EQ(runner.audio().countEffect("sounds/calbtn.mp3"), 1u);
    runner.advance(0.35);  // the squash has ended: the wipe runs
    ASSERT_TRUE(director().isTransitioning());
    runner.advance(0.3);  // where a second squash would have ended
    EXPECT_TRUE(director().isTransitioning()) << "the wipe was cut short";
    runner.advance(0.5);
    EXPECT_FALSE(director().isTransitioning());
    EXPECT_EQ(sceneClass(), "DressupScene");
    EXPECT_EQ(made, 1) << "one transition";
    EXPECT_EQ(runner.host().count("showAddBanner"), 1u) << "one dress-up set up";
}

TEST_F(Selection, ACardWhoseSquashAnArrowStoppedCanBePickedAgain) {
    tapNode(sel->cards[0]);
    runner.advance(0.3);
    pressNext();
    pressPrev();
    runner.advance(1.2);
    ASSERT_EQ(sel->cards[0]->getPositionX(), 480);
    EXPECT_EQ(sceneClass(), "SelectionScene");
    tapNode(sel->cards[0]);
    EXPECT_EQ(runner.audio().countEffect("sounds/calbtn.mp3"), 2u);
    runner.advance(1.4);
    EXPECT_EQ(sceneClass(), "DressupScene");
}

TEST_F(Selection, TwoQuickArrowPressesLeaveTheFirstSlideWhereItStopped) {
    pressNext();
    runner.advance(0.1);
    pressNext();
    const float card2 = sel->cards[1]->getPositionX();
    runner.advance(0.05);
    // Card 2 now leaves from where it stopped; card 1 stays stopped, part in view.
    const float card1 = sel->cards[0]->getPositionX();
    runner.advance(1.5);
    EXPECT_EQ(sel->cards[0]->getPositionX(), card1);
    EXPECT_LT(card2, 1480);
    EXPECT_EQ(sel->cards[2]->getPositionX(), 480);
    EXPECT_EQ(sel->cardIndex, 3);
}

TEST_F(Selection, ATouchOutsideEveryCardDoesNothing) {
    runner.tap(480, 20);
    runner.tap(480, 630);
    runner.advance(1);
    EXPECT_EQ(runner.audio().countEffect("sounds/calbtn.mp3"), 0u);
    EXPECT_EQ(sceneClass(), "SelectionScene");
}

TEST_F(Selection, OneTouchOnTwoCardsRunsBothSquashesAndTheLaterCardWins) {
    // Two next steps a frame apart: card 2 turns back left while card 3 comes
    // in, and for a few frames both cover the right of the canvas. The touch
    // goes above the next arrow, which would take it otherwise.
    sel->nextCardStep(nullptr);
    runner.frames(1);
    sel->nextCardStep(nullptr);
    engine::Rect overlap;
    for (int f = 0; f < 20 && overlap.size.width <= 0; ++f) {
        runner.frames(1);
        const engine::Rect a = sel->cards[1]->getBoundingBox();
        const engine::Rect b = sel->cards[2]->getBoundingBox();
        const float lo = std::max({a.minX(), b.minX(), 0.0f});
        const float hi = std::min({a.maxX(), b.maxX(), 960.0f});
        if (hi > lo) overlap = {lo, 420, hi - lo, 1};
    }
    ASSERT_GT(overlap.size.width, 0) << "the cards never covered one spot";
    runner.tap(overlap.midX(), overlap.midY());
    EXPECT_EQ(runner.audio().countEffect("sounds/calbtn.mp3"), 2u);
    runner.advance(0.7);
    EXPECT_TRUE(director().isTransitioning());
    // Both squashes end in the same frame; the later request (card 3) wins.
    EXPECT_EQ(sceneClass(), "BedroomScene");
    runner.advance(0.6);
    EXPECT_FALSE(director().isTransitioning());
    EXPECT_EQ(sceneClass(), "BedroomScene");
    std::size_t inScene = 0;
    runner.scene()->forEachInDrawOrder([&](engine::Node&) { ++inScene; });
    EXPECT_EQ(engine::Node::liveCount(), inScene) << "the reception that lost was freed";
}

struct CardRoute {
    int card;
    const char* room;
};
class SelectionRoutes : public Selection, public ::testing::WithParamInterface<CardRoute> {};

TEST_P(SelectionRoutes, EachCardWipesIntoItsRoom) {
    for (int i = 1; i < GetParam().card; ++i) {
        pressNext();
        runner.advance(1.1);
    }
    const PictureList pictures = routes::picturesOf(routes::roomForCard(GetParam().card));
    tapNode(sel->cards[GetParam().card - 1]);
    // The room's pictures are made and held as its card starts to squash ...
    runner.frames(1);
    for (const std::string& name : pictures.always())
        EXPECT_TRUE(director().textureCache().contains(name)) << name;
    const std::size_t reads = director().textureCache().fileReads();
    runner.advance(0.5);
    EXPECT_FALSE(director().isTransitioning()) << "still squashing";
    runner.advance(0.2);
    ASSERT_TRUE(director().isTransitioning());
    // ... so the room, made when the wipe starts, reads only its random picks.
    EXPECT_EQ(director().textureCache().fileReads(), reads + pictures.groups().size());
    EXPECT_NE(dynamic_cast<engine::TransitionHorizontalWipe*>(runner.scene()), nullptr);
    EXPECT_EQ(sceneClass(), GetParam().room);
    runner.advance(0.6);
    EXPECT_FALSE(director().isTransitioning());
    EXPECT_EQ(sceneClass(), GetParam().room);
}
INSTANTIATE_TEST_SUITE_P(
    All, SelectionRoutes,
    ::testing::Values(CardRoute{1, "DressupScene"}, CardRoute{2, "ReceptionScene"},
                      CardRoute{3, "BedroomScene"}, CardRoute{4, "LaundryScene"},
                      CardRoute{5, "BathroomScene"}, CardRoute{6, "PoolCleaningScene"}),
    // Named by room: the default name prints the struct's bytes, padding included,
    // which differ between the listing of the tests and their run.
    [](const ::testing::TestParamInfo<CardRoute>& p) { return std::string(p.param.room); });

}  // namespace
