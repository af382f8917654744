#pragma once

#include <memory>

#include "engine/runner/Application.h"

// Defined by the game and linked into the native library (see
// glintwick_add_native_library): makes the game's single application object.
// Called once, on the GL thread, before the engine starts.
std::unique_ptr<engine::Application> glintwickCreateApplication();
