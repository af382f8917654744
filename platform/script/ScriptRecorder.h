#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"

namespace script {

// Writes a player's input as a headless-player script, so a session played by
// hand replays exactly: before each event, the frames drawn since the last
// one ("frames N"), then the event in design points ("down X Y", "key back",
// "background", ...). Output is flushed after every line.
class ScriptRecorder {
  public:
    explicit ScriptRecorder(std::ostream& out);
    // `frame` is the scene runner's frame count when the event arrives; a
    // pointer id other than 0 is written after the point.
    void touch(engine::TouchPhase phase, engine::Vec2 design, std::uint64_t frame, int id = 0);
    void keyReleased(engine::KeyCode code, std::uint64_t frame);
    void background(std::uint64_t frame);
    void foreground(std::uint64_t frame);
    // The host's boolean answers and missing methods, so that a replay hears
    // what the recorded session heard ("host answer METHOD true|false",
    // "host missing METHOD"); the caller writes an answer when it changes
    // (a replay's host answers false until told otherwise).
    void hostAnswer(std::string_view method, bool answer, std::uint64_t frame);
    void hostMissing(std::string_view method, std::uint64_t frame);

  private:
    void line(std::uint64_t frame, const std::string& text);
    std::ostream& out_;
    std::uint64_t lastFrame_ = 0;
    bool started_ = false;
};

}  // namespace script
