#pragma once

#include <string>

namespace engine {
class LogSink;
}

namespace gles {

// A renderer warning: to the system log under the tag "renderer", or to
// stderr when the renderer was made without a log.
void warn(engine::LogSink* log, const std::string& line);

}  // namespace gles
