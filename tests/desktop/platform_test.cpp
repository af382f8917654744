// The desktop platform end to end, offscreen: start-up, the frame loop and
// screenshots, mouse and keys, the window's life, the host's overlays.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DesktopTestSupport.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Sprite.h"
#include "platform/sdl/DesktopPlatform.h"
#include "platform/sdl/ResidentMemory.h"
#include "platform/sdl/SdlMixerAudioLibrary.h"

using namespace desktop_test;
using engine::Color4B;
using engine::Image;
using engine::Vec2;

namespace {

// Window height in pixels for PlatformTest, used to count rows from the bottom edge: kH - 10 is
// row 310.
constexpr int kH = 320;

// Gives nullopt when the file cannot be opened, so a screenshot that was not written fails the
// caller's check instead of being decoded as empty data.
std::optional<Image> readPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const engine::Bytes bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    return engine::decodePng(bytes);
}

// The game's side of start-up, as the application object does it.
engine::Scene* launchScene(const char* picture) {
    // A director must exist already: the platform tests make one and attach it before they call
    // this, and runDesktop has to have one by the time it calls launch.
    engine::Director* d = engine::Director::current();
    auto* view = engine::GLView::create("Glintwick");
    // The design is 960 x 640 whatever the window's size, so a 480 x 320 window shows two units a
    // pixel and a 240 x 160 one shows four.
    view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::ExactFit);
    d->setOpenGLView(view);
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* s = engine::Sprite::create(picture);
    s->setPosition(480, 320);
    // The 8 x 8 picture becomes 160 x 160 units, which is 40 x 40 pixels in a 240 x 160 window:
    // large enough to sample its middle without meeting a blended edge.
    s->setScale(20);
    scene->addChild(s);
    d->runWithScene(scene);
    return scene;
}

TEST(RunDesktop, OffscreenRunDrawsTheFramesAndWritesTheScreenshot) {
    TempFolder folder;
    folder.picture("dot.png", solidImage(8, 8, {30, 160, 90, 255}));
    const auto shot = folder.root / "shot.png";
    const auto parsed =
        sdl::parseDesktopOptions({"--offscreen", "--frames", "3", "--size", "240x160", "--assets",
                                  folder.root.string(), "--screenshot", shot.string()});
    ASSERT_TRUE(parsed.ok) << parsed.error;

    // Keeps the order of the callbacks as well as their number: the context attributes have to be
    // asked for before launch, and both come once.
    std::vector<std::string> calls;
    int ticks = 0;
    LinesLog log;
    sdl::DesktopApp app;
    app.initGLContextAttrs = [&] { calls.push_back("attrs"); };
    app.launch = [&] {
        calls.push_back("launch");
        // An interval of 0 runs the callback in each frame, so three frames must give three ticks.
        launchScene("dot.png")->schedule([&](float) { ++ticks; }, 0, "count");
        return true;
    };
    const int code = sdl::runDesktop(parsed.options, app, &log);
    // This exit code means that no context could be made, which says nothing about the code under
    // test, so the test skips rather than fails.
    if (code == sdl::kExitCannotStart) GTEST_SKIP() << "no offscreen OpenGL ES context here";
    EXPECT_EQ(code, sdl::kExitOk);
    EXPECT_EQ(calls, (std::vector<std::string>{"attrs", "launch"}));
    EXPECT_EQ(ticks, 3);
    const auto img = readPng(shot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 240);
    EXPECT_EQ(img->height, 160);
    // (120, 80) is the middle of the shot and falls on the sprite; (5, 5) is background, which
    // must come out black and opaque.
    EXPECT_EQ(pixelAt(*img, 120, 80), (Color4B{30, 160, 90, 255}));
    EXPECT_EQ(pixelAt(*img, 5, 5), (Color4B{0, 0, 0, 255}));
}

TEST(RunDesktop, WithoutADisplaySaysSoAndExits) {
    // SDL falls back to its displayless driver when there is no display; the
    // environment variable makes that happen here even on a desktop.
    const char* before = std::getenv("SDL_VIDEODRIVER");
    // A copy, because the setenv below may invalidate the pointer from getenv. The pointer itself
    // is used later only to tell set from unset.
    const std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    sdl::DesktopOptions options;  // a window is wanted
    bool launched = false;
    sdl::DesktopApp app;
    // Assigns and returns true in one go; the flag shows whether start-up got as far as the game.
    app.launch = [&] { return launched = true; };
    ::testing::internal::CaptureStderr();
    // No log is passed here, so the message is looked for on standard error.
    const int code = sdl::runDesktop(options, app);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Put back before the checks, so later tests in this process find the driver setting they
    // started with.
    if (before)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(code, sdl::kExitCannotStart);
    EXPECT_FALSE(launched);
    EXPECT_NE(err.find("no display found"), std::string::npos) << err;
    EXPECT_NE(err.find("glintwick --headless"), std::string::npos) << err;
}

