/*
 * Builds the title screen's picture list by chaining add calls on a temporary PictureList and
 * returning the result; the paths are plain strings, so renaming an asset file means changing its
 * entry here too.
 */
#include "scenes/common/ScenePictures.h"

PictureList scenepictures::title() {
    return PictureList()
        .add("main page/bg.png")
        .add("main page/title.png")
        .add("main page/buttons/play-button.png")
        .add("main page/buttons/play-button 1.png")
        .add("main page/buttons/rate-us.png")
        .add("main page/buttons/more-games.png")
        .add("main page/character/character.png")
        .add("main page/character/eye-lens.png")
        .add("main page/character/eye-ball.png")
        .add("main page/character/lips.png")
        .add("main page/character/arm 2.png")
        .add("main page/character/arm 1.png")
        .add("main page/character/smile.png");
}
