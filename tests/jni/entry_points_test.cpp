// The native library driven the way the host activity drives it: Java calls
// the GameLib native methods of the loaded library, which runs the test
// application (app/TestApplication.cpp) and reports back through the host
// bridge to the Java stand-in of the host activity.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/jni/LocalRef.h"
#include "platform/android/KeyCodes.h"
#include "support/Capture.h"
#include "support/JniTest.h"

namespace {

using jnitest::arg;
using jnitest::takeHostCalls;
using Calls = std::vector<std::string>;

// Checks the library from outside, by comparing the list of host calls it causes with the expected
// strings. Two things outlast a single call: the one game inside the library and the list of host
// calls, which takeHostCalls hands over and empties. A test therefore starts the game, drains the
// launch report, acts, and then compares the whole list, so an unexpected extra report fails as
// well as a lacking one. Some calls go to the library's GameLib methods directly, others through
// the Java driver class.
constexpr const char* kGameLib = "org/quillmoor/glintwick/GameLib";
constexpr const char* kDriver = "org/quillmoor/glintwick/testing/GameDriver";
constexpr jfloat kFrame = 1.0f / 60.0f;

enum Phase : jint { Begin = 0, Move = 1, End = 2, Cancel = 3 };
constexpr jint kKeyBack = 4;
constexpr jint kKeySpace = 62;
constexpr jint kKeyVolumeUp = 24;

struct Pointer {
    jint id;
    jfloat x, y;
};

// The library is loaded once for the suite, but its game is shut down after each test, so no test
// inherits a running game. Some tests have already shut it down themselves, so nativeShutdown must
// bear being called with no game running.
class GameLibTest : public jnitest::JniTest {
  protected:
    static void SetUpTestSuite() {
        JNIEnv* e = jnitest::env();
        jnihost::LocalRef<jstring> path(e, e->NewStringUTF(GLINTWICK_NATIVE_TEST_LIBRARY));
        jnitest::callVoid(kDriver, "load", "(Ljava/lang/String;)V", {arg(path.get())});
    }

    void TearDown() override {
        jnitest::callVoid(kGameLib, "nativeShutdown", "()V");
        JniTest::TearDown();
    }

