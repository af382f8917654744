#include "platform/sdl/DesktopOptions.h"

#include <charconv>

#include "platform/sdl/DesktopHost.h"

namespace sdl {

namespace {

constexpr int kMaxWindowSide = 16384;

template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseSize(std::string_view text, int& w, int& h) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h) && w > 0 &&
           h > 0 && w <= kMaxWindowSide && h <= kMaxWindowSide;
}

std::string knownMethodList() {
    std::string out;
    for (const auto& m : DesktopHost::methods()) {
        if (!out.empty()) out += ", ";
        out += m.name;
    }
    return out;
}

}  // namespace

ParsedOptions parseDesktopOptions(const std::vector<std::string>& args, bool allowUnrecognised) {
    ParsedOptions r;
    DesktopOptions& o = r.options;
    auto fail = [&](std::string why) {
        r.ok = false;
        r.error = std::move(why);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // "--name value" and "--name=value" are the same.
        std::optional<std::string> inlineValue;
        if (arg.starts_with("--")) {
            if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
                inlineValue = std::string(arg.substr(eq + 1));
                arg = arg.substr(0, eq);
            }
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            // A following switch is not taken for a value ("--screenshot --offscreen").
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) return args[++i];
            return std::nullopt;
        };
        auto flag = [&](bool& target) {
            if (inlineValue) return false;
            target = true;
            return true;
        };

        if (arg == "--help" || arg == "-h") {
            r.help = true;
        } else if (arg == "--offscreen") {
            if (!flag(o.offscreen)) return fail("--offscreen takes no value");
        } else if (arg == "--ad-never-closes") {
            if (!flag(o.adNeverCloses)) return fail("--ad-never-closes takes no value");
        } else if (arg == "--no-vsync") {
            bool off = false;
            if (!flag(off)) return fail("--no-vsync takes no value");
            o.vsync = false;
        } else if (arg == "--missing") {
            const auto v = value();
            if (!v) return fail("--missing needs a host method name");
            if (!DesktopHost::isKnownMethod(*v))
                return fail("--missing: unknown host method \"" + *v +
                            "\" (known: " + knownMethodList() + ")");
            o.missingMethods.push_back(*v);
        } else if (arg == "--frames") {
            const auto v = value();
            if (!v || !parseNumber(*v, o.frames) || o.frames <= 0)
                return fail("--frames needs a positive whole number");
        } else if (arg == "--record") {
            const auto v = value();
            if (!v || v->empty()) return fail("--record needs a file name");
            o.recordFile = *v;
        } else if (arg == "--screenshot") {
            const auto v = value();
            if (!v || v->empty()) return fail("--screenshot needs a file name");
            o.screenshot = *v;
        } else if (arg == "--size") {
            const auto v = value();
            if (!v || !parseSize(*v, o.width, o.height))
                return fail("--size needs WIDTHxHEIGHT, each 1 to " +
                            std::to_string(kMaxWindowSide) + " (for example 960x640)");
        } else if (arg == "--assets") {
            const auto v = value();
            if (!v || v->empty()) return fail("--assets needs a folder");
            o.assetRoot = *v;
        } else if (arg == "--seed") {
            const auto v = value();
            std::uint64_t seed = 0;
            if (!v || !parseNumber(*v, seed)) return fail("--seed needs a whole number");
            o.seed = seed;
        } else if (allowUnrecognised) {
            r.unrecognised.push_back(args[i]);
        } else {
            return fail("unknown argument \"" + args[i] + "\"");
        }
    }
    return r;
}

ParsedOptions parseDesktopOptions(int argc, const char* const* argv, bool allowUnrecognised) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseDesktopOptions(args, allowUnrecognised);
}

std::string desktopUsage(std::string_view program) {
    std::string p(program);
    return "usage: " + p +
           " [options]\n"
           "  --size WxH          window size in pixels (default 960x640)\n"
           "  --offscreen         draw without a window or display (for CI and screenshots);\n"
           "                      frames run back to back on a fixed 1/60 s clock\n"
           "  --frames N          stop after N frames\n"
           "  --screenshot FILE   write the last frame drawn to FILE as PNG\n"
           "  --record FILE       write the mouse and key input as a headless-player script\n"
           "  --assets DIR        folder of the game's assets (default ./assets)\n"
           "  --seed N            seed of the random source\n"
           "  --missing METHOD    act as if the host lacked METHOD (repeatable)\n"
           "  --ad-never-closes   the full-screen ad never reports that it closed\n"
           "  --no-vsync          do not wait for the display's refresh\n"
           "  F3 in the window shows frame rate, draw calls, nodes and texture memory.\n";
}

}  // namespace sdl
