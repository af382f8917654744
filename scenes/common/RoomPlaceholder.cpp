/*
 * Shows a bare screen with a background picture centred in the visible area, logs the room's type
 * name, and accepts touches without acting on them.
 */
#include "scenes/common/RoomPlaceholder.h"

#include "engine/runner/Director.h"
#include "engine/scene/Sprite.h"

bool RoomPlaceholder::init() {
    if (!beginSetUp(Banner::None)) return false;
    auto* bg = engine::Sprite::create("selection page/bg.png");
    bg->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(bg, 0);
    engine::log("placeholder room: %s", typeName());
    return true;
}

bool RoomPlaceholder::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}
