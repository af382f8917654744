#pragma once

#include "engine/assets/MemoryAssets.h"
#include "engine/render/Image.h"
#include "peers/StressWorkload.h"

namespace bench {

using engine::MemoryAssets;

// A solid picture from a 0xRRGGBBAA colour.
engine::Image solid(int w, int h, std::uint32_t rgba);

// Deterministic positions spread over the 960 x 640 canvas.
using Scatter = stress::Scatter;

}  // namespace bench
