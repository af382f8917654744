/*
 * Adds checked switches to a CLI11 app and turns the outcome of a parse into an exit status or a
 * go-ahead. The validators reject bad text during the parse, as CLI11 exceptions; leftover
 * arguments come back as a returned reason instead. The parse() overloads bring both together into
 * one line on the error stream. Switches store through references, so the caller's variables must
 * outlive the parse.
 */
#include "platform/cmdline/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <ostream>

namespace cmdline {

namespace {

class HelpLayout : public CLI::Formatter {
  public:
    std::string make_option_opts(const CLI::Option* opt) const override {
        std::string out;
        // A type size of 0 marks a flag, which takes no value and so shows no value name.
        if (opt->get_type_size() != 0) {
            const std::string type = opt->get_type_name();
            // CLI11 appends validator descriptions after a colon, so a seed's "N:whole number 0 to
            // ..." is cut to "N"; without a colon, find() gives npos and the whole name stays.
            out += " " + type.substr(0, type.find(':'));
        }
        if (!opt->get_envname().empty()) out += " (or $" + opt->get_envname() + ")";
        return out;
    }
};

}  // namespace

void useHelpLayout(CLI::App& app) {
    auto layout = std::make_shared<HelpLayout>();
    layout->column_width(28);
    app.formatter(layout);
}

std::optional<std::uint64_t> parseWholeNumber(const std::string& text, std::uint64_t min,
                                              std::uint64_t max) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // Too many digits make from_chars report an error instead of wrapping: 18446744073709551616,
    // one past the largest 64-bit value, is refused. Leading zeros are accepted, so "007" is 7.
    if (ec != std::errc() || stop != end || value < min || value > max) return std::nullopt;
    return value;
}

CLI::Validator wholeNumber(std::uint64_t min, std::uint64_t max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            // To CLI11 an empty string from a validator means the value passed; other text is the
            // error.
            if (parseWholeNumber(text, min, max)) return {};
            return "needs a whole number from " + range + ", not \"" + text + "\"";
        },
        "", "whole number " + range);
}

CLI::Validator pathValue(const std::string& need) {
    return CLI::Validator(
        [need](std::string& text) -> std::string {
            if (text.empty()) return need;
            // Only a double dash is refused, so a name such as "-old" still passes.
            if (text.starts_with("--")) return need + ", not the switch \"" + text + "\"";
            return {};
        },
        "");
}

CLI::Option* addAssetsSwitch(CLI::App& app, std::string& folder) {
    return app
        .add_option("--assets", folder,
                    "folder of the game's assets (default: found next to the program or in "
                    "the working directory)")
        ->type_name("DIR")
        ->check(pathValue("needs a folder"));
}

CLI::Option* addSeedSwitch(CLI::App& app, std::optional<std::uint64_t>& seed) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    return app
        .add_option_function<std::string>(
            "--seed", [&seed](const std::string& text) { seed = parseWholeNumber(text, 0, kMax); },
            "seed of the random source")
        ->type_name("N")
        ->check(wholeNumber(0, kMax));
}

std::string errorLine(const CLI::ParseError& e) {
    std::string what = e.what();
    // This must match CLI11's own wording: "offscreen was given a disallowed flag override"
    // becomes "--offscreen takes no value". If the wording differs, the message goes out as it is.
    constexpr std::string_view kFlagValue = " was given a disallowed flag override";
    if (what.ends_with(kFlagValue))
        return "--" + what.substr(0, what.size() - kFlagValue.size()) + " takes no value";
    // Messages never span lines.
    std::replace(what.begin(), what.end(), '\n', ' ');
    return what;
}

std::optional<std::string> parseOrSayWhy(CLI::App& app, const std::vector<std::string>& args,
                                         std::vector<std::string>* unrecognised) {
    // Arguments nobody takes are collected rather than thrown, so the first of
    // them can be named (CLI11 lists them last first).
    app.allow_extras(true);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
    std::vector<std::string> rest = app.remaining();
    // With `unrecognised` given, nullopt does not mean that every argument was taken; the caller
    // has to look at the list.
    if (unrecognised) {
        *unrecognised = std::move(rest);
        return std::nullopt;
    }
    if (rest.empty()) return std::nullopt;
    return "unknown argument \"" + rest.front() + "\"";
}

std::optional<int> parse(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
    std::optional<std::string> why;
    try {
        why = parseOrSayWhy(app, args, nullptr);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        why = errorLine(e);
    }
    if (!why) return std::nullopt;
    err << app.get_name() << ": " << *why << " (see " << app.get_name() << " --help)\n";
    return kExitUsage;
}

std::optional<int> parse(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                         std::ostream& err) {
    std::vector<std::string> args;
    // argv[0] is the program name, so the switches start at 1.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(app, args, out, err);
}

}  // namespace cmdline
