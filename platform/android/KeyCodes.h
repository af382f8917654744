#pragma once

#include <optional>

#include "engine/input/EventListener.h"

namespace androidglue {

// The Android key codes (android.view.KeyEvent) the game hears, as engine
// keys; other keys are not the game's.
constexpr std::optional<engine::KeyCode> keyFromAndroid(int keyCode) {
    switch (keyCode) {
        case 4:    // KEYCODE_BACK
        case 111:  // KEYCODE_ESCAPE
            return engine::KeyCode::Back;
        case 66:  // KEYCODE_ENTER
            return engine::KeyCode::Enter;
        case 62:  // KEYCODE_SPACE
            return engine::KeyCode::Space;
        case 133:  // KEYCODE_F3
            return engine::KeyCode::F3;
        default:
            return std::nullopt;
    }
}

}  // namespace androidglue
