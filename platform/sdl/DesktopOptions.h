#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace sdl {

// How the desktop build runs, from its command line.
struct DesktopOptions {
    std::vector<std::string> missingMethods;  // --missing METHOD (repeatable)
    bool adNeverCloses = false;               // --ad-never-closes
    bool offscreen = false;                   // --offscreen: no window, no display needed
    bool paced = false;      // --paced: offscreen frames at the frame rate, not back to back
    int frames = 0;          // --frames N: stop after N frames (0: run until quit)
    std::string screenshot;  // --screenshot FILE: the last frame as PNG
    int width = 960;         // --size WxH: window size in pixels
    int height = 640;
    std::string assetRoot;              // --assets DIR (empty: "assets" in the working directory)
    std::optional<std::uint64_t> seed;  // --seed N (default: fixed offscreen, else the clock)
    bool vsync = true;                  // --no-vsync
    std::string recordFile;             // --record FILE: the input as a headless-player script
    std::string frameTimesFile;         // --frame-times FILE: one line per frame drawn
    // Where linked shader programs are kept for the next start (no switch):
    // unset, "programs" in userCacheFolder(); empty, nowhere.
    std::optional<std::filesystem::path> programCache;
};

// Adds the desktop window's own switches to `app`, under one heading, filling
// `o` as they are parsed. --assets and --seed, which every mode of the program
// has, are not among them (see platform/cmdline). Returns the switches added.
std::vector<CLI::Option*> addDesktopSwitches(CLI::App& app, DesktopOptions& o);

struct ParsedOptions {
    DesktopOptions options;
    bool ok = true;
    bool help = false;                      // --help: print desktopUsage() and stop
    std::string error;                      // when !ok: one line
    std::vector<std::string> unrecognised;  // other arguments, when they are allowed
};

// Reads the switches after the program name for a program whose only mode is
// the desktop window (the desktop switches, --assets and --seed). Unknown
// arguments are an error unless `allowUnrecognised` (then they are handed back
// for the caller).
ParsedOptions parseDesktopOptions(const std::vector<std::string>& args,
                                  bool allowUnrecognised = false);
ParsedOptions parseDesktopOptions(int argc, const char* const* argv,
                                  bool allowUnrecognised = false);

std::string desktopUsage(std::string_view program);

}  // namespace sdl
