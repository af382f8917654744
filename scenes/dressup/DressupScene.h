#pragma once

#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"

// The dress-up screen: a character whose dress, cap and shoes change with
// three picture buttons, each press showing the next of five pictures with a
// sparkle burst. The character blinks and switches mouths every 5 s. Once all
// three kinds have been changed the next button shows; it leads through the
// loading screen to the reception. The mouths (`lips`, `smile`, `mouthTicks`,
// setCustomerLipsVisibility) are a ChangingMouth.
class DressupScene : public SceneFrame, public ChangingMouth {
    GLINTWICK_SCENE_CLASS(DressupScene)

  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void createDress();
    void createCaps();
    void createShoes();

    engine::Sprite* background = nullptr;
    engine::Sprite* character = nullptr;
    engine::Sprite* eyeBall = nullptr;
    engine::Sprite* eyeLens = nullptr;
    engine::Sprite* closedEyes = nullptr;
    engine::Sprite* dress = nullptr;
    engine::Sprite* cap = nullptr;
    engine::Sprite* shoes = nullptr;
    engine::Sprite* dressButton = nullptr;
    engine::Sprite* capButton = nullptr;
    engine::Sprite* shoesButton = nullptr;
    engine::Sprite* nextButton = nullptr;
    int dressChanges = 0;
    int capChanges = 0;
    int shoesChanges = 0;

  protected:
    engine::Vec2 sparklePosition() const override { return {425, 312}; }

  private:
    // One kind of clothing: where its pictures come from and where it is worn.
    struct Garment {
        const char* pictureFormat;
        engine::Vec2 position;  // in the character's own space
        int z;
        const char* name;  // of the worn sprite, for dumps and the headless player
    };
    static const Garment kDress, kCap, kShoes;

    // Puts picture `number` of the kind on the character.
    engine::Sprite* wear(const Garment& kind, int number);
    // Counts the change and replaces `worn` with the kind's next picture.
    void wearNext(engine::Sprite*& worn, int& changes, const Garment& kind);
    // Names (and holds) every kind's other pictures, so that the renderer has
    // them ready before a press first shows them.
    void holdLaterPictures();
    std::vector<engine::Ref<engine::Texture>> laterPictures;
};