// Runs a platform in an offscreen 480 x 320 window with a director and one scene, whose listeners
// write down what reaches the game. Tests push SDL events in by hand and step frames themselves,
// so nothing depends on real input or on the clock.
class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override { start({}); }
    // Apart from SetUp so that a derived fixture can add options. A failed assertion or a skip
    // returns from here only, so it has to stay the last call in SetUp.
    void start(std::vector<std::string> extra) {
        folder.picture("dot.png", solidImage(8, 8, {30, 160, 90, 255}));
        std::vector<std::string> args = {"--offscreen", "--size", "480x320", "--assets",
                                         folder.root.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto parsed = sdl::parseDesktopOptions(args);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        std::string error;
        int code = 0;
        platform = sdl::DesktopPlatform::create(parsed.options, {}, &error, &code, &log);
        if (!platform) GTEST_SKIP() << "no offscreen OpenGL ES context here: " << error;
        // The order is fixed: the director is built from the platform's services, attach joins the
        // two, and launchScene then finds the director through Director::current().
        director = std::make_unique<engine::Director>(platform->services());
        platform->attach(*director);
        scene = launchScene("dot.png");
        auto* touches = engine::TouchListener::create();
        touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            // getLocation is in design units with y upwards, while the events sent in are in
            // window pixels with y downwards.
            heard.push_back({"began", t->id(), t->getLocation()});
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
            heard.push_back({"moved", t->id(), t->getLocation()});
        };
        touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
            heard.push_back({"ended", t->id(), t->getLocation()});
        };
        touches->onTouchCancelled = [this](engine::Touch* t, engine::Event*) {
            heard.push_back({"cancelled", t->id(), t->getLocation()});
        };
        scene->addEventListener(touches);
        auto* keys = engine::KeyListener::create();
        keys->onKeyReleased = [this](engine::KeyCode c, engine::Event*) {
            keysHeard.push_back(static_cast<int>(c));
        };
        scene->addEventListener(keys);
        // One frame runs before the test body, so tests begin with a scene that has been drawn and
        // with what the platform starts in its first frame already started.
        platform->frame();
    }
    // The director goes first because it works on the platform's services. Doing it here rather
    // than by member destruction also matters: heard and keysHeard are declared last and would be
    // destroyed first, while the listeners that write to them still existed. After a skip both
    // pointers are null and the resets do nothing.
    void TearDown() override {
        director.reset();
        platform.reset();
    }

    // Goes straight to the platform and not through SDL's queue, so its effect can be checked as
    // soon as the call returns.
    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        platform->handleEvent(mouseEvent(type, x, y, button));
    }
    // A repeat other than 0 marks the key-downs SDL sends while a key is held.
    void key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        platform->handleEvent(e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        platform->handleEvent(e);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform->frame();
    }
    // "()V" is the JNI signature for no arguments and no result. The bool tells whether the host
    // has the method, not what the method did.
    bool hostCall(const char* method) {
        return platform->host().callStaticVoid("AppActivity", method, "()V");
    }

    // One touch callback as the game got it, with the place in design units.
    struct Heard {
        std::string phase;
        int id;
        Vec2 at;
    };
    TempFolder folder;
    LinesLog log;
    std::unique_ptr<sdl::DesktopPlatform> platform;
    std::unique_ptr<engine::Director> director;
    // Borrowed, not owned: set by start and not to be used once the director is gone.
    engine::Scene* scene = nullptr;
    std::vector<Heard> heard;
    std::vector<int> keysHeard;
};

