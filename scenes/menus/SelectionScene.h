#pragma once

#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "scenes/common/SceneFrame.h"

// The room carousel: one card in view at a time, two arrows to slide, and a
// touch on a card to open its room (the route table's card column).
class SelectionScene : public SceneFrame {
    GLINTWICK_SCENE_CLASS(SelectionScene)

  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void nextCardStep(engine::Object* sender);
    void previousCardStep(engine::Object* sender);

    engine::Sprite* background = nullptr;
    // The room cards, card n at index n - 1; the route table says which room
    // each opens.
    std::vector<engine::Sprite*> cards;
    int cardCount = 0;
    int cardIndex = 0;
    engine::MenuItemImage* nextCardButton = nullptr;
    engine::MenuItemImage* prevCardButton = nullptr;
    engine::Menu* buttonMenu = nullptr;
    // The pictures of each room whose card was touched, made and held while
    // its card squashes (0.6 s) so that they are ready when the wipe starts;
    // they go with this screen, after the wipe (a room made then holds what
    // it uses; several cards touched at once each find theirs).
    std::vector<engine::Ref<engine::Texture>> roomPictures;

  private:
    engine::Sprite* card(int n) const { return cards[static_cast<std::size_t>(n - 1)]; }
    // Per card: its squash runs, so it takes no second pick.
    std::vector<bool> squashing;
    void slide(int n, float x);
    void stopAllCards();
};
