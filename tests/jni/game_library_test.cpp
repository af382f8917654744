// The game's own native library (libglintwick_native.so) driven the way the
// host activity drives it, in a JVM under -Xcheck:jni: an OpenGL ES 2 context
// current on the calling thread, the packaged assets handed over through the
// host's asset manager, then frames, touches and a lost context. What it draws
// is compared with the desktop build's shot of the same frame: the game on the
// headless runner, drawn offscreen as the headless player's `shot` does (the
// library keeps its own copy of the engine and the game, hidden inside it).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/render/Image.h"
#include "host/jni/LocalRef.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/headless/Runner.h"
#include "support/Capture.h"
#include "support/EglContext.h"
#include "support/JniTest.h"

namespace {

using jnitest::arg;

constexpr const char* kGameLib = "org/quillmoor/glintwick/GameLib";
constexpr const char* kDriver = "org/quillmoor/glintwick/testing/GameDriver";
constexpr jint kWidth = 960;
constexpr jint kHeight = 640;
constexpr jfloat kFrame = 1.0f / 60.0f;

// The desktop build's picture of the game `frames` frames after launch.
engine::Image desktopShot(int frames) {
    std::string why;
    auto context = jnitest::EglContext::create(kWidth, kHeight, &why);
    if (!context) {
        ADD_FAILURE() << why;
        return {};
    }
    headless::Runner::Options options;
    options.assetRoot = GLINTWICK_ASSETS;
    headless::Runner runner(options);
    AppDelegate& app = glintwick::nativeStartup();
    app.initGLContextAttrs();
    app.applicationDidFinishLaunching();
    runner.frames(frames);
    engine::DrawList list;
    runner.director().buildDrawList(list);
    gles::GlesRenderer renderer(&runner.log());
    renderer.setFramebufferSize(kWidth, kHeight);
    renderer.render(list, runner.director().getWinSize());
    return renderer.readPixels();
}

struct Difference {
    int largest = 0;       // largest channel difference
    double over = 0;       // share of pixels with a channel off by more than 24
    double fromBlack = 0;  // mean channel value of `a` (how much is drawn at all)
};

Difference compare(const engine::Image& a, const engine::Image& b) {
    Difference d;
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) {
        d.largest = 255;
        d.over = 1;
        return d;
    }
    std::size_t over = 0;
    double sum = 0;
    for (std::size_t p = 0; p < a.rgba.size(); p += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            worst = std::max(worst, std::abs(int(a.rgba[p + c]) - int(b.rgba[p + c])));
            sum += a.rgba[p + c];
        }
        d.largest = std::max(d.largest, worst);
        if (worst > 24) ++over;
    }
    const double pixels = static_cast<double>(a.rgba.size() / 4);
    d.over = static_cast<double>(over) / pixels;
    d.fromBlack = sum / (pixels * 3);
    return d;
}

// Drawn like the desktop build drew the same frame: at most a few stray
// pixels off (rounding of the scaled pictures), and something drawn at all.
::testing::AssertionResult drawnLike(const engine::Image& frame, const engine::Image& expected) {
    const Difference d = compare(frame, expected);
    if (d.fromBlack < 20 || d.over > 0.002)
        return ::testing::AssertionFailure()
               << "mean level " << d.fromBlack << ", " << d.over * 100
               << "% of the pixels off by more than 24 (largest " << d.largest << ")";
    return ::testing::AssertionSuccess();
}

