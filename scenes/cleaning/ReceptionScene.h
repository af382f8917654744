#pragma once

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteList.h"
#include "scenes/cleaning/StrayObjects.h"
#include "scenes/cleaning/Tools.h"
#include "scenes/common/SceneFrame.h"

// The reception hall, the first cleaning room. Five tasks, each opening the
// next: tidy the stray items and pieces, scrub the dirt, rub out the spots,
// rub out the paint, scrub the cobwebs; then the next button leads to the
// bedroom. The tools wait off the canvas on the left and slide in one by one.
class ReceptionScene : public SceneFrame {
    GLINTWICK_SCENE_CLASS(ReceptionScene)

  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // End of a dirt-brush scrub: the patch goes, the brush is ready again.
    void setDirtBrushClick();
    // End of a web-brush scrub: scrubbed cobwebs go, the brush is ready again.
    void setWebBrushClick();

    engine::Sprite* background = nullptr;
    engine::Sprite* web1 = nullptr;
    engine::Sprite* web2 = nullptr;
    engine::Sprite* phone = nullptr;
    engine::Sprite* heldItem = nullptr;
    engine::Sprite* dirtBrush = nullptr;
    engine::Sprite* dirtBrushTip = nullptr;
    engine::Sprite* paintBrush = nullptr;
    engine::Sprite* webBrush = nullptr;
    engine::Sprite* spotBrush = nullptr;
    engine::Sprite* webBrushTip = nullptr;
    engine::Sprite* scrubbedDirt = nullptr;
    engine::Sprite* heldPiece = nullptr;
    engine::Sprite* heldItemHand = nullptr;
    engine::Sprite* heldPieceHand = nullptr;
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* dirtPopup = nullptr;
    engine::Sprite* paintPopup = nullptr;
    engine::Sprite* webPopup = nullptr;
    engine::Sprite* fungusPopup = nullptr;
    engine::SpriteList paintMarks;
    engine::SpriteList dirtMarks;
    engine::SpriteList spotMarks;
    engine::SpriteList strayItems;
    engine::SpriteList itemPlaces;
    engine::SpriteList itemHands;
    engine::SpriteList pieceHands;
    engine::SpriteList strayPieces;
    engine::SpriteList piecePlaces;
    bool carryingItem = false;
    bool itemsStage = true;
    bool dirtReady = false;
    bool spotReady = false;
    bool paintReady = false;
    bool webReady = false;
    bool piecesStage = true;
    bool carryingPiece = false;

    // Fixed places of the room, shared with its tests.
    static constexpr int kCount = 10;  // stray items, and stray pieces
    static constexpr engine::Vec2 kItemFloor[kCount] = {
        {849, 44}, {551, 110}, {816, 159}, {454, 100}, {551, 169},
        {577, 36}, {690, 126}, {912, 51},  {777, 289}, {865, 291}};
    static constexpr engine::Vec2 kItemHome[kCount] = {
        {585, 500}, {546, 408}, {529, 338}, {582, 357}, {613, 416},
        {619, 309}, {514, 295}, {567, 290}, {235, 362}, {75, 355}};
    static constexpr engine::Vec2 kPieceFloor[kCount] = {
        {112, 27},  {187, 26}, {420, 32}, {508, 117}, {594, 78},
        {615, 163}, {722, 93}, {654, 29}, {777, 47},  {867, 81}};
    static constexpr engine::Vec2 kPieceHome[kCount] = {
        {65, 512},  {156, 479}, {102, 478}, {48, 445}, {100, 445},
        {154, 444}, {140, 415}, {67, 414},  {66, 387}, {121, 386}};
    static constexpr engine::Vec2 kDirtBrushIn{283.099f, 461};
    static constexpr engine::Vec2 kRubBrushIn{190.845f, 128};
    static constexpr engine::Vec2 kWebBrushIn{250, 150};
    static constexpr engine::Vec2 kWeb1A{488, 413}, kWeb1B{501, 466};
    static constexpr engine::Vec2 kWeb2A{802, 477}, kWeb2B{818, 513};

  private:
    cleaning::StrayGroup items();
    cleaning::StrayGroup pieces();
    cleaning::Tool dirtTool();
    cleaning::Tool spotTool();
    cleaning::Tool paintTool();
    cleaning::Tool webTool();
    void nameMembers();
};
