#include "platform/gles/TextureStore.h"

#include <algorithm>
#include <optional>

#include "engine/render/Texture.h"
#include "platform/gles/GlLog.h"

namespace gles {

namespace {

std::uint32_t gNextStoreId = 1;

bool fullyOpaque(const engine::Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return true;
}

}  // namespace

void setSampling(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

TextureStore::TextureStore(engine::LogSink* log, int pageSize, int border)
    : log_(log),
      id_(gNextStoreId++),
      border_(border),
      requestedPageSize_(pageSize),
      pageSize_(pageSize) {}

void TextureStore::setMaxTextureSize(int maxTextureSize) {
    maxTextureSize_ = maxTextureSize > 0 ? maxTextureSize : 2048;
    pageSize_ = std::min(requestedPageSize_, maxTextureSize_);
}

void TextureStore::upload(GpuTexture& t) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (t.id == 0 || t.madeHeight != t.height) {
        // New, or a page that grew: made again at its size, with every picture on it.
        if (t.id == 0) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        setSampling(GL_LINEAR);
        t.madeHeight = t.height;
        const bool whole = !t.packer && t.pieces.size() == 1;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     whole ? t.pieces.front().pixels.data() : nullptr);
        t.sent = whole ? 1 : 0;
    } else {
        glBindTexture(GL_TEXTURE_2D, t.id);
    }
    for (; t.sent < t.pieces.size(); ++t.sent) {
        const Piece& p = t.pieces[t.sent];
        glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        p.pixels.data());
    }
}

void TextureStore::uploadPending() {
    for (auto& t : textures_)
        if (t.id == 0 || t.madeHeight != t.height || t.sent < t.pieces.size()) upload(t);
}

void TextureStore::forgetGlObjects() {
    for (auto& t : textures_) {
        t.id = 0;
        t.sent = 0;
        t.madeHeight = 0;
    }
}

void TextureStore::deleteGlObjects() {
    for (auto& t : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    forgetGlObjects();
}

// A page's texture is only as tall as its pictures need, in powers of two (so
// that a picture's UVs scale exactly when it grows) up to the full page.
void TextureStore::growPage(int page, int bottom) {
    GpuTexture& t = textures_[static_cast<std::size_t>(page)];
    if (bottom <= t.height) return;
    int height = std::min(kMinPageHeight, pageSize_);
    while (height < bottom && height < pageSize_) height *= 2;
    height = std::min(height, pageSize_);
    const float scale = static_cast<float>(t.height) / static_cast<float>(height);
    for (Entry& e : entries_) {
        if (e.texture != page) continue;
        e.v0 *= scale;
        e.sv *= scale;
    }
    t.height = height;
    layoutChanged_ = true;
}

bool TextureStore::takeLayoutChanged() {
    const bool changed = layoutChanged_;
    layoutChanged_ = false;
    return changed;
}

int TextureStore::newPage() {
    GpuTexture page;
    page.width = pageSize_;
    page.height = 0;
    page.packer = std::make_unique<SkylinePacker>(pageSize_, pageSize_);
    textures_.push_back(std::move(page));
    return static_cast<int>(textures_.size()) - 1;
}

TextureStore::Entry TextureStore::placeOnPage(const engine::Image& image) {
    const int b = border_;
    const int w = image.width + 2 * b, h = image.height + 2 * b;
    std::optional<PackedRect> at;
    int page = -1;
    for (std::size_t i = 0; i < textures_.size() && !at; ++i) {
        if (!textures_[i].packer) continue;
        at = textures_[i].packer->insert(w, h);
        page = static_cast<int>(i);
    }
    if (!at) {
        page = newPage();
        at = textures_[static_cast<std::size_t>(page)].packer->insert(w, h);
    }
    GpuTexture& t = textures_[static_cast<std::size_t>(page)];
    // The picture and its border as one rectangle; the rest of the page is
    // never sampled, so it is never written.
    Piece piece{at->x, at->y, w, h, {}};
    piece.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    blitPremultipliedWithBorder(piece.pixels, w, h, image, b, b, b);
    t.pieces.push_back(std::move(piece));
    growPage(page, at->y + h);
    Entry e;
    e.texture = page;
    e.u0 = static_cast<float>(at->x + b) / static_cast<float>(t.width);
    e.v0 = static_cast<float>(at->y + b) / static_cast<float>(t.height);
    e.su = static_cast<float>(image.width) / static_cast<float>(t.width);
    e.sv = static_cast<float>(image.height) / static_cast<float>(t.height);
    return e;
}

TextureStore::Entry TextureStore::place(const engine::Image& image, const std::string& name) {
    const int w = image.width, h = image.height;
    if (w + 2 * border_ <= pageSize_ && h + 2 * border_ <= pageSize_) return placeOnPage(image);
    if (w <= maxTextureSize_ && h <= maxTextureSize_) {
        GpuTexture own;
        own.width = w;
        own.height = h;
        own.pieces.push_back({0, 0, w, h, premultiplied(image)});
        textures_.push_back(std::move(own));
        Entry e;
        e.texture = static_cast<int>(textures_.size()) - 1;
        return e;
    }
    warn(log_, "picture is larger than this GPU allows (" + std::to_string(w) + " x " +
                   std::to_string(h) + ", at most " + std::to_string(maxTextureSize_) + "): \"" +
                   name + "\"");
    return {};
}

TextureStore::Entry TextureStore::makeEntry(const engine::Texture& texture) {
    if (!texture.valid()) return {};  // the picture cache has already said why
    const engine::Image* image = texture.pixels();
    if (!image) {
        warn(log_, "picture could not be decoded: \"" + texture.path() + "\"");
        return {};
    }
    Entry e = place(*image, texture.path());
    e.opaque = fullyOpaque(*image);
    // The page (or own texture) keeps the premultiplied copy from now on.
    texture.dropPixels();
    return e;
}

const TextureStore::Entry& TextureStore::resolve(const engine::Texture* texture) {
    if (!texture) {
        if (whiteEntry_ < 0) {
            engine::Image white;
            white.width = white.height = 4;
            white.rgba.assign(4 * 4 * 4, 255);
            Entry e = place(white, "solid colour");
            e.opaque = true;
            // Every UV lands on the middle of the white square.
            e.u0 += e.su * 0.5f;
            e.v0 += e.sv * 0.5f;
            e.su = e.sv = 0;
            entries_.push_back(e);
            whiteEntry_ = static_cast<int>(entries_.size()) - 1;
        }
        return entries_[static_cast<std::size_t>(whiteEntry_)];
    }
    const std::uint64_t slot = texture->rendererSlot;
    if ((slot >> 32) == id_ && (slot & 0xffffffffu) != 0) return entries_[(slot & 0xffffffffu) - 1];
    entries_.push_back(makeEntry(*texture));
    texture->rendererSlot = (static_cast<std::uint64_t>(id_) << 32) | entries_.size();
    return entries_.back();
}

std::size_t TextureStore::atlasPageCount() const {
    return static_cast<std::size_t>(std::count_if(
        textures_.begin(), textures_.end(), [](const auto& t) { return t.packer != nullptr; }));
}

std::size_t TextureStore::ownTextureCount() const {
    return textures_.size() - atlasPageCount();
}

std::uint64_t TextureStore::bytes() const {
    std::uint64_t total = 0;
    for (const auto& t : textures_)
        total += static_cast<std::uint64_t>(t.width) * static_cast<std::uint64_t>(t.height) * 4;
    return total;
}

}  // namespace gles
