#pragma once

#include "engine/core/Log.h"

namespace androidglue {

// The Android system log; stderr on the desktop. The game's debug lines go
// out at debug priority under the tag "glintwick".
class SystemLog final : public engine::LogSink {
  public:
    void debug(std::string_view line) override;
    void system(engine::LogPriority priority, std::string_view tag, std::string_view line) override;

#ifndef __ANDROID__
  private:
    engine::StderrLog stderr_;
#endif
};

}  // namespace androidglue
