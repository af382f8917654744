#include "BenchAssets.h"

namespace bench {

engine::Image solid(int w, int h, std::uint32_t rgba) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = static_cast<std::uint8_t>(rgba >> 24);
        img.rgba[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        img.rgba[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        img.rgba[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    return img;
}

void MemoryAssets::addPicture(const std::string& path, int w, int h, std::uint32_t rgba) {
    files_[path] = engine::encodePng(solid(w, h, rgba));
}

std::optional<engine::Bytes> MemoryAssets::read(std::string_view path) const {
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

bool MemoryAssets::exists(std::string_view path) const {
    return files_.find(path) != files_.end();
}

}  // namespace bench
