#pragma once

// Runs one input through the headless player's script reader, line by line,
// and carries out what it reads on a real game, checking what the reader
// promises. Shared by the fuzzer and by the corpus test of the normal build.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "app/HeadlessPlayer.h"
#include "app/ScriptCommand.h"
#include "scenes/menus/LoadingScene.h"

namespace glintwick::fuzzing {

// What a command read without complaint must hold.
inline std::string checkCommand(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.x2) ||
        !std::isfinite(c.y2) || !std::isfinite(c.seconds))
        return "a number that is not finite";
    switch (c.kind) {
        case Kind::Wait:
            if (c.seconds < 0 || c.seconds > kMaxScriptWait) return "wait out of range";
            break;
        case Kind::Frames:
            if (c.count < 0 || c.count > kMaxScriptFrames) return "frames out of range";
            break;
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
        case Kind::Tap:
            if (c.count < 0 || c.count > kMaxPointerId) return "pointer id out of range";
            break;
        case Kind::Drag:
            if (c.count < 1 || c.count > kMaxDragSteps) return "drag steps out of range";
            break;
        case Kind::Key:
            if (c.count < -1 || c.count > kMaxKeyCode) return "key code out of range";
            break;
        case Kind::HostAnswer:
        case Kind::HostMissing:
        case Kind::Shot:
            if (c.text.empty()) return "a command without its word";
            break;
        default:
            break;
    }
    return {};
}

// Game time one command may take here: the reader allows a day, the fuzzer
// keeps each input to a few seconds so that it tries many of them.
inline ScriptCommand shortened(ScriptCommand c) {
    c.seconds = std::min(c.seconds, 2.0);
    if (c.kind == ScriptCommand::Kind::Frames) c.count = std::min(c.count, 120);
    if (c.kind == ScriptCommand::Kind::Drag) c.count = std::min(c.count, 60);
    return c;
}

// Empty when every promise holds, else what broke. `assets` is the asset
// folder of the game the commands are played on.
inline std::string runScriptPipeline(const std::uint8_t* data, std::size_t size,
                                     const std::string& assets) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LoadingScene::sceneNum = 1;
    LoadingScene::currentTime = 12.0f;
    std::ostringstream out;
    HeadlessPlayer player({assets, 1}, out);
    std::size_t start = 0;
    while (start <= text.size() && !player.quitRequested()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ScriptCommand c;
        std::string error;
        if (!parseScriptLine(line, c, &error)) {
            if (error.empty()) return "a line refused without a reason";
            if (error.size() > 200) return "a refusal longer than 200 bytes";
            if (error.find('\n') != std::string::npos) return "a refusal of more than one line";
            continue;
        }
        if (std::string broken = checkCommand(c); !broken.empty()) return broken;
        error.clear();
        if (!player.apply(shortened(c), &error) && error.empty())
            return "a command failed without a reason";
    }
    return {};
}

}  // namespace glintwick::fuzzing
