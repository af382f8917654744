#pragma once

#include <string>
#include <string_view>

namespace glintwick {

// One line of a headless-player script, read but not yet carried out.
struct ScriptCommand {
    enum class Kind {
        Blank,  // empty or a comment
        Wait,
        Frames,
        Down,
        Move,
        Up,
        Cancel,
        Tap,
        Drag,
        Key,
        Background,
        Foreground,
        HostAnswer,
        HostMissing,
        Dump,
        Shot,
        Quit,
    };
    Kind kind = Kind::Blank;
    // Wait: seconds. Touches: the point (x, y). Drag: both points.
    float x = 0, y = 0, x2 = 0, y2 = 0;
    double seconds = 0;
    // Frames: the frame count; drag: the steps; touches: the pointer id; key: the code.
    int count = 0;
    // Shot: the file; host: the method.
    std::string text;
    // Host answer: the answer.
    bool answer = false;
};

// The longest wait a script may ask for, in seconds of game time (a day).
inline constexpr double kMaxScriptWait = 86400;
// The most frames one `frames` line may ask for.
inline constexpr int kMaxScriptFrames = 5'000'000;
// The most steps of one `drag`.
inline constexpr int kMaxDragSteps = 100'000;
// The highest pointer id of a touch.
inline constexpr int kMaxPointerId = 1000;
// The highest key code.
inline constexpr int kMaxKeyCode = 100'000;

// Reads one script line (anything after `#` is a comment). Every number must
// be finite and in its range and nothing may follow the command's words;
// otherwise false, with the reason (a usage line) in `error`.
bool parseScriptLine(std::string_view line, ScriptCommand& command, std::string* error);

// A piece of a script quoted in a message: a long one is cut short, so a
// runaway line (a file that is not a script) gives a readable message, and
// control characters are written as \xNN.
std::string clippedForMessage(std::string_view text);

}  // namespace glintwick
