/*
 * Lists the pictures of the dress-up set-up; all five numbers of each garment belong here because
 * the set-up wears number 1 and names 2 to 5 ahead, while the sparkle picture is a group because
 * one look is picked at random.
 */
#include "scenes/common/ScenePictures.h"

PictureList scenepictures::dressup() {
    return PictureList()
        .add("dressup scene/bg.png")
        .add("dressup scene/character/character.png")
        .add("dressup scene/character/eye-ball.png")
        .add("dressup scene/character/eye-lens.png")
        .add("dressup scene/character/close-eyes.png")
        .add("dressup scene/character/lips.png")
        .add("dressup scene/character/smile.png")
        .numbered("dressup scene/dresses/%d.png", 5)
        .numbered("dressup scene/caps/%d.png", 5)
        .numbered("dressup scene/shoes/%d.png", 5)
        .add("dressup scene/buttons/dress.png")
        .add("dressup scene/buttons/cap.png")
        .add("dressup scene/buttons/shoes.png")
        .add("laundry scene/next.png")
        .sparkles();
}
