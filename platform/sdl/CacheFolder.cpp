/*
 * Picks the game's cache folder from the environment, taking the first variable that holds an
 * absolute path and creating nothing on disk.
 */
#include "platform/sdl/CacheFolder.h"

#include <cstdlib>

namespace sdl {

std::optional<std::filesystem::path> userCacheFolder() {
    const auto absolute = [](const char* value) -> std::optional<std::filesystem::path> {
        // An empty variable counts as unset.
        if (!value || !*value) return std::nullopt;
        std::filesystem::path path(value);
        if (!path.is_absolute()) return std::nullopt;
        return path;
    };
    if (auto caches = absolute(std::getenv("XDG_CACHE_HOME"))) return *caches / "glintwick";
    if (auto home = absolute(std::getenv("HOME"))) return *home / ".cache" / "glintwick";
    return std::nullopt;
}

}  // namespace sdl
