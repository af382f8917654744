/*
 * Writes input events as lines of a replayable text script. The event methods format their text
 * and hand it to line(), which turns absolute frame numbers into waits since the previous event.
 * Flushing after each event keeps the script complete up to that point if the run ends abruptly.
 */
#include "platform/script/ScriptRecorder.h"

#include <cstdio>
#include <string>

namespace script {

ScriptRecorder::ScriptRecorder(std::ostream& out) : out_(out) {
    out_ << "# recorded input; replay with: glintwick --headless --script FILE\n";
    out_.flush();
}

void ScriptRecorder::line(std::uint64_t frame, const std::string& text) {
    // Frames drawn before the first event belong to start-up, which the
    // player runs itself (one frame).
    const std::uint64_t from = started_ ? lastFrame_ : 1;
    // A first event at frame 31 writes "frames 30"; another at 31 adds no wait, and one at 40
    // writes "frames 9".
    if (frame > from) out_ << "frames " << (frame - from) << '\n';
    started_ = true;
    // Does not move backwards, so a lower frame number adds no wait and the unsigned subtraction
    // above cannot wrap.
    lastFrame_ = frame > from ? frame : from;
    out_ << text << '\n';
    out_.flush();
}

void ScriptRecorder::touch(engine::TouchPhase phase, engine::Vec2 design, std::uint64_t frame,
                           int id) {
    const char* verb = phase == engine::TouchPhase::Began   ? "down"
                       : phase == engine::TouchPhase::Moved ? "move"
                       : phase == engine::TouchPhase::Ended ? "up"
                                                            : "cancel";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %.2f %.2f", verb, static_cast<double>(design.x),
                  static_cast<double>(design.y));
    std::string text = buf;
    // Pointer 0 is left implicit: id 0 gives "down 10.00 20.00", id 2 gives "down 10.00 20.00 2".
    if (id != 0) text.append(" ").append(std::to_string(id));
    line(frame, text);
}

void ScriptRecorder::keyReleased(engine::KeyCode code, std::uint64_t frame) {
    line(frame, code == engine::KeyCode::Back
                    ? std::string("key back")
                    : std::string("key ").append(std::to_string(static_cast<int>(code))));
}

void ScriptRecorder::background(std::uint64_t frame) {
    line(frame, "background");
}

void ScriptRecorder::foreground(std::uint64_t frame) {
    line(frame, "foreground");
}

void ScriptRecorder::hostAnswer(std::string_view method, bool answer, std::uint64_t frame) {
    line(frame, "host answer " + std::string(method) + (answer ? " true" : " false"));
}

void ScriptRecorder::hostMissing(std::string_view method, std::uint64_t frame) {
    line(frame, "host missing " + std::string(method));
}

}  // namespace script
