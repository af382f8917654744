/*
 * Runs the reception as a fixed chain of stages. Stray items and pieces are carried home first;
 * then the dirt, spot, paint and web brushes follow one another, and finally the next button
 * appears. There is no tray: the code that finds one stage complete slides in the next brush and
 * sets its ready flag. The touch handlers offer every touch to the groups and tools, and the stage
 * and ready flags decide which may be picked up.
 */
#include "scenes/cleaning/ReceptionScene.h"

#include <span>
#include <string>
#include <utility>

#include "engine/core/Format.h"
#include "engine/runner/Director.h"
#include "scenes/cleaning/Cues.h"
#include "scenes/common/SceneHelpers.h"

using namespace engine;
using namespace cleaning;

namespace {

// In this table and kSpotAt, entry d - 1 is the place of picture d.png. The dirt patches share one
// picture, so the order of kDirtAt affects only their numbering.
constexpr Vec2 kPaintAt[] = {{667, 541}, {508, 442}, {703, 332}};
constexpr Vec2 kDirtAt[] = {{70, 217}, {311, 187}, {148, 72}, {590, 156},
                            {477, 44}, {775, 45},  {854, 149}};
constexpr Vec2 kSpotAt[] = {{37, 325}, {32, 114}, {294, 109}};
// One entry for each numbered item, read at d - 1 for d up to kCount. The first eight items share
// one hint position; items 9 and 10 have their own.
constexpr Vec2 kItemHandAt[] = {{586, 361}, {586, 361}, {586, 361}, {586, 361}, {586, 361},
                                {586, 361}, {586, 361}, {586, 361}, {225, 357}, {68, 353}};

// One sprite per place, numbered from 1: made, added, listed, tagged with its
// number if `tagged`, shown or not; then placed by list index.
template <class Picture>
void fillList(Node* layer, SpriteList& list, std::span<const Vec2> at, Picture picture, int z,
              bool tagged, bool shown) {
    // The number of places sets the number of sprites, so with numbered pictures there must be a
    // file for each place.
    for (int d = 1; d <= static_cast<int>(at.size()); ++d) {
        auto* s = Sprite::create(picture(d));
        layer->addChild(s, z);
        list.pushBack(s);
        if (tagged) s->setTag(d);
        s->setVisible(shown);
    }
    // Walks the whole list and not just the new sprites, so the list must be empty on entry; older
    // entries would take the first places and push the index past the end of the table.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->setPosition(at[i]);
}

// Returns a function from number to path: with "reception scene/paint/%d.png", 2 gives "reception
// scene/paint/2.png". It keeps only the pointer, so the pattern must outlive it, as a string
// literal does.
auto numbered(const char* pattern) {
    return [pattern](int d) { return formatIndexed(pattern, d); };
}

// Has the same shape as numbered but ignores the number, for lists whose sprites all look alike.
auto same(const char* picture) {
    return [picture](int) { return std::string(picture); };
}

}  // namespace

