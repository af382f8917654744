/*
 * Builds the reception room's picture list in one chain and returns it by value. The Reception row
 * of the route table points here, so picturesOf builds a fresh list on each call. The hand and
 * next pictures come from the laundry folder, so moving them there affects this room too.
 */
#include "scenes/common/ScenePictures.h"

PictureList scenepictures::reception() {
    return PictureList()
        .add("reception scene/bg.png")
        .numbered("reception scene/paint/%d.png", 3)
        .add("reception scene/dirt/dirt.png")
        .numbered("reception scene/spots/%d.png", 3)
        .add("reception scene/web/1.png")
        .numbered("reception scene/items 2/%d.png", 11)
        .numbered("reception scene/items/%d.png", 10)
        .add("reception scene/items/12.png")
        .add("laundry scene/hand.png")
        .add("reception scene/items/phone.png")
        .add("reception scene/dirt/brush.png")
        .add("reception scene/rect.png")
        .add("reception scene/spots/brush.png")
        .add("reception scene/paint/brush.png")
        .add("reception scene/web/brush.png")
        .add("reception scene/pop up/dirt.png")
        .add("reception scene/pop up/paint.png")
        .add("reception scene/pop up/web.png")
        .add("reception scene/pop up/fungus.png")
        .add("laundry scene/next.png")
        .sparkles();
}
