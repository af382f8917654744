// The glintwick program: the desktop game, or with --headless the game on the
// headless backend driven by a script; --script without --headless replays
// the script in the desktop window (or offscreen) on the real renderer.

// GCC 12 reports a false null dereference inside CLI11's inlined string
// splitting (a library header); the check stays on for everything else.
#pragma GCC diagnostic ignored "-Wnull-dereference"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "app/HeadlessPlayer.h"
#include "host/HostActivity.h"
#include "platform/cmdline/CommandLine.h"
#if GLINTWICK_HAVE_SDL
#include "app/DesktopReplay.h"
#include "app/OffscreenShot.h"
#include "platform/sdl/DesktopPlatform.h"
#include "platform/sdl/GlDrivers.h"
#include "platform/sdl/HeapTuning.h"
#endif

namespace {

// Assets next to the binary (an install), else in the working directory (the
// project root), else next to the binary's build folder.
std::string findAssets(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    for (const fs::path& candidate :
         {exe.parent_path() / "assets", fs::current_path(ec) / "assets",
          exe.parent_path().parent_path() / "assets",
          exe.parent_path().parent_path().parent_path().parent_path() / "assets"}) {
        if (fs::is_directory(candidate / "sounds", ec)) return candidate.string();
    }
    return "assets";
}

// What the program was asked to do, from its command line.
struct Switches {
    bool headless = false;
    std::string script;
    std::string assets;
    std::optional<std::uint64_t> seed;
#if GLINTWICK_HAVE_SDL
    sdl::DesktopOptions desktop;
#endif
};

void addSwitches(CLI::App& app, Switches& s) {
    cmdline::useHelpLayout(app);
    app.set_help_flag("-h,--help,--help-desktop", "print this help and exit");
    constexpr const char* kHeadless = "Headless player (with --headless)";
    constexpr const char* kBoth = "Both modes";
    CLI::Option* headless =
        app.add_flag("--headless", s.headless,
                     "run the game on the headless backend, driven by a script of commands "
                     "(from --script, else standard input), printing what happens")
            ->disable_flag_override()
            ->group(kHeadless);
    CLI::Option* script =
        app.add_option("--script", s.script,
                       "read the commands from FILE; without --headless, play them in the "
                       "desktop window (or with --offscreen) on the real renderer")
            ->type_name("FILE")
            ->check(CLI::ExistingFile)
            ->group(kBoth);
#if !GLINTWICK_HAVE_SDL
    // Without a desktop window a script is only for the headless player.
    script->needs(headless);
#endif
    cmdline::addAssetsSwitch(app, s.assets)->group(kBoth);
    cmdline::addSeedSwitch(app, s.seed)->group(kBoth);
    app.add_option_function<std::string>(
           "--store-host",
           [](const std::string& host) { glintwick::StoreAddresses::setHost(host); },
           std::string("host name of the app store's addresses (default ") +
               glintwick::StoreAddresses::kDefaultHost + ")")
        ->type_name("HOST")
        ->envname("GLINTWICK_STORE_HOST")
        ->check(CLI::Validator(
            [](std::string& host) -> std::string {
                if (glintwick::StoreAddresses::isValidHost(host)) return {};
                return "not a host name: \"" + host + "\"";
            },
            ""))
        ->group(kBoth);
#if GLINTWICK_HAVE_SDL
    for (CLI::Option* desktopOnly : sdl::addDesktopSwitches(app, s.desktop)) {
        desktopOnly->excludes(headless);
        // A replay's frames and input are the script's.
        const std::string name = desktopOnly->get_name();
        if (name == "--frames" || name == "--record") desktopOnly->excludes(script);
    }
#endif
}

void sayIfAssetsMissing(const std::string& assets) {
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec))
        std::fprintf(stderr,
                     "glintwick: assets folder not found: \"%s\" (pictures and sounds will be "
                     "missing)\n",
                     assets.c_str());
}

int runHeadless(const Switches& s) {
    sayIfAssetsMissing(s.assets);
    glintwick::HeadlessPlayer player({s.assets, s.seed.value_or(1)}, std::cout);
#if GLINTWICK_HAVE_SDL
    player.setScreenshotter(glintwick::writeOffscreenShot);
#endif
    if (s.script.empty()) return player.run(std::cin, std::cerr);
    std::ifstream file(s.script);
    if (!file) {
        std::fprintf(stderr, "glintwick: cannot read script %s\n", s.script.c_str());
        return cmdline::kExitUsage;
    }
    return player.run(file, std::cerr);
}

#if GLINTWICK_HAVE_SDL
#if defined(GLINTWICK_ADDRESS_SANITIZER)
// The leak checker runs among the exit handlers: everything is closed first.
constexpr bool kEndProcessWhenDone = false;
#else
constexpr bool kEndProcessWhenDone = true;
#endif

int replayScript(const Switches& s) {
    std::ifstream file(s.script);
    if (!file) {
        std::fprintf(stderr, "glintwick: cannot read script %s\n", s.script.c_str());
        return cmdline::kExitUsage;
    }
    sayIfAssetsMissing(s.assets);
    return glintwick::replayOnDesktop(s.desktop, file, std::cout, std::cerr);
}

int runDesktopWindow(const sdl::DesktopOptions& options) {
    AppDelegate& app = glintwick::nativeStartup();
    sdl::DesktopApp hooks;
    hooks.initGLContextAttrs = [&app] { app.initGLContextAttrs(); };
    // The window and its GL context exist by the time the game launches.
    hooks.launch = [&app] {
        sdl::keepGlDriversLoaded();
        return app.applicationDidFinishLaunching();
    };
    hooks.enteredBackground = [&app] { app.applicationDidEnterBackground(); };
    hooks.willEnterForeground = [&app] { app.applicationWillEnterForeground(); };
    // The window run is the whole program: it ends with the run.
    hooks.endProcessWhenDone = kEndProcessWhenDone;
    return sdl::runDesktop(options, hooks);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(
        "Glintwick: the game in a desktop window, or with --headless on the headless backend, "
        "driven by a script.",
        "glintwick");
    Switches s;
    addSwitches(app, s);
    if (const auto status = cmdline::parse(app, argc, argv, std::cout, std::cerr)) return *status;
    if (s.assets.empty()) s.assets = findAssets(argv[0]);
    if (s.headless) return runHeadless(s);
#if GLINTWICK_HAVE_SDL
    s.desktop.assetRoot = s.assets;
    s.desktop.seed = s.seed;
    sdl::tuneHeap();
    if (!s.script.empty()) return replayScript(s);
    return runDesktopWindow(s.desktop);
#else
    std::fprintf(stderr,
                 "glintwick: this build has no desktop window; run `glintwick --headless` "
                 "instead\n");
    return 1;
#endif
}
