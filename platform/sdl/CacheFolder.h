#pragma once

#include <filesystem>
#include <optional>

namespace sdl {

// The game's folder among the user's caches: $XDG_CACHE_HOME/glintwick, or
// ~/.cache/glintwick where that is not set (a relative XDG_CACHE_HOME is
// ignored, as the XDG base directory rules say); none where there is no home
// either. It need not exist yet.
std::optional<std::filesystem::path> userCacheFolder();

}  // namespace sdl
