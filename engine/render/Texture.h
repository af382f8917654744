#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"

namespace engine {

class AssetSource;
class LogSink;

// A picture known to the engine. Its size is read when it is first named; its
// pixels are decoded only when a renderer asks for them (a headless run never
// decodes). A picture that could not be read has size 0 x 0 and no pixels.
class Texture final : public Object {
  public:
    // A picture read from `source` when its pixels are first needed.
    Texture(std::string path, int width, int height, const AssetSource* source);
    // A picture whose file was already read: the encoded bytes are kept until
    // the first decode, so the file is not read again for it. After its
    // pixels are dropped, a later decode reads the file from `source` again
    // (none: the picture cannot be decoded again).
    Texture(std::string path, int width, int height, Bytes encoded,
            const AssetSource* source = nullptr);
    // A texture made from pixels already in memory (embedded particle pictures).
    Texture(std::string path, Image image);
    ~Texture() override;

    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    bool valid() const { return width_ > 0 && height_ > 0; }

    // Decoded pixels (decoded on first use and kept); null for a placeholder.
    const Image* pixels() const;
    // Decodes the picture straight into `out`: width() x height() RGBA8
    // pixels (straight alpha, top row first), rows `rowStride` bytes apart,
    // without making or keeping pixels of its own (pixels already held are
    // copied). False, with nothing written, where pixels() would give null.
    // Safe on another thread than the one that made the texture, one call at
    // a time per texture.
    bool decodeInto(std::uint8_t* out, std::size_t rowStride) const;
    // Whether the decoded pixels are held now (decoded and not dropped).
    bool hasPixels() const { return image_ != nullptr; }
    // Drops the decoded pixels (a renderer that keeps its own copy may call this).
    void dropPixels() const { image_.reset(); }
    // Whether pixels() can decode the picture again after dropPixels() (its
    // file can be read again): a renderer may then let its own copy go too.
    bool canDecodeAgain() const { return source_ != nullptr && valid() && !decodeFailed_; }

    // Renderer-owned slot; the renderer keeps its per-texture state here.
    mutable std::uint64_t rendererSlot = 0;

    static std::size_t liveCount();

  private:
    std::optional<Bytes> takeEncoded() const;

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    const AssetSource* source_ = nullptr;
    mutable Bytes encoded_;
    mutable std::unique_ptr<Image> image_;
    mutable bool decodeFailed_ = false;
};

// The picture cache: a picture file is read once for as long as a scene holds
// the picture; after a scene change the pictures no scene holds are released
// (releaseUnused) and read again when next named. Missing or damaged pictures
// are logged once and give a 0 x 0 placeholder, never a crash.
class TextureCache {
  public:
    TextureCache(const AssetSource* source, LogSink* log);
    ~TextureCache();

    Ref<Texture> get(const std::string& path);
    Ref<Texture> addImage(const std::string& key, Image image);
    bool contains(const std::string& path) const { return textures_.count(path) != 0; }
    void forEach(const std::function<void(Texture&)>& fn) const;
    void clear();
    // Lets go of the pictures nothing but the cache holds (a scene change left
    // them behind); `beforeRelease` hears of each first. A picture named again
    // later is read again. Returns how many were released.
    std::size_t releaseUnused(const std::function<void(const Texture&)>& beforeRelease = {});
    std::size_t size() const { return textures_.size(); }
    // Heard with every picture the cache makes that has a size (a file read and
    // checked, or pixels given), before it is handed out.
    void setOnCreate(std::function<void(const Texture&)> onCreate) {
        onCreate_ = std::move(onCreate);
    }
    // Number of times a picture file was read from the asset source.
    std::size_t fileReads() const { return fileReads_; }

  private:
    const AssetSource* source_;
    LogSink* log_;
    std::unordered_map<std::string, Ref<Texture>> textures_;
    std::size_t fileReads_ = 0;
    std::function<void(const Texture&)> onCreate_;
};

}  // namespace engine
