/*
 * Lists the loading screen's pictures; oneOfNumbered mirrors init's random picks from 1 to 6.
 */
#include "scenes/common/ScenePictures.h"

PictureList scenepictures::loading() {
    return PictureList()
        .oneOfNumbered("loading scene/bg/%d.png", 6)
        .add("main page/title.png")
        .add("loading scene/bar/bgBar.png")
        .oneOfNumbered("loading scene/bar/%d.png", 6);
}
