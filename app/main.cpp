// The glintwick program: the desktop game, or with --headless the game on the
// headless backend driven by a script.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/HeadlessPlayer.h"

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
                 "usage: glintwick [--headless [--script FILE] [--seed N] [--assets DIR]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool headlessMode = false;
    std::string script, assets;
    std::uint64_t seed = 1;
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
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (!headlessMode) {
            continue;  // desktop switches are read by the desktop platform
        } else {
            return usage();
        }
    }
    if (assets.empty()) assets = findAssets(argv[0]);

    if (!headlessMode) {
        std::fprintf(stderr,
                     "glintwick: this build has no desktop window; run `glintwick --headless` "
                     "instead\n");
        return 1;
    }
    glintwick::HeadlessPlayer player({assets, seed}, std::cout);
    if (script.empty()) return player.run(std::cin, std::cerr);
    std::ifstream file(script);
    if (!file) {
        std::fprintf(stderr, "glintwick: cannot read script %s\n", script.c_str());
        return 2;
    }
    return player.run(file, std::cerr);
}
