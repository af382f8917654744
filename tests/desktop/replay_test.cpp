// The desktop program replaying headless-player scripts on the real renderer
// (glintwick --offscreen --script FILE): the same lines as the headless
// player, the same errors, and a recording made in the window replaying to
// the state the window was left in.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopTestSupport.h"
#include "app/AppDelegate.h"
#include "app/HeadlessPlayer.h"
#include "engine/render/Image.h"
#include "platform/script/ScriptRecorder.h"
#include "platform/sdl/DesktopPlatform.h"
#include "tests/support/ProgramRun.h"

using test_support::ProgramRun;
using test_support::readFile;
using test_support::runCommand;
using test_support::scratch;

namespace {

const std::string kScripts = std::string(GLINTWICK_SOURCE_DIR) + "/tests/scripts/";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The program with `args` (and the committed assets), as a user runs it.
ProgramRun glintwick(const std::string& args, const std::string& env = "") {
    return runCommand(env + " '" + GLINTWICK_BINARY + "' --assets '" + GLINTWICK_ASSETS + "' " +
                      args + " </dev/null");
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// The first line where two outputs part, for a readable failure.
std::string firstDifference(const std::string& got, const std::string& want) {
    const auto g = linesOf(got), w = linesOf(want);
    for (std::size_t i = 0; i < std::max(g.size(), w.size()); ++i) {
        const std::string a = i < g.size() ? g[i] : "(nothing)";
        const std::string b = i < w.size() ? w[i] : "(nothing)";
        if (a != b) return "line " + std::to_string(i + 1) + ": " + a + "\n  expected: " + b;
    }
    return "";
}

bool offscreenGlHere() {
    auto window =
        sdl::GlWindow::create(sdl::GlWindow::Config::offscreenSurface(16, 16), nullptr, nullptr);
    return window != nullptr;
}

// The committed scripts replayed on the real renderer print what the
// headless player prints for them, line for line: the room's script its
// committed output, the whole tour (whose committed output is a summary)
// every line of the headless player's run, sounds and members included.
TEST(DesktopReplay, CommittedScriptsPrintTheHeadlessPlayersLines) {
    if (!offscreenGlHere()) GTEST_SKIP() << "no offscreen OpenGL ES context here";
    struct Case {
        const char* script;
        const char* expected;  // committed output, or null: the headless player's
    };
    for (const Case& c :
         {Case{"pool-playthrough.txt", "pool-playthrough.expected"}, Case{"tour.txt", nullptr}}) {
        SCOPED_TRACE(c.script);
        const std::string script = quoted(kScripts + c.script);
        const ProgramRun replay = glintwick("--offscreen --script " + script);
        ASSERT_EQ(replay.status, 0) << replay.err;
        EXPECT_EQ(replay.err, "");
        const std::string want = c.expected ? readFile(kScripts + c.expected)
                                            : glintwick("--headless --script " + script).out;
        ASSERT_GT(linesOf(want).size(), 20u);
        EXPECT_TRUE(replay.out == want) << firstDifference(replay.out, want);
    }
}

// A shot is the frame the window shows, read back from the renderer: at the
// window's pixel size, the game's frame with the simulated banner strip over
// its bottom edge; the headless player's shot is the game's canvas alone.
TEST(DesktopReplay, AShotIsTheWindowsFrameReadBack) {
    if (!offscreenGlHere()) GTEST_SKIP() << "no offscreen OpenGL ES context here";
    const std::string script = scratch("shot.txt"), shot = scratch("title.png"),
                      canvas = scratch("canvas.png");
    std::ofstream(script) << "wait 1\nshot " << shot << "\n";
    const ProgramRun r = glintwick("--offscreen --size 480x320 --script " + quoted(script));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n1.017 shot " + shot + "\n"), std::string::npos) << r.out;
    std::ofstream(script) << "wait 1\nshot " << canvas << "\n";
    ASSERT_EQ(glintwick("--headless --script " + quoted(script)).status, 0);
    auto picture = [](const std::string& file) {
        const std::string bytes = readFile(file);
        return engine::decodePng(engine::Bytes(bytes.begin(), bytes.end()));
    };
    const auto window = picture(shot), headless = picture(canvas);
    ASSERT_TRUE(window && headless);
    EXPECT_EQ(window->width, 480);
    EXPECT_EQ(window->height, 320);
    EXPECT_EQ(headless->width, 960);
    // The sky near the top, the same colour as the canvas at twice the size.
    const engine::Color4B a = desktop_test::pixelAt(*window, 240, 10);
    const engine::Color4B b = desktop_test::pixelAt(*headless, 480, 20);
    for (auto [x, y] : {std::pair{a.r, b.r}, {a.g, b.g}, {a.b, b.b}})
        EXPECT_NEAR(x, y, 8) << "window " << int(a.r) << "," << int(a.g) << "," << int(a.b);
    // The banner strip's light grey over the bottom; the canvas has grass there.
    EXPECT_EQ(desktop_test::pixelAt(*window, 240, 316), (engine::Color4B{238, 238, 228, 255}));
    EXPECT_NE(desktop_test::pixelAt(*headless, 480, 632), (engine::Color4B{238, 238, 228, 255}));
}

// Per-frame times: a header, then one line per frame drawn, numbered from 1,
// with the running scene, the transition and where it comes from, a time, the
// draw calls and the process's resident memory.
TEST(DesktopReplay, FrameTimesNameEachFramesSceneAndTransition) {
    if (!offscreenGlHere()) GTEST_SKIP() << "no offscreen OpenGL ES context here";
    const std::string script = scratch("route.txt"), times = scratch("times.tsv");
    // Title, selection (a plain change), the reception's card (a wipe).
    std::ofstream(script) << "tap 220 201\nwait 0.5\ntap 867.8 277.83\nwait 1.1\ntap 480 263\n"
                             "wait 1.2\n";
    const ProgramRun r =
        glintwick("--offscreen --script " + quoted(script) + " --frame-times " + quoted(times));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(readFile(times));
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0], "frame\tscene\ttransition\tfrom\tms\tdraws\tresident_mib");
    std::vector<std::string> changes;  // "scene transition" each time it changes
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::size_t frame = 0;
        std::string scene, transition, from;
        double ms = -1, resident = -1;
        int draws = -1;
        ASSERT_TRUE(fields >> frame >> scene >> transition >> from >> ms >> draws >> resident)
            << lines[i];
        EXPECT_EQ(frame, i) << lines[i];
        EXPECT_GT(ms, 0) << lines[i];
        EXPECT_GE(draws, 1) << lines[i];
        // A window with a GL context and the game's pictures holds more than 8 MiB
        // and less than 4 GiB.
        EXPECT_GT(resident, 8) << lines[i];
        EXPECT_LT(resident, 4096) << lines[i];
        EXPECT_TRUE(fields.eof()) << lines[i];
        const std::string what = scene + " " + transition + " " + from;
        if (changes.empty() || changes.back() != what) changes.push_back(what);
    }
    EXPECT_EQ(changes,
              (std::vector<std::string>{"MainScene - -", "SelectionScene - -",
                                        "ReceptionScene TransitionHorizontalWipe SelectionScene",
                                        "ReceptionScene - -"}));
    // The headless player runs the same frames: start-up's one, then the script's.
    EXPECT_EQ(lines.size() - 1, 1u + 1 + 30 + 1 + 66 + 1 + 72);
}

