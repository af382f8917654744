#include <set>
#include <string>

#include "GameFixture.h"
#include "scenes/common/Routes.h"

namespace {

using routes::SceneId;

// The layer class of a scene that is made but not run.
std::string classOf(engine::Scene* s) {
    return s ? s->layerClassName() : "(none)";
}

struct Routing : GameFixture {};

TEST_F(Routing, CardsOpenTheirRooms) {
    const char* const rooms[] = {"DressupScene", "ReceptionScene", "BedroomScene",
                                 "LaundryScene", "BathroomScene",  "PoolCleaningScene"};
    ASSERT_EQ(routes::cardCount(), 6);
    for (int card = 1; card <= 6; ++card)
        EXPECT_EQ(classOf(routes::createScene(routes::roomForCard(card))), rooms[card - 1])
            << "card " << card;
    for (int card : {0, 7, -1}) EXPECT_EQ(routes::roomForCard(card), SceneId::None) << card;
}

TEST_F(Routing, NextStepsLeadWhereTheTourGoes) {
    struct Case {
        const char* from;
        const char* to;  // the scene that is made
        int sceneNum;    // LoadingScene::sceneNum set first, 0: not set
    };
    for (const Case c :
         {Case{"MainScene", "SelectionScene", 0}, Case{"ReceptionScene", "BedroomScene", 0},
          Case{"BedroomScene", "LaundryScene", 0}, Case{"LaundryScene", "LoadingScene", 2},
          Case{"BathroomScene", "PoolCleaningScene", 0},
          Case{"PoolCleaningScene", "LoadingScene", 3}, Case{"DressupScene", "LoadingScene", 1}}) {
        LoadingScene::sceneNum = 99;
        const routes::NextStep step = routes::nextStepFrom(c.from);
        EXPECT_EQ(step.sceneNum, c.sceneNum) << c.from;
        EXPECT_EQ(classOf(routes::createNextScene(step)), c.to) << c.from;
        EXPECT_EQ(LoadingScene::sceneNum, c.sceneNum ? c.sceneNum : 99) << c.from;
    }
    // The selection and the loading screen have other ways out; unknown names have none.
    for (const char* none : {"SelectionScene", "LoadingScene", "NoSuchScene"}) {
        EXPECT_EQ(routes::nextStepFrom(none).to, SceneId::None) << none;
        EXPECT_EQ(routes::createNextScene(routes::nextStepFrom(none)), nullptr) << none;
    }
    EXPECT_EQ(routes::nextStepFrom(nullptr).to, SceneId::None);
}

TEST_F(Routing, TheLoadingScreenOpensByItsNumber) {
    const char* const opens[] = {"ReceptionScene", "BathroomScene", "MainScene"};
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(classOf(routes::createScene(routes::afterLoading(n))), opens[n - 1]) << n;
    for (int n : {0, 4, -1}) EXPECT_EQ(routes::afterLoading(n), SceneId::None) << n;
}

// Screens find their own row by their class name: every row's factory must
// make the class the row names, and no name or number may appear twice.
TEST_F(Routing, EveryRowMakesTheClassItNamesAndNothingRepeats) {
    std::set<std::string> names;
    std::set<int> cards, loadingNums;
    for (const routes::Route& r : routes::table()) {
        EXPECT_EQ(classOf(r.createScene()), r.className);
        EXPECT_EQ(routes::findByClass(r.className), &r);
        EXPECT_TRUE(names.insert(r.className).second) << r.className;
        if (r.card) {
            EXPECT_TRUE(cards.insert(r.card).second) << r.className;
        }
        if (r.loadingNum) {
            EXPECT_TRUE(loadingNums.insert(r.loadingNum).second) << r.className;
        }
        if (r.next != SceneId::None) {
            EXPECT_NE(routes::find(r.next), nullptr) << r.className;
        }
    }
}

}  // namespace
