#pragma once

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "scenes/common/SceneFrame.h"

// The room carousel: one card in view at a time, two arrows to slide, and a
// touch on a card to open its room.
class SelectionScene : public SceneFrame {
    GLINTWICK_SCENE_CLASS(SelectionScene)

  public:
    static constexpr int kCardCount = 6;

    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void nextCardStep(engine::Object* sender);
    void previousCardStep(engine::Object* sender);
    // The room that card n (1 to 6) opens.
    static engine::Scene* roomForCard(int n);

    engine::Sprite* background = nullptr;
    engine::Sprite* cards[kCardCount] = {};
    int cardIndex = 0;
    engine::MenuItemImage* nextCardButton = nullptr;
    engine::MenuItemImage* prevCardButton = nullptr;
    engine::Menu* buttonMenu = nullptr;

  private:
    engine::Sprite* card(int n) const { return cards[n - 1]; }
    void slide(int n, float x);
    void stopAllCards();
};
