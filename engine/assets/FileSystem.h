#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// Read-only access to the packaged assets by relative path ("main page/bg.png").
// Paths may contain spaces; absolute paths and paths that climb out of the
// asset root ("..") are refused, so no asset name can reach other files.
class AssetSource {
  public:
    virtual ~AssetSource() = default;
    virtual std::optional<Bytes> read(std::string_view relativePath) const = 0;
    virtual bool exists(std::string_view relativePath) const = 0;
};

// True when the path is relative, non-empty and stays below its root.
bool isSafeRelativePath(std::string_view path);

// Directory parent of a relative asset path ("a/b/c.png" -> "a/b/", "c.png" -> "").
std::string directoryOf(std::string_view path);

// Reads from a directory on disk.
class DirectoryAssets final : public AssetSource {
  public:
    explicit DirectoryAssets(std::string root);
    std::optional<Bytes> read(std::string_view relativePath) const override;
    bool exists(std::string_view relativePath) const override;
    const std::string& root() const { return root_; }

  private:
    std::string fullPath(std::string_view relativePath) const;
    std::string root_;
};

}  // namespace engine
