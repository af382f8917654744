/*
 * Lists the laundry room's pictures as one chain, the washing stage's first, then those the drying
 * stage and the turning drum need.
 */
#include "scenes/common/ScenePictures.h"

// The count of 6 in the numbered entries matches LaundryScene::kClothes, so the two must change
// together. The double space in "washing  machine" belongs to the path.
PictureList scenepictures::laundry() {
    return PictureList()
        .add("laundry scene/bg.png")
        .add("laundry scene/tub/1.png")
        .add("laundry scene/tub/2.png")
        .add("laundry scene/washing  machine/machine.png")
        .add("laundry scene/washing  machine/cap.png")
        .add("laundry scene/washing  machine/cap-2.png")
        .add("laundry scene/washing  machine/draw.png")
        .add("laundry scene/washing  machine/button.png")
        .add("laundry scene/washing-powder.png")
        .add("laundry scene/animation.png")
        .numbered("laundry scene/cloths/dirty cloths/%d.png", 6)
        .numbered("laundry scene/cloths/clean cloths/%d.png", 6)
        .add("laundry scene/next.png")
        .add("laundry scene/hand.png")
        .sparkles()
        // Named at set-up for the clothes in the machine and the drying stage.
        .add("laundry scene/dry scene/bg.png")
        .numbered("laundry scene/cloths/cloths for machine/dirty/%d.png", 6)
        .numbered("laundry scene/dry scene/cloths/%d.png", 6)
        .numbered("laundry scene/dry scene/cloth clips/%d.png", 6);
}