TEST_F(PlatformTest, TheMouseIsOneFingerInWindowPixels) {
    mouse(SDL_MOUSEMOTION, 10, 10);  // no button held: no touch
    mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    mouse(SDL_MOUSEMOTION, 240, 160);
    // A second button during a touch must neither start another finger nor end this one.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT);
    mouse(SDL_MOUSEBUTTONUP, 480, 320);
    // After the release the mouse is only hovering again, so six events leave three entries.
    mouse(SDL_MOUSEMOTION, 10, 10);
    ASSERT_EQ(heard.size(), 3u);
    // A pixel (x, y) becomes (2x, 640 - 2y): (240, 160) gives (480, 320), and the bottom right
    // corner (480, 320) gives (960, 0).
    const struct {
        const char* phase;
        Vec2 at;
    } expected[] = {{"began", {0, 640}}, {"moved", {480, 320}}, {"ended", {960, 0}}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(heard[i].phase, expected[i].phase);
        EXPECT_EQ(heard[i].id, 0);
        EXPECT_FLOAT_EQ(heard[i].at.x, expected[i].at.x) << i;
        EXPECT_FLOAT_EQ(heard[i].at.y, expected[i].at.y) << i;
    }
}

TEST_F(PlatformTest, EscapeAndBackAreTheBackKeyAndF3TogglesTheOverlay) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_AC_BACK);
    key(SDL_KEYUP, SDLK_a);
    // Two entries from four events: the key-down has no listener here, the two releases arrive as
    // the same code, and the letter key adds nothing.
    EXPECT_EQ(keysHeard, (std::vector<int>{6, 6}));

    EXPECT_FALSE(platform->debugOverlay().visible());
    key(SDL_KEYDOWN, SDLK_F3);
    key(SDL_KEYDOWN, SDLK_F3, 1);  // held down: one toggle
    key(SDL_KEYUP, SDLK_F3);
    EXPECT_TRUE(platform->debugOverlay().visible());
    EXPECT_EQ(keysHeard.size(), 2u) << "F3 is the platform's, not the game's";

    // 40 frames of 1/60 s are about 0.67 s of game time before the text and the frame rate are
    // read.
    frames(40);
    const Image img = platform->captureLastFrame();
    // The overlay's yellow text in the top-left corner.
    int yellow = 0;
    // Counts pixels of exactly the text colour, each true comparison adding 1. The low bound
    // leaves the wording and the shape of the letters free to change.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) yellow += pixelAt(img, x, y) == Color4B{255, 255, 120, 255};
    EXPECT_GT(yellow, 100);
    // Formats made-up figures, so the result does not depend on the scene; 5 * 1024 * 1024 bytes
    // must read 5.0, so a megabyte here is 1024 * 1024.
    const auto lines = platform->debugOverlay().lines({3, 42, 5 * 1024 * 1024});
    EXPECT_EQ(lines[2], "DRAW CALLS 3  NODES 42");
    EXPECT_EQ(lines[3], "TEXTURES 5.0 MB");
    EXPECT_NEAR(platform->debugOverlay().framesPerSecond(), 60, 0.5)
        << "offscreen frames are 1/60 s apart";
}

TEST_F(PlatformTest, MinimisingIsTheBackgroundAndRestoringTheForeground) {
    window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(platform->inBackground());
    EXPECT_FALSE(director->isAnimating());
    // A repeated minimise must not be counted: one restore is enough to get the director running
    // again.
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(director->isAnimating());

    std::vector<std::string> calls;
    // Set only now, so the changes above are not in calls. Below, doubled window events must still
    // give one call for each real change.
    platform->setLifecycle([&] { calls.push_back("background"); },
                           [&] { calls.push_back("foreground"); });
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
    // The press began a touch and the first minimise cancelled it; the repeated events add
    // nothing.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].phase, "cancelled") << "a finger held down is let go when the app leaves";
}

TEST_F(PlatformTest, BannerIsDrawnAlongTheBottomEdge) {
    EXPECT_TRUE(hostCall("showAddBanner"));
    // The picture checked is that of the last frame, so a call to the host shows only after
    // another frame.
    frames(1);
    const Image shown = platform->captureLastFrame();
    EXPECT_EQ(pixelAt(shown, 300, kH - 10), (Color4B{238, 238, 228, 255}));
    // Row 260 lies above the banner and row 310 inside it, which bounds the banner's height as
    // well as its place.
    EXPECT_EQ(pixelAt(shown, 300, kH - 60), (Color4B{0, 0, 0, 255}));
    hostCall("hideAddBanner");
    frames(1);
    EXPECT_EQ(pixelAt(platform->captureLastFrame(), 300, kH - 10), (Color4B{0, 0, 0, 255}));
}

