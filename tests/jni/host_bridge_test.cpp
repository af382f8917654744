/*
 * Calls Java static methods through JniHostBridge in a live JVM and checks the results, the calls
 * Java recorded and the lines the bridge logged. The main fixture gives each test a fresh bridge
 * over a two-entry class table and a recording log. Tests read the Java record with
 * takeHostCalls(), which also empties it, so an expectation covers just the calls since the last
 * read. A second fixture repeats calls in bulk and reads what the JVM prints, to find local
 * references left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/jni/JniHostBridge.h"
#include "host/jni/LocalRef.h"
#include "platform/headless/Headless.h"
#include "support/Capture.h"
#include "support/JniTest.h"

namespace {

using jnitest::takeHostCalls;
using Calls = std::vector<std::string>;

constexpr const char* kAppActivity = "org/quillmoor/glintwick/AppActivity";

// Maps the short names the tests use to JNI class paths, written with slashes. The paths must
// match classes on the test JVM's class path.
std::vector<jnihost::HostClass> classTable() {
    return {{"AppActivity", kAppActivity},
            {"EngineActivity", "org/quillmoor/engine/EngineActivity"}};
}

// Sets the answer isInterstialClosed gives next. It goes through jnitest rather than the bridge,
// and the expected call lists show that it leaves no entry in the Java record.
void setInterstitialClosed(bool closed) {
    jnitest::callVoid(kAppActivity, "setInterstitialClosed", "(Z)V", {jnitest::arg(closed)});
}

// The bridge and log are new for each test, but the Java side is static and lives as long as the
// VM, so SetUp resets the one answer an earlier test may have changed.
class JniHostBridgeTest : public jnitest::JniTest {
  protected:
    void SetUp() override {
        JniTest::SetUp();
        setInterstitialClosed(false);
    }

    // Counts only system warnings tagged "host". Lines of another tag or priority slip past it, so
    // a test that wants complete silence checks log.lines() itself.
    std::size_t warnings() const {
        std::size_t n = 0;
        for (const auto& line : log.lines())
            if (line.system && line.priority == engine::LogPriority::Warn && line.tag == "host")
                ++n;
        return n;
    }

    // Declared before the bridge, which is given its address: members are built in this order and
    // destroyed in reverse, so the log exists for the bridge's whole life.
    headless::RecordingLog log;
    jnihost::JniHostBridge bridge{jnitest::vm(), classTable(), &log};
};

TEST_F(JniHostBridgeTest, EveryHostMethodReachesJava) {
    for (const char* method : {"showAddBanner", "hideAddBanner", "showExitDialogue",
                               "requestNewInterstitial", "showAdmobInterstitial"})
        EXPECT_TRUE(bridge.callStaticVoid("AppActivity", method, "()V")) << method;
    // The answer is an optional, and an empty one equals neither true nor false, so a call that
    // failed cannot pass for a "false" from Java.
    EXPECT_EQ(bridge.callStaticBool("AppActivity", "isInterstialClosed", "()Z"), false);
    setInterstitialClosed(true);
    EXPECT_EQ(bridge.callStaticBool("AppActivity", "isInterstialClosed", "()Z"), true);
    const std::string rate = "https://store.example/store/apps/details?id=com.quillmoor.glintwick";
    const std::string more = "https://store.example/store/apps/developer?id=Quillmoor";
    EXPECT_TRUE(bridge.callStaticVoidWithString("EngineActivity", "openURL",
                                                "(Ljava/lang/String;)V", rate));
    EXPECT_TRUE(bridge.callStaticVoidWithString("EngineActivity", "openURL",
                                                "(Ljava/lang/String;)V", more));

    // Compares order as well as content; isInterstialClosed appears twice because it was asked
    // before and after the answer changed.
    EXPECT_EQ(takeHostCalls(),
              (Calls{"showAddBanner", "hideAddBanner", "showExitDialogue", "requestNewInterstitial",
                     "showAdmobInterstitial", "isInterstialClosed", "isInterstialClosed",
                     "openURL " + rate, "openURL " + more}));
    EXPECT_EQ(warnings(), 0u);
}

// The last case needs care in the bridge: JNI's NewStringUTF takes modified UTF-8, which has no
// four-byte sequences, while F0 9F 98 80 (U+1F600) is one. The text read back from Java must again
// be the same bytes.
TEST_F(JniHostBridgeTest, StringsArriveIntact) {
    const std::string cases[] = {
        "", "https://store.example/store/apps/details?id=a b&c=d%20e#f",
        "https://store.example/caf\xC3\xA9",
        "https://store.example/\xF0\x9F\x98\x80",  // beyond the basic plane
    };
    for (const std::string& url : cases) {
        EXPECT_TRUE(bridge.callStaticVoidWithString("EngineActivity", "openURL",
                                                    "(Ljava/lang/String;)V", url));
        EXPECT_EQ(takeHostCalls(), Calls{"openURL " + url});
    }
}

TEST_F(JniHostBridgeTest, RefusesStringsJavaCannotTakeAsTheyAre) {
    const std::string cases[] = {std::string("https://a\0b", 11), "https://\xC3", "\xED\xA0\x80"};
    for (const std::string& bad : cases) {
        // Cleared each round so that every bad string has to produce its own warning; unlike
        // signature mismatches, these are not reported just once.
        log.clear();
        EXPECT_FALSE(bridge.callStaticVoidWithString("EngineActivity", "openURL",
                                                     "(Ljava/lang/String;)V", bad));
        EXPECT_EQ(warnings(), 1u);
    }
    EXPECT_EQ(takeHostCalls(), Calls{});
}

// A host without some class or method is an ordinary case, so nothing may be logged, whereas a
// method that exists but does not fit the call earns a warning in the next test.
TEST_F(JniHostBridgeTest, SkipsMissingClassesAndMethodsSilently) {
    enum class Kind { Void, String, Bool };
    struct Case {
        // Held as std::string, not const char*, so that names with an embedded NUL keep their full
        // length. Cut at the NUL, "AppActivity\0x" would name the real class and the call would
        // wrongly go through.
        std::string className, method, signature;
        Kind kind;
    };
    const Case cases[] = {
        {"org/quillmoor/glintwick/NoSuchActivity", "showAddBanner", "()V", Kind::Void},
        {"", "showAddBanner", "()V", Kind::Void},
        {std::string("AppActivity\0x", 13), "showAddBanner", "()V", Kind::Void},
        {"AppActivity", "showRewardedVideo", "()V", Kind::Void},
        {"AppActivity", std::string("showAddBanner\0x", 15), "()V", Kind::Void},
        {"AppActivity", "instanceOnly", "()V", Kind::Void},  // not static
        {"AppActivity", "isRewardReady", "()Z", Kind::Bool},
        {"EngineActivity", "openMarket", "(Ljava/lang/String;)V", Kind::String},
        {"NoSuchActivity", "openURL", "(Ljava/lang/String;)V", Kind::String},
    };
    for (const Case& c : cases) {
        // The second round is answered from what the first one learnt.
        for (int round = 0; round < 2; ++round) {
            switch (c.kind) {
                case Kind::Void:
                    EXPECT_FALSE(bridge.callStaticVoid(c.className, c.method, c.signature));
                    break;
                case Kind::String:
                    EXPECT_FALSE(
                        bridge.callStaticVoidWithString(c.className, c.method, c.signature, "x"));
                    break;
                case Kind::Bool:
                    EXPECT_EQ(bridge.callStaticBool(c.className, c.method, c.signature),
                              std::nullopt);
                    break;
            }
            // A failed FindClass or GetStaticMethodID leaves a Java exception pending; the bridge
            // must have cleared it before returning, or the next JNI call would run with it set.
            EXPECT_FALSE(jnitest::env()->ExceptionCheck()) << c.className << "." << c.method;
        }
    }
    EXPECT_EQ(takeHostCalls(), Calls{});
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(JniHostBridgeTest, RefusesSignaturesThatDoNotFitTheCallAndSaysSoOnce) {
    // Each method exists with this signature, but the call would pass other
    // arguments or expect another result.
    for (int i = 0; i < 3; ++i) {
        // Three mismatches: a boolean method called as void, a void method asked for a boolean,
        // and a method without parameters given a string. All must be refused before Java is
        // entered, as the empty call record below shows.
        EXPECT_FALSE(bridge.callStaticVoid("AppActivity", "isInterstialClosed", "()Z"));
        EXPECT_EQ(bridge.callStaticBool("AppActivity", "showAddBanner", "()V"), std::nullopt);
        EXPECT_FALSE(bridge.callStaticVoidWithString("AppActivity", "showAddBanner", "()V", "x"));
    }
    EXPECT_EQ(takeHostCalls(), Calls{});
    EXPECT_EQ(warnings(), 2u);  // one per method: showAddBanner()V is one method
}

// A void call reports true because Java was reached, even though it threw. A boolean call has no
// answer to give then, so it returns nullopt. The exception is cleared each time, and repeats
// still reach Java but add no further warning.
TEST_F(JniHostBridgeTest, MethodsThatThrowCountAsCalledAndAreLoggedOnce) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(bridge.callStaticVoid("AppActivity", "failingCall", "()V"));
        EXPECT_FALSE(jnitest::env()->ExceptionCheck());
        EXPECT_EQ(bridge.callStaticBool("AppActivity", "failingAnswer", "()Z"), std::nullopt);
        EXPECT_FALSE(jnitest::env()->ExceptionCheck());
    }
    EXPECT_EQ(takeHostCalls(), (Calls{"failingCall", "failingAnswer", "failingCall",
                                      "failingAnswer", "failingCall", "failingAnswer"}));
    ASSERT_EQ(warnings(), 2u);
    EXPECT_TRUE(log.contains(
        "AppActivity.failingCall threw java.lang.IllegalStateException: banner view is gone"));
    EXPECT_TRUE(log.contains(
        "AppActivity.failingAnswer threw java.lang.IllegalStateException: ad state unknown"));
}

// The full slash path works without a table entry. The dotted form, as Java source writes it, is
// not converted and finds no class.
TEST_F(JniHostBridgeTest, TakesNamesOutsideTheClassTableAsClassPaths) {
    EXPECT_TRUE(bridge.callStaticVoid(kAppActivity, "showAddBanner", "()V"));
    EXPECT_FALSE(
        bridge.callStaticVoid("org.quillmoor.glintwick.AppActivity", "showAddBanner", "()V"));
    EXPECT_EQ(takeHostCalls(), Calls{"showAddBanner"});
}

// Without a log, both a throwing method and a malformed string, which would otherwise warn, must
// still be handled. With a null VM each call reports failure and Java is never reached, so
// failingCall is the single recorded entry.
TEST_F(JniHostBridgeTest, WorksWithoutALogAndWithoutAVm) {
    jnihost::JniHostBridge quiet(jnitest::vm(), classTable());
    EXPECT_TRUE(quiet.callStaticVoid("AppActivity", "failingCall", "()V"));
    EXPECT_FALSE(quiet.callStaticVoidWithString("EngineActivity", "openURL",
                                                "(Ljava/lang/String;)V", "\xC3"));
    jnihost::JniHostBridge detached(nullptr, classTable(), &log);
    EXPECT_FALSE(detached.callStaticVoid("AppActivity", "showAddBanner", "()V"));
    EXPECT_EQ(detached.callStaticBool("AppActivity", "isInterstialClosed", "()Z"), std::nullopt);
    EXPECT_EQ(takeHostCalls(), Calls{"failingCall"});
}

// The new thread is unknown to the JVM, so the bridge has to attach it before it can call Java.
// The name checked below is the one given at attachment.
TEST_F(JniHostBridgeTest, AttachesANativeThreadAndDetachesItWhenItEnds) {
    bool called = false;
    std::thread native(
        [&] { called = bridge.callStaticVoid("AppActivity", "showAddBanner", "()V"); });
    // Joining first makes it safe to read `called` and guarantees that the thread has ended, which
    // the lastCallerAlive check at the end depends on.
    native.join();
    EXPECT_TRUE(called);
    EXPECT_EQ(takeHostCalls(), Calls{"showAddBanner"});
    EXPECT_EQ(jnitest::callString("org/quillmoor/glintwick/testing/HostLog", "lastCallerName",
                                  "()Ljava/lang/String;"),
              "glintwick-native");
    EXPECT_FALSE(
        jnitest::callBool("org/quillmoor/glintwick/testing/HostLog", "lastCallerAlive", "()Z"));
}

// Local references: -Xcheck:jni reports a native frame that holds more local
// references than it announced (plus a slack of some 30). Every pattern runs
// 1,200 times (one loading screen's worth of countdown ticks) in a frame
// announced for 16, so even one reference left per call would show.
class LocalReferenceTest : public JniHostBridgeTest {
  protected:
    // What -Xcheck:jni printed while `body` ran `times` times in a fresh frame.
    static std::string reportsFor(int times, const std::function<void()>& body) {
        JNIEnv* e = jnitest::env();
        // This nests inside the capture that JniTest::SetUp opened on the same descriptor.
        // finish(false) below drops the text instead of echoing it; echoed, a deliberate leak's
        // warning would land in the outer capture and fail the test in TearDown.
        jnitest::Capture reports(1);
        EXPECT_EQ(e->PushLocalFrame(16), JNI_OK);
        for (int i = 0; i < times; ++i) body();
        e->PopLocalFrame(nullptr);
        return reports.finish(false);
    }
};

// Proves that the method of measuring works, since the next test passes on empty output. 100
// references exceed the 16 announced plus the slack of some 30, about 46 in all.
TEST_F(LocalReferenceTest, TheCheckSeesALeak) {
    JNIEnv* e = jnitest::env();
    const std::string reports = reportsFor(100, [e] { e->NewStringUTF("leaked"); });
    EXPECT_NE(reports.find("WARNING: JNI local refs"), std::string::npos) << reports;
}

TEST_F(LocalReferenceTest, NoCallLeavesOneBehind) {
    struct Pattern {
        const char* name;
        std::function<void(jnihost::JniHostBridge&)> call;
    };
    const Pattern patterns[] = {
        {"loading tick",
         [](auto& b) {
             b.callStaticVoid("AppActivity", "showAdmobInterstitial", "()V");
             b.callStaticBool("AppActivity", "isInterstialClosed", "()Z");
         }},
        {"url",
         [](auto& b) {
             b.callStaticVoidWithString("EngineActivity", "openURL", "(Ljava/lang/String;)V",
                                        "https://store.example/\xF0\x9F\x98\x80");
         }},
        {"throwing",
         [](auto& b) {
             b.callStaticVoid("AppActivity", "failingCall", "()V");
             b.callStaticBool("AppActivity", "failingAnswer", "()Z");
         }},
        {"missing",
         [](auto& b) {
             b.callStaticVoid("AppActivity", "showRewardedVideo", "()V");
             b.callStaticVoid("NoSuchActivity", "showAddBanner", "()V");
         }},
        {"first lookups",
         [](auto&) {
             jnihost::JniHostBridge fresh(jnitest::vm(), classTable());
             fresh.callStaticVoid("AppActivity", "showAdmobInterstitial", "()V");
             fresh.callStaticVoid("AppActivity", "failingCall", "()V");
             fresh.callStaticVoid("NoSuchActivity", "showAddBanner", "()V");
         }},
    };
    for (const Pattern& p : patterns) {
        const std::string reports = reportsFor(1200, [&] { p.call(bridge); });
        EXPECT_EQ(reports, "") << p.name;
        // Discards the calls of this pattern, up to 2,400 entries (two calls, 1,200 times), so
        // that they do not pile up for the next.
        takeHostCalls();
    }
}

}  // namespace
