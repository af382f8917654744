/*
 * Writes log lines to stderr, passing explicit lengths because a string_view need not end in a
 * null.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void StderrLog::debug(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void StderrLog::system(LogPriority priority, std::string_view tag, std::string_view line) {
    // Indexed by LogPriority, so the letters must keep the enum's order.
    static constexpr const char* kNames[] = {"V", "D", "I", "W", "E"};
    std::fprintf(stderr, "%s/%.*s: %.*s\n", kNames[static_cast<int>(priority)],
                 static_cast<int>(tag.size()), tag.data(), static_cast<int>(line.size()),
                 line.data());
}

}  // namespace engine
