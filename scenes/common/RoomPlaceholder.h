#pragma once

#include "scenes/common/SceneFrame.h"

// Stands in for a room that is not built yet, so every route of the game
// leads somewhere: a plain screen named for the room, with the back key.
class RoomPlaceholder : public SceneFrame {
  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
};

#define GLINTWICK_ROOM_PLACEHOLDER(Class)  \
    class Class : public RoomPlaceholder { \
        GLINTWICK_SCENE_CLASS(Class)       \
    };
