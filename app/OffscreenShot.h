#pragma once

#include <string>

#include "engine/runner/Director.h"

namespace glintwick {

// Draws the scene runner's current frame with the real GLES renderer into an
// offscreen surface (no display needed) and writes it as a PNG. The surface
// and renderer are made on first use and kept.
bool writeOffscreenShot(engine::Director& director, const std::string& file, std::string* error);

}  // namespace glintwick
