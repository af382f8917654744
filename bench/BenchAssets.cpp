/*
 * Splits a packed colour into bytes by shifting and truncating: 0xff8040ff gives 255, 128, 64,
 * 255.
 */
#include "BenchAssets.h"

namespace bench {

engine::Image solid(int w, int h, std::uint32_t rgba) {
    return engine::solidImage(
        w, h,
        {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
         static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)});
}

}  // namespace bench
