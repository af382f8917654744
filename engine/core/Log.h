#pragma once

#include <string_view>

namespace engine {

enum class LogPriority { Verbose, Debug, Info, Warn, Error };

// Where the engine's and the game's log lines go. The debug log carries the
// game's own lines; the system log is the platform's (the Android log on a
// device, stderr on the desktop), tagged.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void debug(std::string_view line) = 0;
    virtual void system(LogPriority priority, std::string_view tag, std::string_view line) = 0;
};

// Writes both kinds of line to stderr.
class StderrLog final : public LogSink {
  public:
    void debug(std::string_view line) override;
    void system(LogPriority priority, std::string_view tag, std::string_view line) override;
};

}  // namespace engine
