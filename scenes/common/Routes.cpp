/*
 * Answers every question about the order of the rooms from one constant table. nextStepFrom turns
 * a class name into a step, and createNextScene opens that step either directly or through the
 * loading screen. In the second case the room travels as its loading number in
 * LoadingScene::sceneNum, and afterLoading turns that number back into a room. Card and loading
 * numbers must therefore be unique, with 0 meaning none.
 */
#include "scenes/common/Routes.h"

#include <algorithm>
#include <cstring>

#include "scenes/cleaning/BathroomScene.h"
#include "scenes/cleaning/BedroomScene.h"
#include "scenes/cleaning/PoolCleaningScene.h"
#include "scenes/cleaning/ReceptionScene.h"
#include "scenes/dressup/DressupScene.h"
#include "scenes/laundry/LaundryScene.h"
#include "scenes/menus/LoadingScene.h"
#include "scenes/menus/MainScene.h"
#include "scenes/menus/SelectionScene.h"

namespace routes {

namespace {

using enum SceneId;

// clang-format off
constexpr Route kRoutes[] = {
    // id        class                 factory                            card loading next        through loading  pictures
    {Title,     "MainScene",          &MainScene::createScene,           0,   3,      Selection,  false,       &scenepictures::title},
    {Selection, "SelectionScene",     &SelectionScene::createScene,      0,   0,      None,       false,       &scenepictures::selection},
    {Loading,   "LoadingScene",       &LoadingScene::createScene,        0,   0,      None,       false,       &scenepictures::loading},
    {Dressup,   "DressupScene",       &DressupScene::createScene,        1,   0,      Reception,  true,        &scenepictures::dressup},
    {Reception, "ReceptionScene",     &ReceptionScene::createScene,      2,   1,      Bedroom,    false,       &scenepictures::reception},
    {Bedroom,   "BedroomScene",       &BedroomScene::createScene,        3,   0,      Laundry,    false,       &scenepictures::bedroom},
    {Laundry,   "LaundryScene",       &LaundryScene::createScene,        4,   0,      Bathroom,   true,        &scenepictures::laundry},
    {Bathroom,  "BathroomScene",      &BathroomScene::createScene,       5,   2,      PoolArea,   false,       &scenepictures::bathroom},
    {PoolArea,  "PoolCleaningScene",  &PoolCleaningScene::createScene,   6,   0,      Title,      true,        &scenepictures::poolArea},
};
// clang-format on

template <class Pred>
const Route* findIf(Pred pred) {
    const auto* end = std::end(kRoutes);
    const auto* it = std::find_if(std::begin(kRoutes), end, pred);
    // The result points into the constant table, so it stays valid for the whole run and must not
    // be freed; null means no row matched.
    return it == end ? nullptr : it;
}

}  // namespace

std::span<const Route> table() {
    return kRoutes;
}

const Route* find(SceneId id) {
    return findIf([id](const Route& r) { return r.id == id; });
}

const Route* findByClass(const char* className) {
    // strcmp must not be given null, so a missing name counts as no match.
    if (!className) return nullptr;
    return findIf([className](const Route& r) { return std::strcmp(r.className, className) == 0; });
}

int cardCount() {
    return static_cast<int>(std::count_if(std::begin(kRoutes), std::end(kRoutes),
                                          [](const Route& r) { return r.card > 0; }));
}

SceneId roomForCard(int n) {
    // Without the check on n, card 0 would match the first row that has no card, Title.
    const Route* r = n > 0 ? findIf([n](const Route& row) { return row.card == n; }) : nullptr;
    return r ? r->id : None;
}

// The loading numbers in use are 1 to 3: 2 gives Bathroom, while 0 or an unknown number gives
// None.
SceneId afterLoading(int sceneNum) {
    const Route* r =
        sceneNum > 0 ? findIf([sceneNum](const Route& row) { return row.loadingNum == sceneNum; })
                     : nullptr;
    return r ? r->id : None;
}

engine::Scene* createScene(SceneId id) {
    // No row has the id None, so None ends in a null scene here.
    const Route* r = find(id);
    return r ? r->createScene() : nullptr;
}

PictureList picturesOf(SceneId id) {
    const Route* r = find(id);
    return r ? r->pictures() : PictureList();
}

// From DressupScene the way leads through loading and Reception has loading number 1, so the step
// is Reception with 1. From ReceptionScene it is Bedroom with 0, a direct change. An unknown class
// or a row without a next room gives an empty step.
NextStep nextStepFrom(const char* className) {
    const Route* from = findByClass(className);
    if (!from || from->next == None) return {};
    if (!from->throughLoading) return {from->next, 0};
    const Route* to = find(from->next);
    // A way through the loading screen needs a screen the loading screen can open.
    if (!to || to->loadingNum == 0) return {};
    return {from->next, to->loadingNum};
}

engine::Scene* createNextScene(const NextStep& step) {
    if (step.to == None) return nullptr;
    if (step.sceneNum == 0) return createScene(step.to);
    // Set before the loading scene is created, so the number is already in place if creation reads
    // it.
    LoadingScene::sceneNum = step.sceneNum;
    return LoadingScene::createScene();
}

}  // namespace routes