TEST_F(PlatformTest, FullScreenAdCoversTheWindowAndTakesTheFinger) {
    // This finger is still down when the ad appears, so that the cancel can be checked below.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    hostCall("requestNewInterstitial");
    frames(60);  // one second of frames: the ad has loaded
    hostCall("showAdmobInterstitial");
    frames(1);
    ASSERT_TRUE(platform->host().adOnScreen());
    EXPECT_EQ(platform->renderer().lastFrameStats().drawCalls, 0u)
        << "nothing of the game is drawn under the ad";
    EXPECT_EQ(pixelAt(platform->captureLastFrame(), 5, 5), (Color4B{24, 32, 64, 255}));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].phase, "cancelled");
    // A new press and the back key while the ad is up: both counts must stay as they were.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    key(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_EQ(heard.size(), 2u) << "the game hears nothing under the ad";
    EXPECT_TRUE(keysHeard.empty());

    // 180 frames are three seconds at 1/60 s; by then the ad must be gone and the game drawn
    // again.
    frames(180);
    EXPECT_FALSE(platform->host().adOnScreen());
    EXPECT_GT(platform->renderer().lastFrameStats().drawCalls, 0u) << "the game shows again";
    // "()Z" is the JNI signature for no arguments and a boolean result; the game can ask this way
    // whether the ad has gone.
    EXPECT_EQ(platform->host().callStaticBool("AppActivity", "isInterstialClosed", "()Z"), true);
}

TEST_F(PlatformTest, QuitDialogueCannotShowOffscreenAndTheGameGoesOn) {
    // The method is found, hence true, even though no dialogue can appear; the game must not take
    // that for a wish to quit.
    EXPECT_TRUE(hostCall("showExitDialogue"));
    EXPECT_FALSE(platform->quitRequested());
    EXPECT_EQ(log.count("quit dialogue"), 1u);
}

TEST_F(PlatformTest, ScreenshotThatCannotBeWrittenIsAFailure) {
    // The folder in the path does not exist, so the file cannot be opened: the caller gets false
    // and the log one line.
    EXPECT_FALSE(platform->writeScreenshot((folder.root / "no such folder" / "shot.png").string()));
    EXPECT_EQ(log.count("could not write the screenshot"), 1u);
}

class MissingMethodsTest : public PlatformTest {
  protected:
    // Replaces the base SetUp instead of calling it, so the platform is started once, with both
    // methods switched off from the beginning.
    void SetUp() override { start({"--missing", "showAddBanner", "--missing", "openURL"}); }
};

// No window presents the offscreen frames, so the loop itself must hand each
// frame's GL work over; otherwise the driver keeps every frame's commands and
// memory grows by the frame.
TEST_F(PlatformTest, OffscreenFramesKeepResidentMemoryFlat) {
#if defined(GLINTWICK_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer's quarantine holds freed memory: resident memory is "
                    "measured in the normal build";
#endif
    // 300 sprites give each frame real GL work, so commands the driver held on to would add up to
    // something measurable.
    for (int i = 0; i < 300; ++i) {
        engine::Sprite* s = engine::Sprite::create("dot.png");
        s->setPosition(static_cast<float>(i * 3 % 960), static_cast<float>(i * 7 % 640));
        s->setScale(4);
        scene->addChild(s);
    }
    // Warm-up: caches and the driver's own buffers fill before the first reading and are not taken
    // for growth.
    frames(300);
    const std::uint64_t before = sdl::residentBytes();
    ASSERT_GT(before, 0u) << "no /proc/self/statm";
    frames(2700);
    // The sizes are unsigned, so a process that shrank has to count as no growth: with 100 MB
    // before and 90 MB now, 90 - min(100, 90) is 0, where 90 - 100 would wrap round.
    const std::uint64_t grown = sdl::residentBytes() - std::min(before, sdl::residentBytes());
    // 32 MB over 2700 frames allows about 12 kB a frame.
    EXPECT_LT(grown, 32u << 20) << "resident memory grew by " << (grown >> 10) << " kB";
}

TEST_F(MissingMethodsTest, SwitchedOffMethodsAreNotFound) {
    EXPECT_FALSE(hostCall("showAddBanner"));
    // Switching off one method must leave its neighbours in place.
    EXPECT_TRUE(hostCall("hideAddBanner"));
    EXPECT_FALSE(platform->host().callStaticVoidWithString(
        "EngineActivity", "openURL", "(Ljava/lang/String;)V", "https://example.org/"));
    frames(1);
    EXPECT_EQ(pixelAt(platform->captureLastFrame(), 300, kH - 10), (Color4B{0, 0, 0, 255}));
}