bool ReceptionScene::init() {
    if (!beginSetUp(Banner::Show)) return false;
    const float w = visibleSize.width;
    const float h = visibleSize.height;

    background = place(this, "reception scene/bg.png", {w / 2, h / 2}, 0);
    fillList(this, paintMarks, kPaintAt, numbered("reception scene/paint/%d.png"), 0, false, true);
    fillList(this, dirtMarks, kDirtAt, same("reception scene/dirt/dirt.png"), 0, false, true);
    fillList(this, spotMarks, kSpotAt, numbered("reception scene/spots/%d.png"), 0, false, true);
    web1 = place(this, "reception scene/web/1.png", {503, 508}, 0);
    web2 = place(this, "reception scene/web/1.png", {827, 572}, 0);
    fillList(this, strayItems, kItemFloor, numbered("reception scene/items 2/%d.png"), 0, true,
             true);
    // The tidy copies start hidden, at z 1, above the stray ones. Both lists are tagged from 1, so
    // a stray item and its place carry the same number.
    fillList(this, itemPlaces, kItemHome, numbered("reception scene/items/%d.png"), 1, true, false);
    fillList(this, strayPieces, kPieceFloor, same("reception scene/items 2/11.png"), 0, true, true);
    fillList(this, piecePlaces, kPieceHome, same("reception scene/items/12.png"), 0, true, false);
    // The hands get the same numbers as the items and places. Item hands use their own table,
    // while piece hands point straight at the home places.
    for (int d = 1; d <= kCount; ++d) itemHands.pushBack(makeHintHand(this, kItemHandAt[d - 1], d));
    for (int d = 1; d <= kCount; ++d) pieceHands.pushBack(makeHintHand(this, kPieceHome[d - 1], d));
    phone = place(this, "reception scene/items/phone.png", {239, 359}, 0);

    // The four brushes wait left of the room, at x -150 or -250, and are not hidden. slideIn
    // brings each one in when its stage begins.
    dirtBrush = place(this, "reception scene/dirt/brush.png", {-150, 461}, 0);
    dirtBrush->setAnchorPoint({0.55f, 1});
    dirtBrushTip = place(dirtBrush, "reception scene/rect.png", {35, 17}, 0);
    dirtBrushTip->setScaleX(2);
    // The tip only marks where the brush scrubs, so it is not drawn.
    dirtBrushTip->setVisible(false);
    spotBrush = place(this, "reception scene/spots/brush.png", {-150, 128}, 0);
    spotBrush->setScale(2);
    paintBrush = place(this, "reception scene/paint/brush.png", {-150, 128}, 0);
    paintBrush->setScale(1.5f);
    webBrush = place(this, "reception scene/web/brush.png", {-250, 151}, 0);
    webBrushTip = place(webBrush, "reception scene/rect.png", {30.66f, 134}, 0);
    webBrushTip->setVisible(false);

    nextButton = makeNextButton(this, w);
    dirtPopup = makePopup(this, "reception scene/pop up/dirt.png", w);
    paintPopup = makePopup(this, "reception scene/pop up/paint.png", w);
    webPopup = makePopup(this, "reception scene/pop up/web.png", w);
    fungusPopup = makePopup(this, "reception scene/pop up/fungus.png", w);

    showParitcles();
    // Has to stay last, since it calls setName through all the pointers set above.
    nameMembers();
    return true;
}

void ReceptionScene::nameMembers() {
    const std::pair<Node*, const char*> names[] = {
        {background, "background"},
        {web1, "web1"},
        {web2, "web2"},
        {phone, "phone"},
        {dirtBrush, "dirtBrush"},
        {dirtBrushTip, "dirtBrushTip"},
        {paintBrush, "paintBrush"},
        {webBrush, "webBrush"},
        {spotBrush, "spotBrush"},
        {webBrushTip, "webBrushTip"},
        {nextButton, "nextButton"},
        {dirtPopup, "dirtPopup"},
        {paintPopup, "paintPopup"},
        {webPopup, "webPopup"},
        {fungusPopup, "fungusPopup"},
        {sparkles, "sparkles"},
    };
    for (const auto& [node, name] : names) node->setName(name);
    const std::pair<SpriteList*, const char*> lists[] = {
        {&paintMarks, "paintMarks[%d]"},   {&dirtMarks, "dirtMarks[%d]"},
        {&spotMarks, "spotMarks[%d]"},     {&strayItems, "strayItems[%d]"},
        {&itemPlaces, "itemPlaces[%d]"},   {&itemHands, "itemHands[%d]"},
        {&pieceHands, "pieceHands[%d]"},   {&strayPieces, "strayPieces[%d]"},
        {&piecePlaces, "piecePlaces[%d]"},
    };
    for (const auto& [list, pattern] : lists)
        for (std::size_t i = 0; i < list->size(); ++i)
            (*list)[i]->setName(formatIndexed(pattern, static_cast<int>(i) + 1));
}

// Items and pieces go through the same stray helpers; these two methods only choose which lists,
// held sprite, carrying flag and hands are worked on.
StrayGroup ReceptionScene::items() {
    return {strayItems, itemPlaces, heldItem, carryingItem, &itemHands, &heldItemHand};
}

StrayGroup ReceptionScene::pieces() {
    return {strayPieces, piecePlaces, heldPiece, carryingPiece, &pieceHands, &heldPieceHand};
}

Tool ReceptionScene::dirtTool() {
    return {dirtBrush, dirtPopup, dirtReady, dirtBrushTip};
}

Tool ReceptionScene::spotTool() {
    return {spotBrush, fungusPopup, spotReady};
}

Tool ReceptionScene::paintTool() {
    return {paintBrush, paintPopup, paintReady};
}

