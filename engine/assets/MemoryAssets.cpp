/*
 * Serves assets from a map in memory, applying the same path check as the directory source before
 * it looks anything up.
 */
#include "engine/assets/MemoryAssets.h"

namespace engine {

std::optional<Bytes> MemoryAssets::read(std::string_view path) const {
    if (!isSafeRelativePath(path)) return std::nullopt;
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

bool MemoryAssets::exists(std::string_view path) const {
    return isSafeRelativePath(path) && files_.find(path) != files_.end();
}

}  // namespace engine
