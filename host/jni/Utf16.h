#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace jnihost {

// Decodes strict UTF-8 into UTF-16 code units (what a Java string holds).
// Refuses malformed input (stray continuation bytes, truncated or overlong
// sequences, surrogate code points, values past U+10FFFF) and any NUL, which
// no host string argument legitimately carries. Characters beyond the basic
// plane become surrogate pairs, so they reach Java intact; JNI's own
// NewStringUTF would need them in its modified encoding instead.
std::optional<std::vector<std::uint16_t>> utf8ToUtf16(std::string_view utf8);

}  // namespace jnihost