Tool ReceptionScene::webTool() {
    return {webBrush, webPopup, webReady, webBrushTip};
}

bool ReceptionScene::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    if (itemsStage) pickStray(items(), p, Walk::StopAtFirstHit);
    if (piecesStage) pickStray(pieces(), p, Walk::WalkOn);
    // makeNextButton puts the button at kTopZ, 22, so a picked tool rises to 21: above the marks,
    // places and hint hands at 0 to 2, but below the button and the pop-ups.
    const int raised =
        nextButton->getLocalZOrder() - 1;  // a picked tool rises just under the next button
    // All four tools are offered the touch; their ready flags, set one stage after another, tell
    // pickTool which of them is in use.
    for (const Tool& tool : {dirtTool(), spotTool(), paintTool(), webTool()})
        pickTool(tool, p, raised);
    leaveByNextButton(nextButton, p);  // to the bedroom
    return true;
}

void ReceptionScene::onTouchMoved(Touch* touch, Event*) {
    const Vec2 p = touchPoint(touch);
    carryStray(items(), p, sparkles);
    carryStray(pieces(), p, sparkles);
    // One scrub at a time: the walk ends at the first patch, so the one
    // remembered patch is the one the callback removes.
    if (followFinger(dirtBrush, p))
        scrubDirt(
            dirtTool(), dirtMarks, ScrubWalk::StopAtFirstHit,
            [this](Sprite* patch) { scrubbedDirt = patch; }, [this] { setDirtBrushClick(); });
    if (followFinger(spotBrush, p)) rubOut(spotTool(), spotMarks);
    if (followFinger(paintBrush, p)) rubOut(paintTool(), paintMarks);
    // The pairs are built anew at each move from the sprites and their fixed points;
    // setWebBrushClick later hides the webs that have been scrubbed.
    if (followFinger(webBrush, p)) {
        const Cobweb webs[] = {{web1, kWeb1A, kWeb1B}, {web2, kWeb2A, kWeb2B}};
        scrubWebs(webTool(), webs, [this] { setWebBrushClick(); });
    }
}

void ReceptionScene::onTouchEnded(Touch*, Event*) {
    // Both groups are released before the test below, so an object settled by this release already
    // counts.
    releaseStray(items(), kItemFloor, OnRelease::SnapBackAndDrop);
    releaseStray(pieces(), kPieceFloor, OnRelease::SnapBackAndDrop);
    if (itemsStage && piecesStage && strayItems.empty() && strayPieces.empty()) {
        engine::log("items Arr size = 0");
        // Closes the stage. The lists stay empty from here on, so without this every later release
        // would slide the dirt brush in again and repeat the burst.
        itemsStage = false;
        slideIn(dirtBrush, kDirtBrushIn);
        dirtReady = true;
        sparkleBurst(sparkles);
    }
    // A finished spot stage starts the paint stage, and a finished paint stage the web stage. The
    // spot and paint brushes share the resting place kRubBrushIn, one after the other.
    if (putDown(spotTool(), spotMarks)) {
        slideIn(paintBrush, kRubBrushIn);
        paintReady = true;
        engine::log("spots Arr size = 0");
        sparkleBurst(sparkles);
    }
    if (putDown(paintTool(), paintMarks)) {
        slideIn(webBrush, kWebBrushIn);
        webReady = true;
        engine::log("paint Arr size = 0");
        sparkleBurst(sparkles);
    }
}

void ReceptionScene::setDirtBrushClick() {
    sparkleBurst(sparkles);
    dirtBrush->setRotation(0);
    // Removes the patch that the scrub callback stored. This comes before the test for empty, so
    // the last patch ends the stage.
    removeMark(dirtMarks, scrubbedDirt);
    dirtReady = true;
    // The burst above rewards each patch; the next brush comes only when retireWhenDone reports
    // that the list is empty.
    if (retireWhenDone(dirtTool(), dirtMarks.empty())) {
        slideIn(spotBrush, kRubBrushIn);
        spotReady = true;
    }
}

void ReceptionScene::setWebBrushClick() {
    sparkleBurst(sparkles);
    webReady = true;
    Sprite* const webs[] = {web1, web2};
    // One scrubbed web is not enough: the brush stays ready until both are gone, and then the way
    // to the next room opens.
    if (hideScrubbedWebs(webs)) {
        retireWhenDone(webTool(), true);
        nextButton->setVisible(true);
    }
}
