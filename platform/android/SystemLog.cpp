/*
 * Passes log lines to liblog or, when GLINTWICK_ANDROID_LOG is off, to the stderr logger held as a
 * member; the choice is made at build time, and both builds offer the same two methods.
 */
#include "platform/android/SystemLog.h"

#if GLINTWICK_ANDROID_LOG
#include <android/log.h>

#include <string>
#endif

namespace androidglue {

#if GLINTWICK_ANDROID_LOG

namespace {

int androidPriority(engine::LogPriority priority) {
    switch (priority) {
        case engine::LogPriority::Verbose:
            return ANDROID_LOG_VERBOSE;
        case engine::LogPriority::Debug:
            return ANDROID_LOG_DEBUG;
        case engine::LogPriority::Info:
            return ANDROID_LOG_INFO;
        case engine::LogPriority::Warn:
            return ANDROID_LOG_WARN;
        case engine::LogPriority::Error:
            return ANDROID_LOG_ERROR;
    }
    // Reached only by a priority that the switch does not name.
    return ANDROID_LOG_DEBUG;
}

}  // namespace

void SystemLog::debug(std::string_view line) {
    system(engine::LogPriority::Debug, "glintwick", line);
}

void SystemLog::system(engine::LogPriority priority, std::string_view tag, std::string_view line) {
    const std::string terminatedTag(tag);
    // The explicit length lets the line go without a terminator, and the fixed format keeps a
    // percent sign in the line from being read as a conversion.
    __android_log_print(androidPriority(priority), terminatedTag.c_str(), "%.*s",
                        static_cast<int>(line.size()), line.data());
}

#else

void SystemLog::debug(std::string_view line) {
    stderr_.debug(line);
}

void SystemLog::system(engine::LogPriority priority, std::string_view tag, std::string_view line) {
    stderr_.system(priority, tag, line);
}

#endif

}  // namespace androidglue
