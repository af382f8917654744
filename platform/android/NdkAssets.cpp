/*
 * Reads packaged assets whole, or reports failure with nullopt. Both public methods go through one
 * helper, which turns away a null manager or an unsafe path before any asset is opened, and the
 * returned handle closes the asset on every way out.
 */
#include "platform/android/NdkAssets.h"

#include <android/asset_manager.h>

#include <memory>
#include <string>

namespace androidglue {

namespace {

struct AssetCloser {
    void operator()(AAsset* asset) const { AAsset_close(asset); }
};
using AssetHandle = std::unique_ptr<AAsset, AssetCloser>;

AssetHandle open(AAssetManager* manager, std::string_view relativePath, int mode) {
    if (!manager || !engine::isSafeRelativePath(relativePath)) return nullptr;
    // AAssetManager_open needs a terminated string, which a string_view does not promise.
    const std::string path(relativePath);
    return AssetHandle(AAssetManager_open(manager, path.c_str(), mode));
}

}  // namespace

std::optional<engine::Bytes> NdkAssets::read(std::string_view relativePath) const {
    AssetHandle asset = open(manager(), relativePath, AASSET_MODE_BUFFER);
    if (!asset) return std::nullopt;
    const off64_t length = AAsset_getLength64(asset.get());
    if (length < 0) return std::nullopt;
    engine::Bytes data(static_cast<std::size_t>(length));
    std::size_t done = 0;
    // A read may return fewer bytes than asked for, so each one continues where the last ended; a
    // zero-length asset skips the loop and yields empty bytes.
    while (done < data.size()) {
        const int n = AAsset_read(asset.get(), data.data() + done, data.size() - done);
        if (n <= 0) return std::nullopt;  // an error, or shorter than it said
        done += static_cast<std::size_t>(n);
    }
    return data;
}

bool NdkAssets::exists(std::string_view relativePath) const {
    return open(manager(), relativePath, AASSET_MODE_UNKNOWN) != nullptr;
}

}  // namespace androidglue
