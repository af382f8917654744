#pragma once

#include "engine/core/Log.h"

namespace androidglue {

// The Android system log (liblog; also in the library-only build on the
// desktop, with Debian's liblog); stderr, in logcat's brief format, in the
// desktop test build, where the tests read it. The game's debug lines go
// out at debug priority under the tag "glintwick".
class SystemLog final : public engine::LogSink {
  public:
    void debug(std::string_view line) override;
    void system(engine::LogPriority priority, std::string_view tag, std::string_view line) override;

#if !GLINTWICK_ANDROID_LOG
  private:
    engine::StderrLog stderr_;
#endif
};

}  // namespace androidglue
