// The glintwick program: the desktop game, or with --headless the game on the
// headless backend driven by a script.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/HeadlessPlayer.h"
#include "host/HostActivity.h"
#if GLINTWICK_HAVE_SDL
#include "app/OffscreenShot.h"
#include "platform/sdl/DesktopPlatform.h"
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

int usage() {
    std::fprintf(stderr,
                 "usage: glintwick [desktop switches, see --help-desktop] [--store-host HOST]\n"
                 "       glintwick --headless [--script FILE] [--seed N] [--assets DIR]\n");
    return 2;
}

// The store's host name: --store-host, else GLINTWICK_STORE_HOST, else the default.
bool applyStoreHost(const std::string& fromCommandLine) {
    std::string host = fromCommandLine;
    if (host.empty())
        if (const char* env = std::getenv("GLINTWICK_STORE_HOST")) host = env;
    if (host.empty()) return true;
    if (glintwick::StoreAddresses::setHost(host)) return true;
    std::fprintf(stderr, "glintwick: not a host name: %s\n", host.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    bool headlessMode = false;
    std::string script, assets, storeHost;
    std::uint64_t seed = 1;
    std::vector<std::string> desktopArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--headless") {
            headlessMode = true;
        } else if (a == "--script") {
            const char* v = value();
            if (!v) return usage();
            script = v;
        } else if (a == "--seed") {
            const char* v = value();
            if (!v) return usage();
            char* end = nullptr;
            seed = std::strtoull(v, &end, 10);
            if (*end) return usage();
        } else if (a == "--assets") {
            const char* v = value();
            if (!v) return usage();
            assets = v;
        } else if (a == "--store-host") {
            const char* v = value();
            if (!v) return usage();
            storeHost = v;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            desktopArgs.push_back(a);  // the desktop platform's own switches
        }
    }
    if (!applyStoreHost(storeHost)) return 2;
    if (assets.empty()) assets = findAssets(argv[0]);

    if (!headlessMode) {
#if GLINTWICK_HAVE_SDL
        if (!desktopArgs.empty() && desktopArgs.front() == "--help-desktop") {
            std::fputs(sdl::desktopUsage("glintwick").c_str(), stdout);
            return 0;
        }
        sdl::ParsedOptions parsed = sdl::parseDesktopOptions(desktopArgs);
        if (!parsed.ok) {
            std::fprintf(stderr, "glintwick: %s\n%s", parsed.error.c_str(),
                         sdl::desktopUsage("glintwick").c_str());
            return 2;
        }
        if (parsed.options.assetRoot.empty()) parsed.options.assetRoot = assets;
        return sdl::runDesktop(parsed.options, glintwick::nativeStartup());
#else
        std::fprintf(stderr,
                     "glintwick: this build has no desktop window; run `glintwick --headless` "
                     "instead\n");
        return 1;
#endif
    }
    if (!desktopArgs.empty()) return usage();
    glintwick::HeadlessPlayer player({assets, seed}, std::cout);
#if GLINTWICK_HAVE_SDL
    player.setScreenshotter(glintwick::writeOffscreenShot);
#endif
    if (script.empty()) return player.run(std::cin, std::cerr);
    std::ifstream file(script);
    if (!file) {
        std::fprintf(stderr, "glintwick: cannot read script %s\n", script.c_str());
        return 2;
    }
    return player.run(file, std::cerr);
}