// The frame times come from any desktop run, not only a replay; a file that
// cannot be written stops the run before it starts, in one line.
TEST(DesktopFrameTimes, AnOrdinaryRunWritesThemAndAnUnwritableFileIsSaid) {
    if (!offscreenGlHere()) GTEST_SKIP() << "no offscreen OpenGL ES context here";
    const std::string times = scratch("times.tsv");
    const ProgramRun run = glintwick("--offscreen --frames 10 --frame-times " + quoted(times));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(readFile(times));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[10].rfind("10\tMainScene\t-\t-\t", 0), 0u) << lines[10];

    const std::string script = scratch("quit.txt");
    std::ofstream(script) << "quit\n";
    const std::string nowhere = quoted(scratch("no such folder") + "/times.tsv");
    for (const std::string& args :
         {"--offscreen --frames 1 --frame-times " + nowhere,
          "--offscreen --script " + quoted(script) + " --frame-times " + nowhere}) {
        const ProgramRun r = glintwick(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("glintwick: cannot write "), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << args;
    }
}

// A bad script stops the replay as it stops the headless player: the same
// line on standard error, the same status, the same lines before it.
TEST(DesktopReplay, ABadScriptGivesTheHeadlessPlayersErrorAndStatus) {
    if (!offscreenGlHere()) GTEST_SKIP() << "no offscreen OpenGL ES context here";
    const std::string folder = scratch("no such folder");
    for (const std::string& bad :
         {std::string("bogus 1 2"), std::string("wait -1"), std::string("tap 10"),
          std::string("wait 1\x01"), "shot '" + folder + "/x.png'"}) {
        SCOPED_TRACE(bad);
        const std::string script = scratch("bad.txt");
        std::ofstream(script, std::ios::binary) << "wait 0.5\n" << bad << "\nwait 1\n";
        const ProgramRun headless = glintwick("--headless --script " + quoted(script));
        const ProgramRun replay = glintwick("--offscreen --script " + quoted(script));
        EXPECT_EQ(headless.status, 2);
        EXPECT_EQ(replay.status, headless.status);
        EXPECT_EQ(replay.err, headless.err);
        EXPECT_EQ(linesOf(replay.err).size(), 1u) << replay.err;
        EXPECT_NE(replay.err.find("script line 2: "), std::string::npos) << replay.err;
        EXPECT_EQ(replay.out, headless.out);
    }
}

