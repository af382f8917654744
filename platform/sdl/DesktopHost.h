#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/HostBridge.h"

namespace engine {
class LogSink;
}

namespace sdl {

class OverlayPainter;

// The host activity's static methods as the desktop plays them: a banner strip
// along the bottom of the window, a simulated full-screen ad, a native yes/no
// quit dialogue and opening secure web addresses in the system browser.
class DesktopHost final : public engine::HostBridge {
  public:
    enum class Kind { Void, VoidWithString, Bool };
    struct Method {
        std::string_view className;
        std::string_view name;
        std::string_view signature;
        Kind kind;
    };
    // The seven methods the game calls.
    static const std::vector<Method>& methods();
    static bool isKnownMethod(std::string_view name);

    struct Options {
        std::set<std::string, std::less<>> missing;  // methods that cannot be found
        // The ad is shown as usual but its close is never reported.
        bool adNeverCloses = false;
        double adLoadSeconds = 1.0;  // from the request until the ad can be shown
        double adShowSeconds = 3.0;  // on screen
        float bannerHeight = 50;     // window pixels
        bool paintBanner = true;     // false: the page shows the banner itself (web)
    };
    struct Hooks {
        std::function<double()> clock;                    // seconds; the ad runs on it
        std::function<bool()> confirmQuit;                // the quit dialogue; true: quit
        std::function<void()> quit;                       // ends the app
        std::function<bool(const std::string&)> openUrl;  // the system browser
        // Told each answer a boolean method gives (a recording keeps them).
        std::function<void(std::string_view method, bool answer)> answered;
    };

    DesktopHost(Options options, Hooks hooks, engine::LogSink* log);

    bool callStaticVoid(std::string_view className, std::string_view method,
                        std::string_view signature) override;
    bool callStaticVoidWithString(std::string_view className, std::string_view method,
                                  std::string_view signature, std::string_view arg) override;
    std::optional<bool> callStaticBool(std::string_view className, std::string_view method,
                                       std::string_view signature) override;

    bool bannerShown() const { return banner_; }
    bool adOnScreen() const;
    bool adClosed() const;
    // The banner and, over everything, the full-screen ad.
    void paint(OverlayPainter& painter) const;

  private:
    bool found(std::string_view className, std::string_view method, std::string_view signature,
               Kind kind);
    double now() const { return hooks_.clock ? hooks_.clock() : 0.0; }
    void info(const std::string& line) const;
    void requestAd();
    void showAd();
    void openUrl(std::string_view address);

    Options options_;
    Hooks hooks_;
    engine::LogSink* log_;
    bool banner_ = false;

    // The ad asked for last: requested, ready at `adReadyAt`, shown or not. The
    // ad on the screen (it may be the one before) stays until `adOnScreenUntil`.
    bool adRequested_ = false;
    bool adShown_ = false;
    mutable bool adCloseLogged_ = false;
    double adReadyAt_ = 0;
    double adOnScreenUntil_ = -1;
    std::set<std::string, std::less<>> unknownLogged_;
};

// True for an address the system browser may be handed: https, with a host,
// no spaces or control characters, of sane length.
bool isOpenableUrl(std::string_view address);

}  // namespace sdl
