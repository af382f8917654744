#pragma once

#include "engine/assets/MemoryAssets.h"
#include "engine/render/Image.h"

namespace bench {

using engine::MemoryAssets;

// A solid picture from a 0xRRGGBBAA colour.
engine::Image solid(int w, int h, std::uint32_t rgba);

// Deterministic positions spread over the 960 x 640 canvas.
struct Scatter {
    std::uint32_t state = 12345;
    float next(float range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * range;
    }
};

}  // namespace bench
