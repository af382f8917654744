/*
 * Holds pictures by name and puts off decoding them until pixels are wanted. TextureCache::get()
 * reads and checks a file once, then keeps its encoded bytes in the texture; pixels() or
 * decodeInto() uses those bytes up, and later decodes go back to the source, which must outlive
 * the textures. Failed loads are cached as well, as textures of size 0.
 */
#include "engine/render/Texture.h"

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"

#include <cstring>

namespace engine {

namespace {
// Every constructor adds one and the destructor takes it off. It is a plain counter, so textures
// must not be made or destroyed on two threads at once.
std::size_t gLiveTextures = 0;
}

Texture::Texture(std::string path, int width, int height, const AssetSource* source)
    : path_(std::move(path)), width_(width), height_(height), source_(source) {
    ++gLiveTextures;
}

Texture::Texture(std::string path, int width, int height, Bytes encoded, const AssetSource* source)
    : path_(std::move(path)),
      width_(width),
      height_(height),
      source_(source),
      encoded_(std::move(encoded)) {
    ++gLiveTextures;
}

Texture::Texture(std::string path, Image image)
    : path_(std::move(path)), width_(image.width), height_(image.height) {
    image_ = std::make_unique<Image>(std::move(image));
    ++gLiveTextures;
}

Texture::~Texture() {
    --gLiveTextures;
}

std::size_t Texture::liveCount() {
    return gLiveTextures;
}

std::optional<Bytes> Texture::takeEncoded() const {
    // The bytes kept from the first read are used once; later decodes read the file again.
    if (encoded_.empty()) return source_ ? source_->read(path_) : std::nullopt;
    std::optional<Bytes> bytes = std::move(encoded_);
    // A moved-from object need not be empty, so it is reset for the empty() test to hold next
    // time.
    encoded_ = Bytes();
    return bytes;
}

const Image* Texture::pixels() const {
    if (image_) return image_.get();
    if (!valid() || decodeFailed_) return nullptr;
    const std::optional<Bytes> bytes = takeEncoded();
    auto img = std::make_unique<Image>();
    // The size is compared again because a later read may find a changed file, while width_ and
    // height_ are fixed.
    if (bytes && decodePngInto(*bytes, *img) && img->width == width_ && img->height == height_) {
        image_ = std::move(img);
        return image_.get();
    }
    // Failure is remembered, so neither this method nor decodeInto() tries again.
    decodeFailed_ = true;
    return nullptr;
}

// out needs room for height_ rows, and rowStride must be at least width_ x 4.
bool Texture::decodeInto(std::uint8_t* out, std::size_t rowStride) const {
    const auto rowBytes = static_cast<std::size_t>(width_) * 4;
    if (image_) {
        // Copied row by row, as the target's rows may be further apart than the packed source
        // rows.
        for (int row = 0; row < height_; ++row)
            std::memcpy(out + static_cast<std::size_t>(row) * rowStride,
                        image_->rgba.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
        return true;
    }
    if (!valid() || decodeFailed_) return false;
    const std::optional<Bytes> bytes = takeEncoded();
    // The pixels go straight to the caller and are not kept in image_, so another call decodes
    // again.
    if (bytes && decodePngInto(*bytes, out, rowStride, width_, height_)) return true;
    decodeFailed_ = true;
    return false;
}

TextureCache::TextureCache(const AssetSource* source, LogSink* log) : source_(source), log_(log) {}

TextureCache::~TextureCache() = default;

Ref<Texture> TextureCache::get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    int w = 0, h = 0;
    std::optional<Bytes> bytes;
    if (source_) {
        bytes = source_->read(path);
        // Counts attempts, including those that find no file.
        ++fileReads_;
    }
    if (!bytes) {
        if (log_) log_->debug("engine: picture not found: \"" + path + "\"");
    } else if (std::string why; checkPng(*bytes, &why)) {
        // Has a value here, because checkPng() refuses whatever readPngSize() does.
        const auto size = readPngSize(*bytes);
        w = size->first;
        h = size->second;
    } else if (log_) {
        // The whole file is checked now, not when a renderer first decodes it,
        // so every backend, the headless one too, reports the same pictures.
        log_->debug("engine: picture is damaged or not a PNG: \"" + path + "\" (" + why + ")");
    }
    // w is above 0 only when the check passed, so bytes is set whenever it is dereferenced.
    Ref<Texture> tex(w > 0 ? new Texture(path, w, h, std::move(*bytes), source_)
                           : new Texture(path, 0, 0, nullptr));
    // Stored before the callback runs, so a lookup of the same path from there finds this texture.
    textures_.emplace(path, tex);
    if (onCreate_ && tex->valid()) onCreate_(*tex);
    return tex;
}

Ref<Texture> TextureCache::addImage(const std::string& key, Image image) {
    // An existing entry wins and the new image is discarded.
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    Ref<Texture> tex(new Texture(key, std::move(image)));
    textures_.emplace(key, tex);
    if (onCreate_ && tex->valid()) onCreate_(*tex);
    return tex;
}

void TextureCache::forEach(const std::function<void(Texture&)>& fn) const {
    for (const auto& [path, tex] : textures_) fn(*tex);
}

std::size_t TextureCache::releaseUnused(const std::function<void(const Texture&)>& beforeRelease) {
    std::size_t released = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that only the cache still holds the texture.
        if (it->second->referenceCount() == 1) {
            // Runs before the erase, while the texture still exists.
            if (beforeRelease) beforeRelease(*it->second);
            it = textures_.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

void TextureCache::clear() {
    // Textures referenced elsewhere live on, but a later get() makes a new one. Unlike
    // releaseUnused(), this gives no notice.
    textures_.clear();
}

}  // namespace engine