    static std::vector<int> start(jint width, jint height) {
        return jnitest::callInts(kDriver, "start", "(II)[I", {arg(width), arg(height)});
    }
    static void frames(jint count, jfloat dt = kFrame) {
        jnitest::callVoid(kDriver, "frames", "(IF)V", {arg(count), arg(dt)});
    }
    static void touch(Phase phase, jint id, jfloat x, jfloat y) {
        jnitest::callVoid(kDriver, "touch", "(IIFF)V", {arg(jint{phase}), arg(id), arg(x), arg(y)});
    }
    // One event carrying several pointers; the arrays may differ in length.
    static void touches(Phase phase, const std::vector<jint>& ids, const std::vector<jfloat>& xs,
                        const std::vector<jfloat>& ys) {
        // The three arrays are sized separately, which lets a test send mismatched lengths. The
        // region calls copy the vectors into the Java arrays.
        JNIEnv* e = jnitest::env();
        jnihost::LocalRef<jintArray> idArray(e, e->NewIntArray(static_cast<jsize>(ids.size())));
        jnihost::LocalRef<jfloatArray> xArray(e, e->NewFloatArray(static_cast<jsize>(xs.size())));
        jnihost::LocalRef<jfloatArray> yArray(e, e->NewFloatArray(static_cast<jsize>(ys.size())));
        e->SetIntArrayRegion(idArray.get(), 0, static_cast<jsize>(ids.size()), ids.data());
        e->SetFloatArrayRegion(xArray.get(), 0, static_cast<jsize>(xs.size()), xs.data());
        e->SetFloatArrayRegion(yArray.get(), 0, static_cast<jsize>(ys.size()), ys.data());
        jnitest::callVoid(
            kDriver, "touches", "(I[I[F[F)V",
            {arg(jint{phase}), arg(idArray.get()), arg(xArray.get()), arg(yArray.get())});
    }
    static bool keyReleased(jint code) {
        return jnitest::callBool(kGameLib, "nativeKeyReleased", "(I)Z", {arg(code)});
    }
    static bool keyPressed(jint code) {
        return jnitest::callBool(kGameLib, "nativeKeyPressed", "(I)Z", {arg(code)});
    }
    static void lifecycle(const char* method) { jnitest::callVoid(kGameLib, method, "()V"); }
    static void surfaceChanged(jint width, jint height) {
        jnitest::callVoid(kGameLib, "nativeSurfaceChanged", "(II)V", {arg(width), arg(height)});
    }
    // The game time, as the test scene reports it on the space key.
    static std::string gameTime() {
        // The test scene answers on release, not on press. The caller must have drained the host
        // calls first: with anything but exactly one report, the whole list is returned as text,
        // so the comparison fails and shows what was there.
        keyReleased(kKeySpace);
        const Calls calls = takeHostCalls();
        return calls.size() == 1 ? calls[0] : testing::PrintToString(calls);
    }
};

TEST_F(GameLibTest, StartsTheApplicationAsTheHostAsks) {
    jnitest::Capture systemLog(2);
    const std::vector<int> attrs = start(1280, 720);
    const std::string logged = systemLog.finish();

    EXPECT_EQ(attrs, (std::vector<int>{5, 6, 5, 0, 16, 8}));  // what the application asked for
    EXPECT_EQ(takeHostCalls(), Calls{"probe launched Glintwick"});
    const auto first = logged.find("D/main: ");
    ASSERT_NE(first, std::string::npos) << logged;
    // Searching again from one past the first match proves that the line was logged exactly once.
    EXPECT_EQ(logged.find("D/main: ", first + 1), std::string::npos) << logged;
}

TEST_F(GameLibTest, TouchesLandOnDesignPointsWhateverTheAspectRatio) {
    struct Case {
        jint width, height;
        jfloat x, y;
        const char* design;
    };
    // Surface pixels count y downwards, design points upwards, and each axis has its own scale.
    // For 1280 x 720, the pixel (320, 540) gives x = 320 * 960 / 1280 = 240 and y = (720 - 540) *
    // 640 / 720 = 160.
    const Case cases[] = {
        {1280, 720, 1280, 0, "960.00 640.00"},  // top-right corner
        {1280, 720, 0, 720, "0.00 0.00"},       {1280, 720, 640, 360, "480.00 320.00"},
        {1280, 720, 320, 540, "240.00 160.00"}, {2048, 1536, 2048, 0, "960.00 640.00"},
        {800, 480, 200, 120, "240.00 480.00"},
    };
    for (const Case& c : cases) {
        start(c.width, c.height);
        takeHostCalls();
        touch(Begin, 0, c.x, c.y);
        touch(End, 0, c.x, c.y);
        EXPECT_EQ(takeHostCalls(), (Calls{std::string("probe began 0 ") + c.design,
                                          std::string("probe ended 0 ") + c.design}))
            << c.width << "x" << c.height << " at " << c.x << "," << c.y;
        // Ends this case's game so that the next size gets a launch of its own.
        lifecycle("nativeShutdown");
    }
}

TEST_F(GameLibTest, DeliversEveryPointerOfAnEvent) {
    // A surface of the design size makes both scales 1, so only y is flipped: pixel y 640 becomes
    // 0.
    start(960, 640);
    takeHostCalls();

    touches(Begin, {3, 7}, {0, 960}, {640, 0});
    EXPECT_EQ(takeHostCalls(), (Calls{"probe began 3 0.00 0.00", "probe began 7 960.00 640.00"}));

    // Unequal arrays count up to the shortest.
    touches(Move, {3, 7}, {480}, {320, 320});
    EXPECT_EQ(takeHostCalls(), Calls{"probe moved 3 480.00 320.00"});

    // Missing arrays carry no pointers.
    jnitest::callVoid(kGameLib, "nativeTouchesMove", "([I[F[F)V",
                      {arg(jobject{}), arg(jobject{}), arg(jobject{})});
    EXPECT_EQ(takeHostCalls(), Calls{});

    touches(Cancel, {3, 7}, {0, 0}, {640, 640});
    EXPECT_EQ(takeHostCalls(),
              (Calls{"probe cancelled 3 0.00 0.00", "probe cancelled 7 0.00 0.00"}));

    // More pointers than the library copies at once.
    std::vector<jint> ids;
    std::vector<jfloat> xs, ys;
    Calls expected;
    // Ids 100 to 136 with x from 0 to 360 make each pointer distinct, so one lost, repeated or out
    // of order shows up in the comparison.
    for (jint i = 0; i < 37; ++i) {
        ids.push_back(100 + i);
        xs.push_back(static_cast<jfloat>(i * 10));
        ys.push_back(640);
        expected.push_back("probe began " + std::to_string(100 + i) + " " + std::to_string(i * 10) +
                           ".00 0.00");
    }
    touches(Begin, ids, xs, ys);
    EXPECT_EQ(takeHostCalls(), expected);
}

TEST_F(GameLibTest, SurfaceChangesRescaleTouches) {
    start(1280, 720);
    surfaceChanged(2048, 1536);
    surfaceChanged(0, 0);  // not a usable surface: ignored
    takeHostCalls();
    // Scaled by the last usable size: 2048 * 960 / 2048 = 960, and for the move (1536 - 768) * 640
    // / 1536 = 320. The old 1280 x 720 would give other numbers.
    touch(Begin, 0, 2048, 0);
    touch(Move, 0, 1024, 768);
    EXPECT_EQ(takeHostCalls(),
              (Calls{"probe began 0 960.00 640.00", "probe moved 0 480.00 320.00"}));
}

TEST_F(GameLibTest, BackKeyAsksTheHostForItsExitDialogue) {
    start(1280, 720);
    takeHostCalls();
    EXPECT_TRUE(keyPressed(kKeyBack));
    EXPECT_TRUE(keyReleased(kKeyBack));
    // The 6 is the engine's own value for Back, not Android's 4. The release shows only the
    // dialogue call, because the scene reports no "released" line for this key.
    EXPECT_EQ(takeHostCalls(), (Calls{"probe pressed 6", "showExitDialogue"}));

    // False tells the host that the library did not take the key; volume up has no engine key, so
    // the scene hears nothing either.
    EXPECT_FALSE(keyReleased(kKeyVolumeUp));  // the host's key
    EXPECT_EQ(takeHostCalls(), Calls{});
}

TEST_F(GameLibTest, PauseFreezesTheGameAndResumeGoesOnFromThere) {
    start(1280, 720);
    frames(3);
    takeHostCalls();

    lifecycle("nativeOnPause");
    lifecycle("nativeOnPause");  // passed on once
    frames(30);
    EXPECT_EQ(takeHostCalls(), Calls{"probe background"});
    // Three frames of 1/60 s make 0.05; the 30 frames sent while paused add nothing. Keys still
    // reach the scene during the pause, or the time could not be asked for. After the resume one
    // more frame gives 4/60 = 0.0667.
    EXPECT_EQ(gameTime(), "probe time 0.0500");

    lifecycle("nativeOnResume");
    lifecycle("nativeOnResume");
    frames(1);
    EXPECT_EQ(takeHostCalls(), Calls{"probe foreground"});
    EXPECT_EQ(gameTime(), "probe time 0.0667");
}

TEST_F(GameLibTest, IgnoresCallsBeforeTheSurfaceExists) {
    frames(5);
    touch(Begin, 0, 10, 10);
    EXPECT_FALSE(keyReleased(kKeyBack));
    lifecycle("nativeOnResume");
    lifecycle("nativeOnPause");
    surfaceChanged(640, 480);
    EXPECT_EQ(takeHostCalls(), Calls{});

    start(1280, 720);
    EXPECT_EQ(takeHostCalls(), Calls{"probe launched Glintwick"});
    // The five early frames must not be saved up and counted once the game starts.
    EXPECT_EQ(gameTime(), "probe time 0.0000");
}

TEST_F(GameLibTest, ANewSurfaceKeepsTheRunningGame) {
    start(1280, 720);
    frames(2);
    takeHostCalls();
    // Calls the library's own method while a game runs. The touch at x = 1920 landing on 960 shows
    // that the new size was taken, and the time of 2/60 = 0.0333 that the game was kept.
    jnitest::callVoid(kGameLib, "nativeInit", "(II)V", {arg(jint{1920}), arg(jint{1080})});
    EXPECT_EQ(takeHostCalls(), Calls{});  // not launched again
    touch(Begin, 0, 1920, 0);
    EXPECT_EQ(takeHostCalls(), Calls{"probe began 0 960.00 640.00"});
    EXPECT_EQ(gameTime(), "probe time 0.0333");
}

TEST_F(GameLibTest, BrokenFrameTimesDoNotAdvanceTheGame) {
    start(1280, 720);
    takeHostCalls();
    frames(1, std::numeric_limits<jfloat>::quiet_NaN());
    frames(1, std::numeric_limits<jfloat>::infinity());
    frames(1, -1.0f);
    EXPECT_EQ(gameTime(), "probe time 0.0000");
    frames(1);
    // A NaN once added to the clock would stay there, so a good frame afterwards must still count
    // as exactly 1/60 s.
    EXPECT_EQ(gameTime(), "probe time 0.0167");
}

TEST_F(GameLibTest, ShutdownReleasesTheGameAndALaterStartBeginsAfresh) {
    start(1280, 720);
    frames(10);
    lifecycle("nativeShutdown");
    EXPECT_FALSE(keyReleased(kKeyBack));
    // Drops whatever was reported up to the shutdown, leaving only the second launch to compare. A
    // game carried over would show 10/60 s instead of zero.
    takeHostCalls();

    start(800, 480);
    EXPECT_EQ(takeHostCalls(), Calls{"probe launched Glintwick"});
    EXPECT_EQ(gameTime(), "probe time 0.0000");
}

// Needs neither the Java machine nor a running game. An empty result marks a key left to the host.
// Android's 6 maps to nothing although 6 is the engine's value for Back, so passing numbers
// through unchanged would fail here.
TEST(AndroidKeys, MapToEngineKeys) {
    struct Case {
        int android;
        std::optional<engine::KeyCode> engine;
    };
    const Case cases[] = {
        {4, engine::KeyCode::Back},   {111, engine::KeyCode::Escape},
        {66, engine::KeyCode::Enter}, {62, engine::KeyCode::Space},
        {133, engine::KeyCode::F3},   {6, std::nullopt},
        {24, std::nullopt},           {0, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(androidglue::keyFromAndroid(c.android), c.engine) << c.android;
}

}  // namespace
