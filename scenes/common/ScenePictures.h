#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

// The pictures a screen makes while it is set up, by path, and those its set-up
// names ahead for its later stages: what the loading screen makes and holds
// for the screen it opens (and the selection for the room of a touched card),
// so that they are read and decoded before the screen is built. Each screen's
// list lives beside the screen (scenes/<folder>/<Screen>Pictures.cpp) and is
// checked against what the screen really makes by
// tests/game/scene_pictures_test.cpp.
class PictureList {
  public:
    PictureList& add(std::string name);
    // `pattern` ("bathroom/waste/%d.png") numbered 1 to `count`.
    PictureList& numbered(const char* pattern, int count);
    // One of `names`, which the set-up picks at random.
    PictureList& oneOf(std::vector<std::string> names);
    // One of `pattern` numbered 1 to `count`, picked at random.
    PictureList& oneOfNumbered(const char* pattern, int count);
    // The picture of the sparkle effect (`SceneFrame::showParitcles`): one of
    // its five looks.
    PictureList& sparkles();
    // The bedroom's tool tray (its buttons, the shower's pictures and the
    // brushes), which the bathroom's shares.
    PictureList& bedroomTray();

    // The pictures every set-up makes, in the order they were added.
    const std::vector<std::string>& always() const { return always_; }
    // The groups of which each set-up makes one.
    const std::vector<std::vector<std::string>>& groups() const { return groups_; }
    // Every name: always(), then each group's.
    std::vector<std::string> all() const;

  private:
    std::vector<std::string> always_;
    std::vector<std::vector<std::string>> groups_;
};

// Has the running engine's picture cache make the pictures every set-up of
// `list`'s screen makes (read, checked and handed to the renderer to get
// ready; its random picks are left to it), and holds them: the screen, made
// later, finds them in the cache.
std::vector<engine::Ref<engine::Texture>> makePictures(const PictureList& list);

// The screens' lists (the route table's `pictures` column).
namespace scenepictures {
PictureList title();
PictureList selection();
PictureList loading();
PictureList dressup();
PictureList reception();
PictureList bedroom();
PictureList laundry();
PictureList bathroom();
PictureList poolArea();
}  // namespace scenepictures
