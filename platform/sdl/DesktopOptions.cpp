/*
 * Turns command-line arguments into a DesktopOptions. Switches are registered on a CLI11 app with
 * references into an options object, so parsing fills that object in place. Parsing and the usage
 * text both register through addAll, which keeps the listed switches the same as the accepted
 * ones. Parse errors and a request for help come back as fields of the result, not as exceptions.
 */
#include "platform/sdl/DesktopOptions.h"

// GCC 12 reports a false null dereference inside CLI11's inlined string
// splitting (a library header); the check stays on for everything else.
#pragma GCC diagnostic ignored "-Wnull-dereference"

#include <climits>

#include "platform/cmdline/CommandLine.h"
#include "platform/sdl/DesktopHost.h"

namespace sdl {

namespace {

constexpr int kMaxWindowSide = 16384;
constexpr const char* kGroup = "Desktop window";

// Splits at the first x of either case, so "960x640" gives 960 and 640, while "960" fails. `w` and
// `h` are written only once both sides are valid, so a failure leaves them as they were.
bool parseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto side = cmdline::parseWholeNumber(text.substr(0, x), 1, kMaxWindowSide);
    const auto other = cmdline::parseWholeNumber(text.substr(x + 1), 1, kMaxWindowSide);
    if (!side || !other) return false;
    w = static_cast<int>(*side);
    h = static_cast<int>(*other);
    return true;
}

std::string knownMethodList() {
    std::string out;
    for (const auto& m : DesktopHost::methods()) {
        if (!out.empty()) out += ", ";
        out += m.name;
    }
    return out;
}

// A check that only says yes or no, with the reason when no.
template <class Fn>
CLI::Validator check(Fn accepts, std::string why) {
    // CLI11 takes an empty string as acceptance and any other as the error text. `accepts` and
    // `why` are captured by value because the validator outlives this call.
    return CLI::Validator(
        [accepts, why](std::string& text) -> std::string {
            return accepts(text) ? std::string() : why + ", not \"" + text + "\"";
        },
        "");
}

// The switches of a program whose only mode is the desktop window.
void addAll(CLI::App& app, DesktopOptions& o) {
    // The app keeps references to `o`, so `o` must live until parsing is over.
    addDesktopSwitches(app, o);
    cmdline::addAssetsSwitch(app, o.assetRoot)->group(kGroup);
    cmdline::addSeedSwitch(app, o.seed)->group(kGroup);
}

}  // namespace

std::vector<CLI::Option*> addDesktopSwitches(CLI::App& app, DesktopOptions& o) {
    std::vector<CLI::Option*> added;
    auto flag = [&](const char* name, bool& target, const char* help) {
        // Without flag overrides, "--offscreen=false" is an error instead of a way to switch the
        // flag off.
        added.push_back(app.add_flag(name, target, help)->disable_flag_override());
    };
    auto file = [&](const char* name, std::string& target, const char* help) {
        added.push_back(app.add_option(name, target, help)
                            ->type_name("FILE")
                            ->check(cmdline::pathValue("needs a file name")));
    };

    // The check runs before the callback, so the callback can ignore parseSize's result: text that
    // fails never gets there. The check parses into throwaway numbers and the callback parses
    // again into the options.
    added.push_back(app.add_option_function<std::string>(
                           "--size",
                           [&o](const std::string& v) { parseSize(v, o.width, o.height); },
                           "window size in pixels (default 960x640)")
                        ->type_name("WxH")
                        ->check(check(
                            [](const std::string& t) {
                                int w = 0, h = 0;
                                return parseSize(t, w, h);
                            },
                            "needs WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxWindowSide) +
                                " (for example 960x640)")));
    flag("--offscreen", o.offscreen,
         "draw without a window or display (for CI and screenshots); frames run back to back "
         "on a fixed 1/60 s clock");
    flag("--paced", o.paced,
         "with --offscreen: start each frame 1/60 s after the one before, as the window does "
         "(the wait is not in the frame's time), so other threads get the time a frame leaves");
    // The upper bound keeps the value within the int it is stored in. The switch does not accept
    // 0; running until quit is what leaving it out means.
    added.push_back(app.add_option("--frames", o.frames, "stop after N frames")
                        ->type_name("N")
                        ->check(cmdline::wholeNumber(1, INT_MAX)));
    file("--screenshot", o.screenshot, "write the last frame drawn to FILE as PNG");
    file("--record", o.recordFile, "write the mouse and key input as a headless-player script");
    file("--frame-times", o.frameTimesFile,
         "write one line per frame drawn to FILE: frame, scene, transition, milliseconds (each "
         "frame finished with glFinish), draw calls, resident MiB");
    // A vector option would otherwise take several values after one switch. Here each use takes
    // exactly one name and TakeAll gathers the repeats: "--missing openURL --missing
    // hideAddBanner" yields two entries.
    added.push_back(
        app.add_option(
               "--missing", o.missingMethods,
               "act as if the host lacked METHOD (repeatable; known: " + knownMethodList() + ")")
            ->type_name("METHOD")
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->check(CLI::Validator(
                [](std::string& t) -> std::string {
                    if (DesktopHost::isKnownMethod(t)) return {};
                    return "unknown host method \"" + t + "\" (known: " + knownMethodList() + ")";
                },
                "")));
    flag("--ad-never-closes", o.adNeverCloses, "the full-screen ad never reports that it closed");
    // A callback is used because the switch clears a setting that starts out true.
    added.push_back(
        app.add_flag_callback(
               "--no-vsync", [&o] { o.vsync = false; }, "do not wait for the display's refresh")
            ->disable_flag_override());
    // Done last and in one place, so a switch put in `added` cannot miss the heading.
    for (CLI::Option* opt : added) opt->group(kGroup);
    return added;
}

ParsedOptions parseDesktopOptions(const std::vector<std::string>& args, bool allowUnrecognised) {
    ParsedOptions r;
    CLI::App app("The desktop window.", "glintwick");
    cmdline::useHelpLayout(app);
    addAll(app, r.options);
    try {
        // The null pointer stands for "unknown arguments are not allowed"; otherwise they are
        // collected in the result.
        if (auto why =
                cmdline::parseOrSayWhy(app, args, allowUnrecognised ? &r.unrecognised : nullptr)) {
            r.ok = false;
            r.error = *why;
        }
    } catch (const CLI::CallForHelp&) {
        // This handler must come before the next one: CallForHelp derives from ParseError, so in
        // the other order --help would be reported as an error. `ok` stays true here, so callers
        // have to test `help` as well.
        r.help = true;
    } catch (const CLI::ParseError& e) {
        r.ok = false;
        r.error = cmdline::errorLine(e);
    }
    return r;
}

ParsedOptions parseDesktopOptions(int argc, const char* const* argv, bool allowUnrecognised) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program name; an `argc` of 0 gives an empty list.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseDesktopOptions(args, allowUnrecognised);
}

std::string desktopUsage(std::string_view program) {
    // Nothing is parsed here; the object only gives the switches something to refer to while the
    // help text is made.
    DesktopOptions unused;
    CLI::App app(
        "The desktop window. F3 in the window shows frame rate, draw calls, nodes and "
        "texture memory.",
        std::string(program));
    addAll(app, unused);
    return app.help();
}

}  // namespace sdl
