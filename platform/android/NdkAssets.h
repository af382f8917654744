#pragma once

#include <atomic>

#include "engine/assets/FileSystem.h"

struct AAssetManager;

namespace androidglue {

// The assets packaged in the APK (its assets/ folder), read through the NDK's
// asset manager by relative path ("main page/bg.png"; spaces are fine).
// Absolute paths and paths that climb out of the asset root are refused, as
// on the desktop. Until the host hands over its asset manager every read
// fails, so pictures are missing (logged once by the picture cache) rather
// than read from anywhere else.
class NdkAssets final : public engine::AssetSource {
  public:
    // The manager stays the host's (the caller keeps its Java object alive).
    void setManager(AAssetManager* manager) { manager_.store(manager); }
    AAssetManager* manager() const { return manager_.load(); }

    std::optional<engine::Bytes> read(std::string_view relativePath) const override;
    bool exists(std::string_view relativePath) const override;

  private:
    // Set on the host's thread before the GL thread starts, read on the GL thread.
    std::atomic<AAssetManager*> manager_{nullptr};
};

}  // namespace androidglue
