#pragma once

#include <map>
#include <string>

#include "engine/assets/FileSystem.h"
#include "engine/render/Image.h"

namespace bench {

// Solid-colour pictures held in memory, by relative path.
class MemoryAssets final : public engine::AssetSource {
  public:
    void addPicture(const std::string& path, int w, int h, std::uint32_t rgba);
    std::optional<engine::Bytes> read(std::string_view path) const override;
    bool exists(std::string_view path) const override;

  private:
    std::map<std::string, engine::Bytes, std::less<>> files_;
};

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
