#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace cmdline {

// Exit status after a bad command line.
inline constexpr int kExitUsage = 2;

// Our help layout on `app`: each switch with its value's name (and the
// environment variable it falls back on), then its description; no lists of
// which switches go together, since the headings say that.
void useHelpLayout(CLI::App& app);

// A whole number from `min` to `max`, in plain decimal digits: no sign, no
// spaces, no other base, nothing that would wrap or saturate.
CLI::Validator wholeNumber(std::uint64_t min, std::uint64_t max);
// Reads `text` as wholeNumber() accepts it.
std::optional<std::uint64_t> parseWholeNumber(const std::string& text, std::uint64_t min,
                                              std::uint64_t max);

// A file or folder name: not empty, and not the next switch taken for a value
// ("--screenshot --offscreen"). `need` says what is missing ("needs a file name").
CLI::Validator pathValue(const std::string& need);

// The switches every mode of the program has: --assets DIR and --seed N.
CLI::Option* addAssetsSwitch(CLI::App& app, std::string& folder);
CLI::Option* addSeedSwitch(CLI::App& app, std::optional<std::uint64_t>& seed);

// The one line that says what is wrong with a command line (no usage text:
// that is what --help is for).
std::string errorLine(const CLI::ParseError& e);

// Parses `args` (the switches after the program name) into `app`. Throws what
// CLI11 throws (CLI::CallForHelp for --help, CLI::ParseError for a bad
// switch); returns the reason when an argument is left that nothing takes,
// unless `unrecognised` is given, which then receives them in order.
std::optional<std::string> parseOrSayWhy(CLI::App& app, const std::vector<std::string>& args,
                                         std::vector<std::string>* unrecognised);

// Parses the switches after the program name. Returns the exit status when the
// program should stop here (0 after printing the help to `out`, kExitUsage
// after printing one line to `err`), or nothing when it goes on.
std::optional<int> parse(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);
std::optional<int> parse(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                         std::ostream& err);

}  // namespace cmdline
