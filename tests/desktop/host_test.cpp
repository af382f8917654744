// The desktop host: the seven host methods, missing-method switches, the
// simulated ads on a fake clock, the quit dialogue and opening addresses.
#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "platform/sdl/DesktopHost.h"
#include "platform/sdl/DesktopOptions.h"
#include "platform/sdl/Overlay.h"

using namespace desktop_test;
using sdl::DesktopHost;

namespace {

// Runs a DesktopHost on its own, with no window, through the same string lookups the game uses:
// class name, method name and signature. HostHarness stands in for everything around the host: the
// clock is a plain number that tests assign, the quit question has a preset answer, and opened
// addresses and log lines are kept in lists. A typical test makes a call, moves the clock and then
// asks the host for its state. The boolean from a call only tells whether the method was found;
// what it did shows in the state, the lists and the log.
constexpr const char* kApp = "AppActivity";

// The hooks capture this harness's address, so it has to stay where it was built; moving it would
// leave the host calling into the old object. The host is declared last and so is destroyed before
// the log and the values it points to.
struct HostHarness {
    double now = 0;
    int quits = 0;
    bool answerYes = false;
    std::vector<std::string> opened;
    LinesLog log;
    std::unique_ptr<DesktopHost> host;

    explicit HostHarness(DesktopHost::Options options = {}) {
        DesktopHost::Hooks hooks;
        // Read again on every call, so assigning to now is enough to move the host's time on.
        hooks.clock = [this] { return now; };
        hooks.confirmQuit = [this] { return answerYes; };
        hooks.quit = [this] { ++quits; };
        // Holds only addresses the host has already let through, since refused ones never reach
        // this hook.
        hooks.openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        host = std::make_unique<DesktopHost>(std::move(options), std::move(hooks), &log);
    }
    bool call(const char* method) { return host->callStaticVoid(kApp, method, "()V"); }
    // An empty optional means the method was not found. Comparing the result with false therefore
    // fails on a missing method as well as on a true answer.
    std::optional<bool> closed() { return host->callStaticBool(kApp, "isInterstialClosed", "()Z"); }
    bool open(std::string_view url) {
        return host->callStaticVoidWithString("EngineActivity", "openURL", "(Ljava/lang/String;)V",
                                              url);
    }
};

// Calls one method the way the game does; true when it was found.
bool callAsGame(DesktopHost& host, const DesktopHost::Method& m) {
    switch (m.kind) {
        case DesktopHost::Kind::Void:
            return host.callStaticVoid(m.className, m.name, m.signature);
        case DesktopHost::Kind::Bool:
            // A method that answers false has still been found, so only the presence of an answer
            // counts.
            return host.callStaticBool(m.className, m.name, m.signature).has_value();
        case DesktopHost::Kind::VoidWithString:
            return host.callStaticVoidWithString(m.className, m.name, m.signature,
                                                 "https://example.org/");
    }
    return false;
}

TEST(DesktopHost, EveryMethodIsFoundUnlessSwitchedMissing) {
    for (const auto& missing : DesktopHost::methods()) {
        // The name goes through the real switch parser, so this also shows that the parser accepts
        // every name in the host's own table.
        const auto parsed = sdl::parseDesktopOptions({"--missing", std::string(missing.name)});
        ASSERT_TRUE(parsed.ok) << parsed.error;
        DesktopHost::Options options;
        options.missing.insert(parsed.options.missingMethods.begin(),
                               parsed.options.missingMethods.end());
        // A new host for each pass: ads, banner and log left by one missing method cannot affect
        // the next.
        HostHarness h(options);
        for (const auto& m : DesktopHost::methods())
            EXPECT_EQ(callAsGame(*h.host, m), m.name != missing.name)
                << "with " << missing.name << " missing: " << m.name;
        // A missing method is skipped without a word, as on a device.
        EXPECT_EQ(h.log.count(missing.name), 0u);
    }
}

TEST(DesktopHost, WrongClassOrSignatureIsNotFound) {
    HostHarness h;
    // Each of these calls differs from a real method in its class, signature, return type or
    // spelling, and a single difference is enough to miss.
    EXPECT_FALSE(h.host->callStaticVoid("EngineActivity", "showAddBanner", "()V"));
    EXPECT_FALSE(h.host->callStaticVoid(kApp, "showAddBanner", "(I)V"));
    EXPECT_FALSE(h.host->callStaticBool(kApp, "showAddBanner", "()V"));
    EXPECT_FALSE(h.host->callStaticVoid(kApp, "isInterstialClosed", "()Z"));
    EXPECT_FALSE(h.host->callStaticVoid(kApp, "isInterstitialClosed", "()Z"));
    // None of the near misses above may have shown the banner on its way to failing.
    EXPECT_FALSE(h.host->bannerShown());
    EXPECT_FALSE(h.host->callStaticVoid(kApp, "noSuchMethod", "()V"));
    // The second identical call must not add a second log line, so a game that calls an unknown
    // method every tick does not flood the log.
    EXPECT_FALSE(h.host->callStaticVoid(kApp, "noSuchMethod", "()V"));
    EXPECT_EQ(h.log.count("no such host method: AppActivity.noSuchMethod ()V"), 1u);
}

TEST(DesktopHost, BannerStaysUntilHidden) {
    HostHarness h;
    h.call("showAddBanner");
    // Showing a banner that is already up changes nothing and is not logged again, hence the count
    // of 1 below.
    h.call("showAddBanner");
    EXPECT_TRUE(h.host->bannerShown());
    h.call("hideAddBanner");
    EXPECT_FALSE(h.host->bannerShown());
    EXPECT_EQ(h.log.count("banner shown"), 1u);
}

TEST(DesktopHost, FullScreenAdShowsOnceLoadedAndReportsItsClose) {
    HostHarness h;
    h.call("requestNewInterstitial");
    // The loading screen asks every tick; before the ad is loaded nothing shows.
    for (; h.now < 0.99; h.now += 0.01) {
        h.call("showAdmobInterstitial");
        EXPECT_FALSE(h.host->adOnScreen());
        // Not closed covers both "still loading" and "on screen"; the answer turns true only after
        // an ad has been shown and has gone.
        EXPECT_EQ(h.closed(), false);
    }
    // Set outright, because adding 0.01 a hundred times does not give exactly 1. The ad counts as
    // loaded at 1 s itself, not just after it.
    h.now = 1.0;
    h.call("showAdmobInterstitial");
    EXPECT_TRUE(h.host->adOnScreen());
    // Shown at 1 s for 3 s, the ad is due to go at 4 s. Had this call restarted it, it would last
    // until 6.9 s and the checks at 4 s would fail.
    h.now = 3.9;
    h.call("showAdmobInterstitial");
    EXPECT_TRUE(h.host->adOnScreen()) << "repeated calls do not restart or extend it";
    EXPECT_EQ(h.closed(), false);
    h.now = 4.0;
    // No host call comes between moving the clock and this check, so the query itself must take
    // the time into account.
    EXPECT_FALSE(h.host->adOnScreen());
    EXPECT_EQ(h.closed(), true);
    h.call("showAdmobInterstitial");
    EXPECT_FALSE(h.host->adOnScreen()) << "one request, one ad";
    EXPECT_EQ(h.closed(), true);

    // The next loading screen asks for a new ad: not closed until that one has been shown.
    h.call("requestNewInterstitial");
    EXPECT_EQ(h.closed(), false);
}

TEST(DesktopHost, RequestDuringAnAdLeavesItOnScreenUntilItsTimeIsUp) {
    HostHarness h;
    h.call("requestNewInterstitial");
    h.now = 1.0;
    h.call("showAdmobInterstitial");
    ASSERT_TRUE(h.host->adOnScreen());
    // The next request comes while the ad is showing (shown at 1 s, on for 3 s).
    h.now = 2.0;
    h.call("requestNewInterstitial");
    EXPECT_TRUE(h.host->adOnScreen()) << "the ad on screen stays";
    EXPECT_EQ(h.closed(), false);
    // Asking to show the second ad while the first is up must neither replace the first nor
    // lengthen its stay.
    h.call("showAdmobInterstitial");
    h.now = 3.9;
    EXPECT_TRUE(h.host->adOnScreen());
    h.now = 4.0;
    EXPECT_FALSE(h.host->adOnScreen()) << "and goes when its time is up";
    EXPECT_EQ(h.closed(), false) << "the new ad has not been shown yet";
    // The new one loads only after the first has gone (4 s + 1 s).
    h.now = 4.9;
    // Counted from the request at 2 s, loading would be over at 3 s and this call would show the
    // ad. It must not, as loading starts when the first ad goes.
    h.call("showAdmobInterstitial");
    EXPECT_FALSE(h.host->adOnScreen());
    h.now = 5.0;
    h.call("showAdmobInterstitial");
    EXPECT_TRUE(h.host->adOnScreen());
    // The second ad, shown at 5 s, has had its 3 s.
    h.now = 8.0;
    EXPECT_EQ(h.closed(), true);
}

TEST(DesktopHost, AdShownWithoutARequestLoadsFirst) {
    HostHarness h;
    // With nothing requested, the show call itself starts the loading, which is why the same call
    // works one second later.
    h.call("showAdmobInterstitial");
    EXPECT_FALSE(h.host->adOnScreen());
    h.now = 1.0;
    h.call("showAdmobInterstitial");
    EXPECT_TRUE(h.host->adOnScreen());
}

TEST(DesktopHost, AdThatNeverClosesIsNeverReportedClosed) {
    DesktopHost::Options options;
    options.adNeverCloses = true;
    HostHarness h(options);
    h.call("requestNewInterstitial");
    h.now = 1;
    h.call("showAdmobInterstitial");
    EXPECT_TRUE(h.host->adOnScreen());
    // Far beyond the 4 s at which an ordinary ad would have gone.
    h.now = 60;
    EXPECT_EQ(h.closed(), false);
}

TEST(DesktopHost, ExitDialogueQuitsOnlyOnYes) {
    HostHarness h;
    h.call("showExitDialogue");
    EXPECT_EQ(h.quits, 0);
    h.answerYes = true;
    h.call("showExitDialogue");
    EXPECT_EQ(h.quits, 1);
}

TEST(DesktopHost, OpensOnlySecureWebAddresses) {
    struct Case {
        std::string_view url;
        bool opens;
    };
    // The scheme is matched without regard to case, and a host name must follow it. The entry with
    // a zero byte gives its length, 20, because a view made from the bare literal would stop at
    // the zero and test a shorter address.
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=com.quillmoor.glintwick", true},
        {"HTTPS://example.com/", true},
        {"http://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {std::string_view("https://exa\0mple.com", 20), false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A fresh harness per address keeps the counts below at 0 or 1.
        HostHarness h;
        EXPECT_TRUE(h.open(c.url)) << "the method itself exists";
        EXPECT_EQ(h.opened.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(h.log.count("refused to open"), c.opens ? 0u : 1u) << c.url;
    }
}

// The overlays in window pixels: the banner strip at the bottom, the ad over everything.
TEST(DesktopHost, PaintsBannerAndAd) {
    HostHarness h;
    auto bounds = [&](float& top, float& bottom, float& left, float& right) {
        engine::DrawList list;
        sdl::OverlayPainter painter(list, {480, 320}, {960, 640});
        h.host->paint(painter);
        // Starts inside out, so the first vertex sets all four edges. Heights are turned over as
        // 640 - y because vertices count up from the bottom while these bounds count down from the
        // top.
        top = 640, bottom = 0, left = 960, right = 0;
        for (const auto& q : list.quads())
            for (const auto& v : q.v) {
                top = std::min(top, 640 - v.y), bottom = std::max(bottom, 640 - v.y);
                left = std::min(left, v.x), right = std::max(right, v.x);
            }
        return list.quads().size();
    };
    float top, bottom, left, right;
    EXPECT_EQ(bounds(top, bottom, left, right), 0u);
    h.call("showAddBanner");
    ASSERT_GT(bounds(top, bottom, left, right), 0u);
    // 50 window pixels of a 320-pixel window are 100 design points.
    EXPECT_FLOAT_EQ(top, 540);
    EXPECT_FLOAT_EQ(bottom, 640);
    EXPECT_FLOAT_EQ(left, 0);
    EXPECT_FLOAT_EQ(right, 960);
    h.call("requestNewInterstitial");
    h.now = 1;
    h.call("showAdmobInterstitial");
    bounds(top, bottom, left, right);
    // The banner is still on but reaches up only to 540, so a top of 0 has to come from the ad.
    EXPECT_FLOAT_EQ(top, 0);
    EXPECT_FLOAT_EQ(bottom, 640);
}

}  // namespace
