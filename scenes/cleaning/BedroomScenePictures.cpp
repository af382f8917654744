/*
 * Builds the bedroom's picture list as one chain of calls on a PictureList. It also names files
 * from other rooms' folders: the hand and next pictures are the paths makeHintHand and
 * makeNextButton load.
 */
#include "scenes/common/ScenePictures.h"

PictureList scenepictures::bedroom() {
    // A numbered entry takes a pattern and a count, so bin-1.png and bin-2.png, which do not fit
    // waste/%d.png, are added singly.
    return PictureList()
        .add("bedroom scene/bg.png")
        .numbered("bedroom scene/cracks/%d.png", 4)
        .add("bedroom scene/dirt/dirt.png")
        .numbered("bedroom scene/items 1/%d.png", 13)
        .numbered("bedroom scene/items 2/%d.png", 13)
        .numbered("bedroom scene/paint splash/%d.png", 2)
        .numbered("bedroom scene/pillow/%d.png", 5)
        .numbered("bedroom scene/spots/%d.png", 3)
        .numbered("bedroom scene/waste/%d.png", 8)
        .add("bedroom scene/waste/bin-1.png")
        .add("bedroom scene/waste/bin-2.png")
        .add("bedroom scene/web/1.png")
        .add("bedroom scene/web/2.png")
        .bedroomTray()
        .add("reception scene/rect.png")
        .add("reception scene/pop up/dirt.png")
        .add("reception scene/pop up/fungus.png")
        .add("reception scene/pop up/paint.png")
        .add("reception scene/pop up/web.png")
        .add("pool cleaning scene/pop up/crack.png")
        .add("laundry scene/hand.png")
        .add("laundry scene/next.png")
        .sparkles();
}
