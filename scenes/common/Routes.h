#pragma once

#include <span>

#include "scenes/common/ScenePictures.h"

namespace engine {
class Scene;
}

// The game's one route table: which screen each room-selection card opens,
// where each screen's next step leads, and which screen a loading screen opens
// for each value of LoadingScene::sceneNum. Adding a room is one row here.
namespace routes {

enum class SceneId {
    None,
    Title,
    Selection,
    Loading,
    Dressup,
    Reception,
    Bedroom,
    Laundry,
    Bathroom,
    PoolArea,
};

struct Route {
    SceneId id;
    // The screen's layer class (its typeName(), as the headless player prints it).
    const char* className;
    engine::Scene* (*createScene)();
    // The room-selection card that opens it (cards count from 1); 0 for none.
    int card;
    // The LoadingScene::sceneNum for which a loading screen opens it; 0 for none.
    int loadingNum;
    // Where its next step (play button, next button) leads; None for none.
    SceneId next;
    // Whether that way goes through the loading screen, which then opens `next`.
    bool throughLoading;
    // The pictures its set-up makes (scenes/<folder>/<Screen>Pictures.cpp).
    PictureList (*pictures)();
};

// Every row of the table.
std::span<const Route> table();
// The row of a screen, or null.
const Route* find(SceneId id);
const Route* findByClass(const char* className);

// The number of cards in the room selection (the rows with a card).
int cardCount();
// The screen that card n (1 to cardCount()) opens, or None.
SceneId roomForCard(int n);
// The screen a loading screen opens for `sceneNum`, or None.
SceneId afterLoading(int sceneNum);
// A new scene of the screen, or null for None.
engine::Scene* createScene(SceneId id);
// The pictures the screen's set-up makes; empty for None.
PictureList picturesOf(SceneId id);

// The next step of the screen whose layer class is `className`: where it
// leads, and the LoadingScene::sceneNum to set first when the way goes through
// the loading screen (0 otherwise). `to` is None when the screen has no next step.
struct NextStep {
    SceneId to = SceneId::None;
    int sceneNum = 0;
};
NextStep nextStepFrom(const char* className);
// A new scene for the step: the loading screen (LoadingScene::sceneNum set
// first) when the way goes through it, otherwise the screen itself; null for
// no step.
engine::Scene* createNextScene(const NextStep& step);

}  // namespace routes
