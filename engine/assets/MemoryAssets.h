#pragma once

#include <map>
#include <string>

#include "engine/assets/FileSystem.h"
#include "engine/render/Image.h"

namespace engine {

// Assets held in memory by relative path: for tests, benchmarks and tools
// that make their pictures and sounds on the fly.
class MemoryAssets final : public AssetSource {
  public:
    void add(const std::string& path, Bytes bytes) { files_[path] = std::move(bytes); }
    // Stores the picture as a PNG file.
    void addPicture(const std::string& path, const Image& image) { add(path, encodePng(image)); }
    std::optional<Bytes> read(std::string_view path) const override;
    bool exists(std::string_view path) const override;

  private:
    std::map<std::string, Bytes, std::less<>> files_;
};

}  // namespace engine
