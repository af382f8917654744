#include "platform/gles/TextureStore.h"

#include <algorithm>
#include <optional>

#include "engine/render/Texture.h"
#include "platform/gles/GlLog.h"

namespace gles {

namespace {

std::uint32_t gNextStoreId = 1;

// Every UV lands on the middle of the white square.
void solidColourCentre(TextureStore::Entry& e) {
    e.u0 += e.su * 0.5f;
    e.v0 += e.sv * 0.5f;
    e.su = e.sv = 0;
}

bool opaqueRow(const engine::Image& image, int row) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    return gles::allOpaque(image.rgba.data() + static_cast<std::size_t>(row) * stride,
                           static_cast<std::size_t>(image.width));
}

// The entry's opacity: whole, and in rows from the top and from the bottom.
void setOpacity(TextureStore::Entry& e, const engine::Image& image) {
    int top = 0, bottom = 0;
    while (top < image.height && opaqueRow(image, top)) ++top;
    while (bottom < image.height - top && opaqueRow(image, image.height - 1 - bottom)) ++bottom;
    e.opaque = top == image.height;
    e.opaqueTopRows = top;
    e.opaqueBottomRows = e.opaque ? image.height : bottom;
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
    if (t.id == 0 || t.madeWidth != t.width || t.madeHeight != t.height) {
        // New, or a page that grew: made again at its size, with every picture on it.
        if (t.id == 0) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        setSampling(GL_LINEAR);
        t.madeWidth = t.width;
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
        if (p.pixels.empty()) continue;  // released: its rectangle is never sampled
        glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        p.pixels.data());
    }
}

void TextureStore::uploadPending() {
    if (!doomed_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(doomed_.size()), doomed_.data());
        doomed_.clear();
    }
    for (auto& t : textures_)
        if (t.width > 0 && (t.id == 0 || t.madeWidth != t.width || t.madeHeight != t.height ||
                            t.sent < t.pieces.size()))
            upload(t);
}

void TextureStore::forgetGlObjects() {
    doomed_.clear();
    for (auto& t : textures_) {
        t.id = 0;
        t.sent = 0;
        t.madeWidth = t.madeHeight = 0;
    }
}

