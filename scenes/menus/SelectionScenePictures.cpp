/*
 * Lists the carousel's pictures; the numbered pattern must match the one SelectionScene::init
 * formats.
 */
#include "scenes/common/ScenePictures.h"

PictureList scenepictures::selection() {
    return PictureList()
        .add("selection page/bg.png")
        .numbered("selection page/%d.png", 6)
        .add("selection page/next-button.png")
        .add("selection page/back-button.png");
}