// Music asked for at launch (as the title does) plays once the first frame is
// on the screen, when the mixer opens; nothing in the window waits for it.
TEST(DesktopAudio, MusicAskedAtLaunchPlaysOnceTheFirstFrameIsShown) {
    TempFolder folder;
    folder.picture("dot.png", solidImage(8, 8, {30, 160, 90, 255}));
    // Ten seconds of tone, asked for as a loop, so the music cannot run out during the two frames.
    const engine::Bytes wav = toneWav(10.0);
    std::ofstream(folder.root / "theme.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    const auto parsed = sdl::parseDesktopOptions(
        {"--offscreen", "--size", "240x160", "--assets", folder.root.string()});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    LinesLog log;
    std::string error;
    int code = 0;
    auto platform = sdl::DesktopPlatform::create(parsed.options, {}, &error, &code, &log);
    if (!platform) GTEST_SKIP() << "no offscreen OpenGL ES context here: " << error;
    engine::Director director(platform->services());
    platform->attach(director);
    launchScene("dot.png");
    director.audio().playBackgroundMusic("theme.wav", true);
    EXPECT_FALSE(platform->audio().started()) << "SDL's audio starts in the first frame";
    EXPECT_FALSE(platform->audio().deviceOpen()) << "the mixer opens after the first frame";
    // Already true with no device open: the request is remembered, and the engine's answer alone
    // does not prove that there is sound.
    EXPECT_TRUE(director.audio().isBackgroundMusicPlaying());
    platform->frame();
    EXPECT_TRUE(platform->audio().started());
    if (log.count("no audio device")) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    ASSERT_TRUE(platform->audio().deviceOpen());
    std::string why;
    // Asks SDL_mixer itself, because the engine's own answer was true before the mixer opened.
    const auto mixer = sdl::MixerLibrary::load(sdl::MixerLibrary::kDefaultPath, &why);
    ASSERT_TRUE(mixer) << why;
    EXPECT_NE(mixer->Mix_PlayingMusic(), 0);
    // The second frame checks that the music goes on and that nothing in the frame loop stops it.
    platform->frame();
    EXPECT_NE(mixer->Mix_PlayingMusic(), 0);
    // The message reads the first line only when the check fails, and then there is one.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Where the desktop keeps its shader programs: a later start takes them from
// the folder it is given, and with an empty one none are kept.
TEST(DesktopPrograms, ALaterStartTakesThemFromTheFolderItIsGiven) {
    TempFolder folder;
    folder.picture("dot.png", solidImage(8, 8, {30, 160, 90, 255}));
    struct Case {
        const char* name;
        std::filesystem::path cache;
        int takenAtTheSecondStart;
    };
    const Case cases[] = {{"InAFolder", folder.root / "programs", 2}, {"Nowhere", {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // -1 is no possible count. Both starts overwrite it, so the check after the loop sees the
        // second one.
        int taken = -1;
        // The first start fills the folder and the second reads it. Director and platform are
        // destroyed at the end of each pass, so the second start gets a new context and can take
        // programs only from disk.
        for (int start = 0; start < 2; ++start) {
            auto parsed = sdl::parseDesktopOptions(
                {"--offscreen", "--size", "240x160", "--assets", folder.root.string()});
            ASSERT_TRUE(parsed.ok) << parsed.error;
            parsed.options.programCache = c.cache;
            LinesLog log;
            std::string error;
            int code = 0;
            auto platform = sdl::DesktopPlatform::create(parsed.options, {}, &error, &code, &log);
            if (!platform) GTEST_SKIP() << "no offscreen OpenGL ES context here: " << error;
            // Asked after the platform is made, because the answer comes from the driver of a
            // current context.
            if (!gles::driverGivesProgramBinaries())
                GTEST_SKIP() << "this driver gives no program binaries";
            engine::Director director(platform->services());
            platform->attach(director);
            launchScene("dot.png");
            // The count is read after a frame has been drawn, so programs made on first use are
            // included.
            platform->frame();
            taken = platform->renderer().programsFromBinaries();
        }
        EXPECT_EQ(taken, c.takenAtTheSecondStart);
    }
    // Looks for one program by its file name, which also shows that the first case wrote to the
    // folder it was given.
    EXPECT_TRUE(std::filesystem::exists(folder.root / "programs" / "quad-one-tint.program"));
}

}  // namespace
