/*
 * Turns one line of script text into a command that the player can carry out. The line is cut at
 * the comment sign, its first word picks a branch, and that branch checks the count and range of
 * its arguments and that nothing follows them before it sets the kind. The ranges are checked here
 * so that later code can use the numbers as they are. Text quoted in error messages goes through
 * the clipping function.
 */
#include "app/ScriptCommand.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace glintwick {

namespace {

// `n` numbers, then up to `optional` more, then nothing.
bool parseFloats(std::istringstream& in, std::vector<float>& v, std::size_t n,
                 std::size_t optional = 0) {
    for (std::size_t i = 0; i < n + optional; ++i) {
        // Past the required numbers, the end of the line is a valid stop. With two required and
        // one optional, "10 20" gives two values and "10 20 3" gives three, so callers look at the
        // vector's size.
        if (i >= n && (in >> std::ws).eof()) break;
        float x;
        if (!(in >> x) || !std::isfinite(x)) return false;
        v.push_back(x);
    }
    // A leftover word makes the whole line bad, so "wait 1 2" is refused rather than read as "wait
    // 1".
    std::string rest;
    return !(in >> rest);
}

// Both ends are included, and 2.5 is refused. The range test also makes the callers' casts to int
// well defined; their limits are below 2^24, so a float holds each of them exactly.
bool isWholeIn(float v, float low, float high) {
    return v >= low && v <= high && v == std::floor(v);
}

bool nothingMore(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

}  // namespace

std::string clippedForMessage(std::string_view text) {
    constexpr std::size_t kMaxQuoted = 80;
    // Control characters are shown as \xNN, so that junk cannot steer the
    // terminal; the quote stays within its length however they are spelled.
    std::string out;
    std::size_t used = 0;
    // The limit is on the characters written, not the bytes read: twenty control characters at
    // four characters each already fill the 80.
    for (; used < text.size() && out.size() < kMaxQuoted; ++used) {
        // As a signed char, a byte of 0x80 or above would be negative and be escaped as a control
        // character.
        const auto c = static_cast<unsigned char>(text[used]);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    // The count is of the whole text, so 200 plain bytes give the first 80 and then "... (200
    // bytes)".
    if (used < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

bool parseScriptLine(std::string_view rawLine, ScriptCommand& c, std::string* error) {
    using Kind = ScriptCommand::Kind;
    // The caller may reuse one command object, so values from an earlier line are cleared first. A
    // blank line then succeeds with the kind left at Blank.
    c = ScriptCommand{};
    // Without a # the search gives npos and the whole line is kept. The cut is made anywhere, even
    // inside a word: "shot a#b" reads as "shot a".
    std::istringstream in(std::string(rawLine.substr(0, rawLine.find('#'))));
    std::string cmd;
    if (!(in >> cmd)) return true;  // blank or comment
    std::vector<float> f;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (cmd == "wait") {
        // The values are looked at only after parseFloats has succeeded, since on failure the
        // vector may be empty.
        if (!parseFloats(in, f, 1) || f[0] < 0 || static_cast<double>(f[0]) > kMaxScriptWait)
            return fail("usage: wait SECONDS");
        c.kind = Kind::Wait;
        c.seconds = static_cast<double>(f[0]);
    } else if (cmd == "frames") {
        if (!parseFloats(in, f, 1) || !isWholeIn(f[0], 0, kMaxScriptFrames))
            return fail("usage: frames N");
        c.kind = Kind::Frames;
        c.count = static_cast<int>(f[0]);
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel" || cmd == "tap") {
        // An optional pointer id after the point, for several fingers at once.
        if (!parseFloats(in, f, 2, 1) || (f.size() == 3 && !isWholeIn(f[2], 0, kMaxPointerId)))
            return fail("usage: " + cmd + " X Y [ID]");
        c.kind = cmd == "down"     ? Kind::Down
                 : cmd == "move"   ? Kind::Move
                 : cmd == "up"     ? Kind::Up
                 : cmd == "cancel" ? Kind::Cancel
                                   : Kind::Tap;
        c.x = f[0];
        c.y = f[1];
        // A touch without an ID is pointer 0, the same finger as one given 0 explicitly.
        c.count = f.size() == 3 ? static_cast<int>(f[2]) : 0;
    } else if (cmd == "drag") {
        if (!parseFloats(in, f, 5) || !isWholeIn(f[4], 1, kMaxDragSteps))
            return fail("usage: drag X1 Y1 X2 Y2 N");
        c.kind = Kind::Drag;
        c.x = f[0];
        c.y = f[1];
        c.x2 = f[2];
        c.y2 = f[3];
        c.count = static_cast<int>(f[4]);
    } else if (cmd == "key") {
        std::string which;
        if (!(in >> which) || !nothingMore(in)) return fail("usage: key back | key N");
        c.kind = Kind::Key;
        if (which == "back") {
            // No typed code can be -1, because negative ones are refused below.
            c.count = -1;
        } else {
            char* end = nullptr;
            const long code = std::strtol(which.c_str(), &end, 10);
            // Refuses a word without digits, one with something after them such as "12x", and
            // codes out of range. A number too large for long is clamped by strtol to the largest
            // long, which is above the limit too.
            if (end == which.c_str() || *end != '\0' || code < 0 || code > kMaxKeyCode)
                return fail("usage: key back | key N");
            c.count = static_cast<int>(code);
        }
    } else if (cmd == "background" || cmd == "foreground") {
        if (!nothingMore(in)) return fail("usage: " + cmd);
        c.kind = cmd == "background" ? Kind::Background : Kind::Foreground;
    } else if (cmd == "host") {
        std::string verb, method, value;
        in >> verb >> method;
        // The value is read only for "answer"; for "missing" it stays in the stream, where
        // nothingMore finds it and refuses the line. A missing method leaves the string empty,
        // which the second branch tests for.
        if (verb == "answer" && (in >> value) && nothingMore(in) &&
            (value == "true" || value == "false")) {
            c.kind = Kind::HostAnswer;
            c.answer = value == "true";
        } else if (verb == "missing" && !method.empty() && nothingMore(in)) {
            c.kind = Kind::HostMissing;
        } else {
            return fail("usage: host answer METHOD true|false | host missing METHOD");
        }
        c.text = method;
    } else if (cmd == "dump") {
        if (!nothingMore(in)) return fail("usage: dump");
        c.kind = Kind::Dump;
    } else if (cmd == "shot") {
        // The file name is a single word, so it cannot contain spaces. The text may already be set
        // when this fails, so a command is only to be used after a true result.
        if (!(in >> c.text) || !nothingMore(in)) return fail("usage: shot FILE");
        c.kind = Kind::Shot;
    } else if (cmd == "quit") {
        if (!nothingMore(in)) return fail("usage: quit");
        c.kind = Kind::Quit;
    } else {
        return fail("unknown command '" + clippedForMessage(cmd) + "'");
    }
    return true;
}

}  // namespace glintwick
