/*
 * Plays the game's static host calls on the desktop. A call is first matched in full against one
 * table, then sets the banner flag, moves the ad along, asks a hook or reads the ad's state. The
 * ad has no timer or callback: its phases come from comparing the clock with stored times whenever
 * somebody asks, so painting and the game's polling work from the same state.
 */
#include "platform/sdl/DesktopHost.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "platform/sdl/Overlay.h"

namespace sdl {

namespace {
constexpr std::string_view kAppActivity = "AppActivity";
constexpr std::string_view kEngineActivity = "EngineActivity";
// Counts the whole address, scheme included; an address of exactly this length still passes.
constexpr std::size_t kMaxUrlLength = 2048;
}  // namespace

// Signatures are in JNI form: "()Z" takes nothing and returns a boolean. A new Void row also needs
// a branch in callStaticVoid, or the call reports success and does nothing; a new row of another
// kind would share the one action its caller has.
const std::vector<DesktopHost::Method>& DesktopHost::methods() {
    static const std::vector<Method> kMethods = {
        {kAppActivity, "showAddBanner", "()V", Kind::Void},
        {kAppActivity, "hideAddBanner", "()V", Kind::Void},
        {kAppActivity, "showExitDialogue", "()V", Kind::Void},
        {kAppActivity, "requestNewInterstitial", "()V", Kind::Void},
        {kAppActivity, "showAdmobInterstitial", "()V", Kind::Void},
        {kAppActivity, "isInterstialClosed", "()Z", Kind::Bool},
        {kEngineActivity, "openURL", "(Ljava/lang/String;)V", Kind::VoidWithString},
    };
    return kMethods;
}

// Compares the name alone, which is also how the `missing` option is keyed.
bool DesktopHost::isKnownMethod(std::string_view name) {
    const auto& m = methods();
    return std::any_of(m.begin(), m.end(), [&](const Method& x) { return x.name == name; });
}

bool isOpenableUrl(std::string_view address) {
    constexpr std::string_view kScheme = "https://";
    if (address.size() <= kScheme.size() || address.size() > kMaxUrlLength) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
    const char afterScheme = address[kScheme.size()];
    if (afterScheme == '/' || afterScheme == '?' || afterScheme == '#') return false;  // no host
    // Bytes above 0x7f pass, so unescaped UTF-8 is not refused. The cast keeps them from turning
    // negative and counting as control characters.
    return std::none_of(address.begin(), address.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

DesktopHost::DesktopHost(Options options, Hooks hooks, engine::LogSink* log)
    : options_(std::move(options)), hooks_(std::move(hooks)), log_(log) {}

void DesktopHost::info(const std::string& line) const {
    if (log_)
        log_->system(engine::LogPriority::Info, "host", line);
    else
        std::fprintf(stderr, "host: %s\n", line.c_str());
}

// Class, name, signature and kind must all match, so a known name called with the wrong return
// type counts as unknown. A method listed in `missing` fails without a log line.
bool DesktopHost::found(std::string_view className, std::string_view method,
                        std::string_view signature, Kind kind) {
    for (const Method& m : methods()) {
        if (m.className != className || m.name != method || m.signature != signature ||
            m.kind != kind)
            continue;
        return options_.missing.find(method) == options_.missing.end();
    }
    std::string what =
        std::string(className) + "." + std::string(method) + " " + std::string(signature);
    // The insert succeeds only the first time, so a call repeated every frame is logged once.
    if (unknownLogged_.insert(what).second) info("no such host method: " + what);
    return false;
}

// The result tells whether the method exists, not whether it had an effect: a declined quit or an
// ad that is not ready still returns true.
bool DesktopHost::callStaticVoid(std::string_view className, std::string_view method,
                                 std::string_view signature) {
    if (!found(className, method, signature, Kind::Void)) return false;
    if (method == "showAddBanner") {
        if (!banner_) info("banner shown");
        banner_ = true;
    } else if (method == "hideAddBanner") {
        if (banner_) info("banner hidden");
        banner_ = false;
    } else if (method == "showExitDialogue") {
        // Without a confirmQuit hook the answer is no.
        const bool yes = hooks_.confirmQuit && hooks_.confirmQuit();
        if (yes && hooks_.quit) hooks_.quit();
    } else if (method == "requestNewInterstitial") {
        requestAd();
    } else if (method == "showAdmobInterstitial") {
        showAd();
    }
    return true;
}

bool DesktopHost::callStaticVoidWithString(std::string_view className, std::string_view method,
                                           std::string_view signature, std::string_view arg) {
    if (!found(className, method, signature, Kind::VoidWithString)) return false;
    openUrl(arg);
    return true;
}

std::optional<bool> DesktopHost::callStaticBool(std::string_view className, std::string_view method,
                                                std::string_view signature) {
    if (!found(className, method, signature, Kind::Bool)) return std::nullopt;
    const bool answer = adClosed();
    // Reached only for a method that was found, so the hook hears real answers and not failed
    // lookups.
    if (hooks_.answered) hooks_.answered(method, answer);
    return answer;
}

// With a load time of 1 s and an ad on screen until 10, a request at 8 is ready at 11, not at 9.
// Clearing `adShown_` makes adClosed() false until the new ad has been shown and has ended.
void DesktopHost::requestAd() {
    // A new request starts a new ad; one on screen now stays until its time is up.
    if (adOnScreen()) {
        adReadyAt_ = adOnScreenUntil_ + options_.adLoadSeconds;
    } else {
        adReadyAt_ = now() + options_.adLoadSeconds;
    }
    adRequested_ = true;
    adShown_ = false;
    adCloseLogged_ = false;
    info("full-screen ad requested");
}

void DesktopHost::showAd() {
    if (!adRequested_) {
        // Shown without a request: the host loads one first.
        requestAd();
        return;
    }
    // A call that comes too early is dropped, not queued; the game has to ask again. By default, a
    // request at 5 is ready at 6, and shown then it stays until 9.
    if (adShown_ || now() < adReadyAt_) return;
    adShown_ = true;
    adOnScreenUntil_ = now() + options_.adShowSeconds;
    info("full-screen ad shown");
}

bool DesktopHost::adOnScreen() const {
    // Kept apart from `adShown_`: a request made while an ad shows starts the
    // next ad without taking this one off the screen.
    return now() < adOnScreenUntil_;
}

// Once true, this stays true until the next request.
bool DesktopHost::adClosed() const {
    if (!adShown_ || options_.adNeverCloses || adOnScreen()) return false;
    // The close is logged when first asked about after the ad's time is up, which may be later
    // than the moment it left the screen. The flag is mutable because this query is const.
    if (!adCloseLogged_) {
        info("full-screen ad closed");
        adCloseLogged_ = true;
    }
    return true;
}

void DesktopHost::openUrl(std::string_view address) {
    const std::string url(address);
    if (!isOpenableUrl(address)) {
        info("refused to open an address that is not a secure web address: \"" + url + "\"");
        return;
    }
    info("opening " + url);
    // Without an openUrl hook the address is only logged.
    if (hooks_.openUrl && !hooks_.openUrl(url)) info("the system browser could not open " + url);
}

// Later shapes cover earlier ones, so the ad has to be painted after the banner.
void DesktopHost::paint(OverlayPainter& p) const {
    const engine::Size win = p.windowPixels();
    if (banner_ && options_.paintBanner) {
        const float h = options_.bannerHeight;
        const float top = win.height - h;
        p.rect(0, top, win.width, h, {238, 238, 228, 255});
        p.rect(0, top, win.width, 2, {160, 160, 150, 255});
        // The "AD" badge, then a line of placeholder text.
        p.rect(8, top + 10, 44, h - 20, {255, 196, 0, 255});
        p.text(8 + (44 - OverlayPainter::textWidth("AD", 3)) / 2, top + (h - 21) / 2, 3, "AD",
               {40, 40, 40, 255});
        p.text(64, top + (h - 14) / 2, 2, "SIMULATED BANNER", {90, 90, 90, 255});
    }
    if (adOnScreen()) {
        p.rect(0, 0, win.width, win.height, {24, 32, 64, 255});
        // Scales with the shorter side and is rounded down to a whole number: a 960x640 window
        // gives 16 here and 5 for the small text.
        const float big = std::max(4.0f, std::floor(std::min(win.width, win.height) / 40.0f));
        const float adW = OverlayPainter::textWidth("AD", big);
        p.text((win.width - adW) / 2, win.height / 2 - 9 * big, big, "AD", {255, 196, 0, 255});
        const std::string caption = "SIMULATED FULL-SCREEN AD";
        const float small = std::max(2.0f, std::floor(big / 3));
        p.text((win.width - OverlayPainter::textWidth(caption, small)) / 2,
               win.height / 2 + 2 * small, small, caption, {230, 230, 230, 255});
        const double left = adOnScreenUntil_ - now();
        // Rounded up, so 2.1 seconds left read as 3.
        const std::string countdown =
            "CLOSES IN " + std::to_string(static_cast<int>(std::ceil(left)));
        p.text((win.width - OverlayPainter::textWidth(countdown, small)) / 2,
               win.height / 2 + 12 * small, small, countdown, {180, 180, 200, 255});
    }
}

}  // namespace sdl