class GameLibraryTest : public jnitest::JniTest {
  protected:
    static void SetUpTestSuite() {
        title240 = desktopShot(240);
        title241 = desktopShot(241);
        JNIEnv* e = jnitest::env();
        jnihost::LocalRef<jstring> path(e, e->NewStringUTF(GLINTWICK_GAME_LIBRARY));
        jnitest::callVoid(kDriver, "load", "(Ljava/lang/String;)V", {arg(path.get())});
        // The host's asset manager over the committed assets.
        jnihost::LocalRef<jclass> type(e, e->FindClass("android/content/res/AssetManager"));
        ASSERT_TRUE(type);
        jmethodID make = e->GetMethodID(type.get(), "<init>", "(Ljava/lang/String;)V");
        jnihost::LocalRef<jstring> root(e, e->NewStringUTF(GLINTWICK_ASSETS));
        jnihost::LocalRef<jobject> assets(e, e->NewObject(type.get(), make, root.get()));
        jnitest::callVoid(kGameLib, "nativeSetAssetManager",
                          "(Landroid/content/res/AssetManager;)V", {arg(assets.get())});
    }

    void SetUp() override {
        JniTest::SetUp();
        newContext();
    }
    void TearDown() override {
        jnitest::callVoid(kGameLib, "nativeShutdown", "()V");
        context.reset();
        jnitest::takeHostCalls();
        JniTest::TearDown();
    }

    void newContext() {
        context.reset();
        std::string why;
        context = jnitest::EglContext::create(kWidth, kHeight, &why);
        ASSERT_TRUE(context) << why;
    }
    static void start() {
        jnitest::callInts(kDriver, "start", "(II)[I", {arg(kWidth), arg(kHeight)});
    }
    static void frames(jint count) {
        jnitest::callVoid(kDriver, "frames", "(IF)V", {arg(count), arg(kFrame)});
    }
    static void seconds(double s) { frames(static_cast<jint>(s * 60 + 0.5)); }
    // A tap at a design point (960 x 640, origin bottom-left) on the 960 x 640 screen.
    static void tap(float x, float y) {
        const jfloat sx = x, sy = static_cast<jfloat>(kHeight) - y;
        jnitest::callVoid(kDriver, "touch", "(IIFF)V",
                          {arg(jint{0}), arg(jint{0}), arg(sx), arg(sy)});
        frames(1);
        jnitest::callVoid(kDriver, "touch", "(IIFF)V",
                          {arg(jint{2}), arg(jint{0}), arg(sx), arg(sy)});
    }

    std::unique_ptr<jnitest::EglContext> context;
    static engine::Image title240, title241;
};

engine::Image GameLibraryTest::title240;
engine::Image GameLibraryTest::title241;

TEST_F(GameLibraryTest, DrawsTheTitleScreenAndDrawsOnInANewContext) {
    jnitest::Capture systemLog(2);
    start();
    frames(240);
    const engine::Image title = context->readPixels();
    EXPECT_TRUE(drawnLike(title, title240));

    // The host lost its EGL context: a new one, the surface again, and on.
    newContext();
    start();
    frames(1);
    EXPECT_TRUE(drawnLike(context->readPixels(), title241));

    const std::string logged = systemLog.finish();
    EXPECT_EQ(logged.find("W/"), std::string::npos) << logged;  // no picture missing, no GL error
    EXPECT_NE(logged.find("I/audio: no audio backend in this build"), std::string::npos) << logged;
}

TEST_F(GameLibraryTest, PlaysFromTheTitleThroughTheSelectionIntoTheReception) {
    jnitest::Capture systemLog(2);
    start();
    seconds(2);
    tap(220, 201);  // play
    seconds(1.5);
    tap(868, 278);  // the carousel's next card: the reception
    seconds(1.2);
    tap(480, 263);  // the card in the middle
    seconds(2);
    const std::string logged = systemLog.finish();

    std::vector<std::string> scenes;
    for (std::size_t at = logged.find("I/glintwick: scene "); at != std::string::npos;
         at = logged.find("I/glintwick: scene ", at + 1)) {
        const std::size_t from = at + std::string("I/glintwick: scene ").size();
        scenes.push_back(logged.substr(from, logged.find('\n', from) - from));
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"MainScene", "SelectionScene", "ReceptionScene"}))
        << logged;
}

}  // namespace