void TextureStore::deleteGlObjects() {
    if (!doomed_.empty()) glDeleteTextures(static_cast<GLsizei>(doomed_.size()), doomed_.data());
    for (auto& t : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    forgetGlObjects();
}

// A page's texture covers only the box round its pictures, its sides in
// steps of kPageStep pixels up to the full page. When it grows, the UVs of
// the pictures already on it are worked out again from their pixel positions.
void TextureStore::growPage(int page) {
    GpuTexture& t = textures_[static_cast<std::size_t>(page)];
    const auto rounded = [&](int v) {
        return std::min((v + kPageStep - 1) / kPageStep * kPageStep, pageSize_);
    };
    const int width = std::max(t.width, rounded(t.packer->extentWidth()));
    const int height = std::max(t.height, rounded(t.packer->extentHeight()));
    if (width == t.width && height == t.height) return;
    t.width = width;
    t.height = height;
    for (std::size_t i = 0; i < t.pieces.size(); ++i)
        if (t.pieces[i].entry >= 0) pointEntryAt(page, i);
    layoutChanged_ = true;
}

bool TextureStore::takeLayoutChanged() {
    const bool changed = layoutChanged_;
    layoutChanged_ = false;
    return changed;
}

int TextureStore::newPage() {
    GpuTexture page;
    // Grows to hold its pictures (width 0 marks a free slot).
    page.width = std::min(kPageStep, pageSize_);
    page.height = 0;
    page.packer = std::make_unique<SkylinePacker>(pageSize_, pageSize_, kPageStep);
    // The slot of a texture whose pictures were all released is taken again.
    for (std::size_t i = 0; i < textures_.size(); ++i) {
        if (textures_[i].width == 0) {
            textures_[i] = std::move(page);
            return static_cast<int>(i);
        }
    }
    textures_.push_back(std::move(page));
    return static_cast<int>(textures_.size()) - 1;
}

void TextureStore::release(const engine::Texture& texture) {
    const std::uint64_t slot = texture.rendererSlot;
    if ((slot >> 32) != id_ || (slot & 0xffffffffu) == 0) return;
    texture.rendererSlot = 0;
    const std::size_t index = (slot & 0xffffffffu) - 1;
    Entry& e = entries_[index];
    freeEntries_.push_back(index);
    const int page = e.texture;
    if (page < 0) {
        e = Entry{};
        return;
    }
    GpuTexture& t = textures_[static_cast<std::size_t>(page)];
    Piece& p = t.pieces[static_cast<std::size_t>(e.piece)];
    std::vector<std::uint8_t>().swap(p.pixels);
    p.entry = -1;
    e = Entry{};
    if (--t.live == 0) {
        if (t.id) doomed_.push_back(t.id);
        t = GpuTexture{};
        return;
    }
    // A page that lost a quarter of its pictures' area is packed again before the
    // next frame.
    t.releasedArea += static_cast<std::uint64_t>(p.width) * static_cast<std::uint64_t>(p.height);
    if (t.packer && t.releasedArea * 4 > t.packer->usedArea() &&
        std::find(toRepack_.begin(), toRepack_.end(), page) == toRepack_.end())
        toRepack_.push_back(page);
}

void TextureStore::pointEntryAt(int page, std::size_t piece) {
    const GpuTexture& t = textures_[static_cast<std::size_t>(page)];
    const Piece& p = t.pieces[piece];
    Entry& e = entries_[static_cast<std::size_t>(p.entry)];
    const Entry old = e;
    const auto w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    e = Entry{};
    e.texture = page;
    e.piece = static_cast<int>(piece);
    e.opaque = old.opaque;
    e.opaqueTopRows = old.opaqueTopRows;
    e.opaqueBottomRows = old.opaqueBottomRows;
    e.u0 = static_cast<float>(p.x + border_) / w;
    e.v0 = static_cast<float>(p.y + border_) / h;
    e.su = static_cast<float>(p.width - 2 * border_) / w;
    e.sv = static_cast<float>(p.height - 2 * border_) / h;
    if (p.entry == whiteEntry_) solidColourCentre(e);
}

void TextureStore::repack(int page) {
    GpuTexture& t = textures_[static_cast<std::size_t>(page)];
    std::vector<Piece> live;
    for (Piece& p : t.pieces)
        if (!p.pixels.empty()) live.push_back(std::move(p));
    // Tallest first packs tightest.
    std::stable_sort(live.begin(), live.end(),
                     [](const Piece& a, const Piece& b) { return a.height > b.height; });
    const int side = t.packer->width();
    auto packer = std::make_unique<SkylinePacker>(side, side, kPageStep);
    std::vector<PackedRect> at;
    for (const Piece& p : live) {
        const auto r = packer->insert(p.width, p.height);
        if (!r) {
            // Cannot happen for pieces that shared one page, but if it did the
            // old places stay: only the released copies are gone.
            t.pieces = std::move(live);
            for (std::size_t i = 0; i < t.pieces.size(); ++i) pointEntryAt(page, i);
            return;
        }
        at.push_back(*r);
    }
    for (std::size_t i = 0; i < live.size(); ++i) {
        live[i].x = at[i].x;
        live[i].y = at[i].y;
    }
    t.pieces = std::move(live);
    t.packer = std::move(packer);
    t.releasedArea = 0;
    t.width = std::min(kPageStep, pageSize_);
    t.height = 0;
    growPage(page);
    // Made again at its new size, with every picture sent again.
    t.madeWidth = t.madeHeight = -1;
    t.sent = 0;
    for (std::size_t i = 0; i < t.pieces.size(); ++i) pointEntryAt(page, i);
}

void TextureStore::repackReleased() {
    for (int page : toRepack_)
        if (textures_[static_cast<std::size_t>(page)].width > 0) repack(page);
    toRepack_.clear();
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
    growPage(page);
    ++t.live;
    Entry e;
    e.texture = page;
    e.piece = static_cast<int>(t.pieces.size()) - 1;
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
        own.live = 1;
        textures_.push_back(std::move(own));
        Entry e;
        e.texture = static_cast<int>(textures_.size()) - 1;
        e.piece = 0;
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
    setOpacity(e, *image);
    // The page (or own texture) keeps the premultiplied copy from now on.
    texture.dropPixels();
    return e;
}

TextureStore::SendCost TextureStore::sendCost(const engine::Texture& texture) const {
    const int w = texture.width() + 2 * border_, h = texture.height() + 2 * border_;
    const auto area = [](int x, int y) {
        return static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(y) * 4;
    };
    if (w > pageSize_ || h > pageSize_) return {area(texture.width(), texture.height()), false};
    // The page placeOnPage() would take, tried on a copy of its packer.
    for (const GpuTexture& t : textures_) {
        if (!t.packer) continue;
        SkylinePacker trial = *t.packer;
        if (!trial.insert(w, h)) continue;
        const auto rounded = [&](int v) {
            return std::min((v + kPageStep - 1) / kPageStep * kPageStep, pageSize_);
        };
        const int width = std::max(t.width, rounded(trial.extentWidth()));
        const int height = std::max(t.height, rounded(trial.extentHeight()));
        if (width == t.width && height == t.height) return {area(w, h), false};
        return {area(width, height), true};
    }
    return {area(w, h), false};  // a new page, made at the box round it
}

bool TextureStore::holds(const engine::Texture& texture) const {
    const std::uint64_t slot = texture.rendererSlot;
    return (slot >> 32) == id_ && (slot & 0xffffffffu) != 0;
}

const TextureStore::Entry& TextureStore::resolve(const engine::Texture* texture) {
    if (!texture) {
        if (whiteEntry_ < 0) {
            engine::Image white;
            white.width = white.height = 4;
            white.rgba.assign(4 * 4 * 4, 255);
            Entry e = place(white, "solid colour");
            e.opaque = true;
            solidColourCentre(e);
            entries_.push_back(e);
            whiteEntry_ = static_cast<int>(entries_.size()) - 1;
            textures_[static_cast<std::size_t>(e.texture)]
                .pieces[static_cast<std::size_t>(e.piece)]
                .entry = whiteEntry_;
        }
        return entries_[static_cast<std::size_t>(whiteEntry_)];
    }
    const std::uint64_t slot = texture->rendererSlot;
    if ((slot >> 32) == id_ && (slot & 0xffffffffu) != 0) return entries_[(slot & 0xffffffffu) - 1];
    if (collecting_ && texture->valid()) {
        // Named only: it is decoded and placed when the frame is planned for real.
        collecting_->push_back(texture);
        static const Entry kNothing;
        return kNothing;
    }
    std::size_t index = entries_.size();
    if (!freeEntries_.empty()) {
        index = freeEntries_.back();
        freeEntries_.pop_back();
        entries_[index] = makeEntry(*texture);
    } else {
        entries_.push_back(makeEntry(*texture));
    }
    const Entry& e = entries_[index];
    if (e.texture >= 0)
        textures_[static_cast<std::size_t>(e.texture)]
            .pieces[static_cast<std::size_t>(e.piece)]
            .entry = static_cast<int>(index);
    texture->rendererSlot = (static_cast<std::uint64_t>(id_) << 32) | (index + 1);
    return e;
}

std::size_t TextureStore::atlasPageCount() const {
    return static_cast<std::size_t>(std::count_if(
        textures_.begin(), textures_.end(), [](const auto& t) { return t.packer != nullptr; }));
}

std::size_t TextureStore::ownTextureCount() const {
    return static_cast<std::size_t>(
        std::count_if(textures_.begin(), textures_.end(),
                      [](const auto& t) { return t.width > 0 && !t.packer; }));
}

std::uint64_t TextureStore::bytes() const {
    std::uint64_t total = 0;
    for (const auto& t : textures_)
        total += static_cast<std::uint64_t>(t.width) * static_cast<std::uint64_t>(t.height) * 4;
    return total;
}

}  // namespace gles
