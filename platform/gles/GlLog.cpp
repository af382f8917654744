/*
 * Routes each renderer warning by whether its log pointer is null.
 */
#include "platform/gles/GlLog.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace gles {

void warn(engine::LogSink* log, const std::string& line) {
    // On stderr, %s keeps any percent signs in the text literal.
    if (log)
        log->system(engine::LogPriority::Warn, "renderer", line);
    else
        std::fprintf(stderr, "renderer: %s\n", line.c_str());
}

}  // namespace gles