// In a window but with no display, the replay says so in the desktop's one
// line and starts nothing.
TEST(DesktopReplay, AWindowWithoutADisplaySaysSo) {
    const std::string script = scratch("quit.txt");
    std::ofstream(script) << "quit\n";
    // SDL's displayless driver stands for a machine without a display.
    const ProgramRun r = glintwick("--script " + quoted(script), "SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("glintwick: no display found"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// A replay takes its frames and input from the script: --frames and --record
// with --script are refused like any bad switch.
TEST(DesktopReplay, SwitchesThatWouldFightTheScriptAreRefused) {
    const std::string script = scratch("quit.txt");
    std::ofstream(script) << "quit\n";
    for (const char* other : {"--frames 3", "--record x.txt"}) {
        const ProgramRun r = glintwick("--offscreen --script " + quoted(script) + " " + other);
        EXPECT_EQ(r.status, 2) << other;
        EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("--script"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << other;
    }
}

// The game in the window (offscreen), played by mouse events and recorded;
// the recording, replayed by the program, ends in the same scene with every
// node where the window left it.
class WindowRecording : public ::testing::Test {
  protected:
    void SetUp() override {
        options.offscreen = true;
        options.vsync = false;
        options.assetRoot = GLINTWICK_ASSETS;
        options.seed = 1;
        app.initGLContextAttrs();
        std::string error;
        int code = 0;
        platform = sdl::DesktopPlatform::create(options, engine::Application::glContextAttrs(),
                                                &error, &code, &log);
        if (!platform) GTEST_SKIP() << error;
        director = std::make_unique<engine::Director>(platform->services());
        platform->attach(*director);
        platform->setRecorder(&recorder);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }
    void TearDown() override {
        director.reset();
        platform.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform->frame();
    }
    void mouse(Uint32 type, int x, int y) {
        platform->handleEvent(desktop_test::mouseEvent(type, x, y));
    }
    void click(int x, int y) {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        frames(1);
        mouse(SDL_MOUSEBUTTONUP, x, y);
    }
    // Window pixels, y down: the title's play button, the selection's next
    // arrow, then the centre card (the reception's), which wipes into the room.
    void clickToTheReceptionsCard() {
        frames(20);
        click(220, 439);
        frames(30);
        click(868, 362);
        frames(66);
        click(480, 377);
    }
    // Runs `settle` more frames, then replays the recording (and as many
    // frames) with the program and compares the two end states; returns
    // what the replay printed.
    std::string replayEndsTheSame(int settle, const std::string& scene) {
        frames(settle);
        platform->setRecorder(nullptr);
        const std::string endState = glintwick::dumpSceneJson(director->getRunningScene());
        EXPECT_NE(endState.find("{\"type\":\"" + scene + "\""), std::string::npos)
            << "the clicks did not reach the " << scene << ":\n"
            << recording.str();
        const std::string script = scratch("recorded.txt");
        std::ofstream(script) << recording.str() << "frames " << settle << "\ndump\n";
        const ProgramRun r = glintwick("--offscreen --seed 1 --script " + quoted(script));
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = linesOf(r.out);
        const std::string last = lines.empty() ? "" : lines.back();
        const std::size_t at = last.find(" dump ");
        EXPECT_TRUE(at != std::string::npos && last.substr(at + 6) == endState)
            << "the replay ends elsewhere:\n"
            << recording.str();
        return r.out;
    }

    sdl::DesktopOptions options;
    AppDelegate& app = glintwick::nativeStartup();
    desktop_test::LinesLog log;
    std::unique_ptr<sdl::DesktopPlatform> platform;
    std::unique_ptr<engine::Director> director;
    std::ostringstream recording;
    script::ScriptRecorder recorder{recording};
};

// Into the reception, then its first item dragged up the room.
TEST_F(WindowRecording, ClicksAndADragReplayToTheSameNodes) {
    clickToTheReceptionsCard();
    frames(72);
    mouse(SDL_MOUSEBUTTONDOWN, 825, 620);
    for (int step = 1; step <= 6; ++step) {
        frames(1);
        mouse(SDL_MOUSEMOTION, 825 - 40 * step, 620 - 80 * step);
    }
    mouse(SDL_MOUSEBUTTONUP, 585, 140);
    replayEndsTheSame(45, "ReceptionScene");
}

// The dress-up's card, its three clothes and its next button, then the
// loading screen, which goes on when the simulated ad has closed (the window's
// host answers so after four seconds; a replay's host answers false unless
// the recording says otherwise), into the reception.
TEST_F(WindowRecording, TheAdsCloseIsRecordedAndReplayed) {
    frames(20);
    click(220, 439);
    frames(30);
    click(480, 377);
    frames(72);
    for (auto [x, y] : {std::pair{851, 319}, {847, 198}, {855, 431}, {885, 100}}) click(x, y);
    replayEndsTheSame(360, "ReceptionScene");
    EXPECT_NE(recording.str().find("\nhost answer isInterstialClosed true\n"), std::string::npos)
        << recording.str();
}

// The window run ends the process as soon as it is done (in builds without a
// leak check at exit): whatever it was asked to write is all there, with the
// run's status, whether the audio device opened or is still being stopped as
// the run ends.
TEST(DesktopRunEnd, EverythingAskedForIsWrittenWithTheRunsStatus) {
    if (!offscreenGlHere()) GTEST_SKIP() << "no offscreen OpenGL ES context here";
    struct Case {
        const char* name;
        const char* audio;  // environment for SDL's audio
    };
    for (const Case& c :
         {Case{"a device", "SDL_AUDIODRIVER=dummy"},
          Case{"no device", "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent-folder/a.raw"}}) {
        const std::string shot = scratch("shot.png"), times = scratch("times.tsv"),
                          record = scratch("record.txt");
        const ProgramRun run =
            glintwick("--offscreen --frames 4 --screenshot " + quoted(shot) + " --frame-times " +
                          quoted(times) + " --record " + quoted(record),
                      c.audio);
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        const std::string png = readFile(shot);
        const auto image = engine::decodePng(engine::Bytes(png.begin(), png.end()));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->width, 960) << c.name;
        EXPECT_EQ(linesOf(readFile(times)).size(), 5u) << c.name;
        EXPECT_EQ(readFile(record).rfind("# recorded input", 0), 0u) << c.name;
        EXPECT_NE(run.err.find("banner shown"), std::string::npos) << c.name << ": " << run.err;
    }
}

// A host method that --missing takes away is missing in the replay too, from
// the script's first line on (the player's start-up runs before it: there the
// title still shows its banner).
class WindowRecordingWithoutTheBanner : public WindowRecording {
  protected:
    WindowRecordingWithoutTheBanner() { options.missingMethods = {"showAddBanner"}; }
};

TEST_F(WindowRecordingWithoutTheBanner, TheMissingMethodIsRecorded) {
    clickToTheReceptionsCard();
    const std::string replayed = replayEndsTheSame(72, "ReceptionScene");
    const std::vector<std::string> lines = linesOf(recording.str());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "host missing showAddBanner");
    // The reception asks for the banner as it opens; the replay's host lacks it.
    EXPECT_NE(replayed.find(" scene ReceptionScene\n"), std::string::npos) << replayed;
    const std::size_t first = replayed.find(" host showAddBanner\n");
    EXPECT_LT(first, replayed.find(" scene MainScene\n")) << replayed;
    EXPECT_EQ(replayed.find(" host showAddBanner\n", first + 1), std::string::npos) << replayed;
}

}  // namespace
