/*
 * Collects the picture paths of a screen and loads the certain ones ahead of time. The add methods
 * return the list itself so that calls can be chained, and they sort names into two stores:
 * always_ for pictures every set-up makes, and groups_ for sets from which one is picked.
 * makePictures reads the first store alone, while all() joins both.
 */
#include "scenes/common/ScenePictures.h"

#include <utility>

#include "engine/core/Format.h"
#include "engine/runner/Director.h"

namespace {

std::vector<std::string> numberedNames(const char* pattern, int count) {
    std::vector<std::string> names;
    // Numbers start at 1, so a count of 3 gives names 1, 2 and 3, and a count of 0 gives an empty
    // list.
    for (int n = 1; n <= count; ++n) names.push_back(engine::formatIndexed(pattern, n));
    return names;
}

}  // namespace

PictureList& PictureList::add(std::string name) {
    always_.push_back(std::move(name));
    return *this;
}

PictureList& PictureList::numbered(const char* pattern, int count) {
    for (std::string& name : numberedNames(pattern, count)) always_.push_back(std::move(name));
    return *this;
}

PictureList& PictureList::oneOf(std::vector<std::string> names) {
    groups_.push_back(std::move(names));
    return *this;
}

PictureList& PictureList::oneOfNumbered(const char* pattern, int count) {
    return oneOf(numberedNames(pattern, count));
}

PictureList& PictureList::sparkles() {
    // The pictures that NatureParticle/cloth_stars1.plist to 5.plist name.
    return oneOf({"NatureParticle/star.png", "NatureParticle/heart.png",
                  "NatureParticle/bubble.png", "NatureParticle/confetti.png",
                  "NatureParticle/glitter.png"});
}

PictureList& PictureList::bedroomTray() {
    return add("bedroom scene/buttons/grid.png")
        .add("bedroom scene/buttons/cracks.png")
        .add("bedroom scene/buttons/fungus.png")
        .add("bedroom scene/buttons/dirt.png")
        .add("bedroom scene/buttons/web.png")
        .add("bedroom scene/buttons/paint.png")
        .add("bedroom scene/cracks/spray/shower1.png")
        .add("bedroom scene/cracks/spray/shower2.png")
        .add("bedroom scene/cracks/spray/water.png")
        .add("bedroom scene/dirt/brush.png")
        .add("bedroom scene/paint splash/brush.png")
        .add("bedroom scene/spots/brush.png")
        .add("bedroom scene/web/brush.png");
}

std::vector<std::string> PictureList::all() const {
    std::vector<std::string> names = always_;
    for (const auto& group : groups_) names.insert(names.end(), group.begin(), group.end());
    return names;
}

std::vector<engine::Ref<engine::Texture>> makePictures(const PictureList& list) {
    engine::TextureCache& cache = engine::Director::current()->textureCache();
    // The returned references are what keeps the textures held, so the caller must store the
    // vector until the screen that needs them has been built.
    std::vector<engine::Ref<engine::Texture>> held;
    for (const std::string& name : list.always()) held.push_back(cache.get(name));
    return held;
}
