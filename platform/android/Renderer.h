#pragma once

#include <memory>

#include "engine/render/DrawList.h"

namespace androidglue {

// The renderer the native library draws with, made once the GL surface exists.
std::unique_ptr<engine::Renderer> createRenderer();

}  // namespace androidglue
