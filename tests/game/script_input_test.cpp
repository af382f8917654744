// The headless player under bad script input: every bad line is answered with
// one error line naming it and the run stops with status 2; nothing crashes,
// hangs or acts on a number it could not read.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "app/HeadlessPlayer.h"
#include "scenes/menus/LoadingScene.h"

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome play(const std::string& script) {
    LoadingScene::sceneNum = 1;
    std::ostringstream out, err;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out);
    std::istringstream in(script);
    Outcome o;
    o.status = player.run(in, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

std::size_t lines(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// What the player prints before any script line runs.
const std::string& startUp() {
    static const std::string s = play("").out;
    return s;
}

TEST(BadScriptInput, EachBadLineGetsOneErrorLineAndStopsTheRun) {
    struct Case {
        std::string line;
        const char* message;
    };
    const Case cases[] = {
        // Numbers that are not numbers, or out of range.
        {"wait nan", "usage: wait SECONDS"},
        {"wait inf", "usage: wait SECONDS"},
        {"wait -inf", "usage: wait SECONDS"},
        {"wait 1e39", "usage: wait SECONDS"},
        {"wait -0.5", "usage: wait SECONDS"},
        {"wait 86401", "usage: wait SECONDS"},
        {"wait 0x", "usage: wait SECONDS"},
        {"frames -1", "usage: frames N"},
        {"frames 2.5", "usage: frames N"},
        {"frames 1e10", "usage: frames N"},
        {"frames 5000001", "usage: frames N"},
        {"tap nan 10", "usage: tap X Y [ID]"},
        {"down 10 inf", "usage: down X Y [ID]"},
        {"move 1e39 1", "usage: move X Y [ID]"},
        {"up 1 2 -1", "usage: up X Y [ID]"},
        {"cancel 1 2 1001", "usage: cancel X Y [ID]"},
        {"tap 1 2 0.5", "usage: tap X Y [ID]"},
        {"drag 0 0 1 1 100001", "usage: drag X1 Y1 X2 Y2 N"},
        {"drag 0 0 1 nan 3", "usage: drag X1 Y1 X2 Y2 N"},
        {"key 99999999999999999999", "usage: key back | key N"},
        {"key -1", "usage: key back | key N"},
        {"key", "usage: key back | key N"},
        {"host answer isInterstialClosed", "usage: host"},
        {"host missing", "usage: host"},
        {"shot", "usage: shot FILE"},
        // Junk.
        {std::string("\x01\x02\xff\xfe", 4), "unknown command"},
        {std::string("wait 1\0junk", 11), "usage: wait SECONDS"},
        {std::string("\0", 1), "unknown command '\\x00'"},
        {"\x1b[2Jwait", "unknown command '\\x1b[2Jwait'"},
        {"\xef\xbb\xbfwait 1", "unknown command"},
        {"WAIT 1", "unknown command 'WAIT'"},
        // Quoted short, however many of its bytes need spelling out.
        {std::string(300, '\0'), "... (300 bytes)"},
    };
    for (const Case& c : cases) {
        const Outcome o = play(c.line + "\nwait 1\n");
        EXPECT_EQ(o.status, 2) << c.line;
        EXPECT_EQ(lines(o.err), 1u) << c.line << ": " << o.err;
        EXPECT_EQ(o.err.rfind("script line 1: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.line << ": " << o.err;
        EXPECT_EQ(o.out, startUp()) << c.line << ": nothing after the bad line runs";
        EXPECT_LT(o.err.size(), 300u) << o.err;
    }
}

// Windows line ends, blank lines, comments and the largest values allowed
// are all fine.
TEST(BadScriptInput, WhatIsAllowedRuns) {
    const Outcome o = play(
        "# a comment\r\n\r\n   \t\nwait 0\r\nframes 0\r\ntap -1e30 1e30 1000 # far off the "
        "screen\r\nkey 100000\r\ndrag 0 0 960 640 1\r\nwait 0.25\r\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
}

// Random bytes, lines of every length: one error line at the first bad line, never a crash.
TEST(BadScriptInput, BinaryJunkGivesOneErrorLine) {
    std::mt19937 rng(18);
    for (int run = 0; run < 20; ++run) {
        std::string junk(4096, '\0');
        for (char& c : junk) c = static_cast<char>(rng() & 0xff);
        const Outcome o = play(junk);
        EXPECT_EQ(o.status, 2) << "run " << run;
        EXPECT_EQ(lines(o.err), 1u) << o.err;
        EXPECT_EQ(o.err.rfind("script line ", 0), 0u) << o.err;
        EXPECT_LT(o.err.size(), 400u);
        for (std::size_t i = 0; i + 1 < o.err.size(); ++i)
            EXPECT_FALSE(static_cast<unsigned char>(o.err[i]) < 0x20 || o.err[i] == 0x7f)
                << "a control character is echoed: " << o.err;
    }
}

}  // namespace
