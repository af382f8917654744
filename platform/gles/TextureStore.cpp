#include "platform/gles/TextureStore.h"

#include <algorithm>
#include <bit>
#include <cstring>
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

// How opaque a prepared picture is: whole, and in rows from the top and from
// the bottom (premultiplying keeps every alpha as it was).
void setOpacity(TextureStore::Entry& e, const std::uint8_t* pixels, std::size_t stride, int width,
                int height) {
    const auto opaqueRow = [&](int row) {
        return gles::allOpaque(pixels + static_cast<std::size_t>(row) * stride,
                               static_cast<std::size_t>(width));
    };
    int top = 0, bottom = 0;
    while (top < height && opaqueRow(top)) ++top;
    while (bottom < height - top && opaqueRow(height - 1 - bottom)) ++bottom;
    e.opaque = top == height;
    e.opaqueTopRows = top;
    e.opaqueBottomRows = e.opaque ? height : bottom;
}

bool powerOfTwo(int side) {
    return side > 0 && std::has_single_bit(static_cast<unsigned>(side));
}

}  // namespace

void setSampling(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// A driver may make a texture's sampling code for whether each of its sides
// is a power of two (the software rasteriser does), at the first draw that
// samples such a texture. A page's sides follow what it holds, so pages that
// reach 1024 or 2048 on one screen and not on another made the driver compile
// sampling code again in play: 12-25 ms a draw state where its shader cache
// lacks it, and the pages' sizes, which depend on when prefetched pictures
// were placed, differ from run to run, so even a filled cache missed some.
// A page's side is therefore never a power of two where a step more fits,
// and the largest page is one step short of a power of two: every page then
// samples with the code the first frame makes (GlesRenderer::warmUpDrawStates).
int TextureStore::pageSide(int extent) const {
    int side = (extent + kPageStep - 1) / kPageStep * kPageStep;
    while (powerOfTwo(side) && side + kPageStep <= pageSize_) side += kPageStep;
    return std::min(side, pageSize_);
}

// The largest page for `size`: a step less where `size` is a power of two
// above 64 (a step less than 64 is 32, a power of two again).
int TextureStore::usablePageSize(int size) {
    return powerOfTwo(size) && size > 2 * kPageStep ? size - kPageStep : size;
}

TextureStore::TextureStore(engine::LogSink* log, int pageSize, int border)
    : log_(log),
      id_(gNextStoreId++),
      border_(border),
      requestedPageSize_(pageSize),
      pageSize_(usablePageSize(pageSize)) {}

void TextureStore::setMaxTextureSize(int maxTextureSize) {
    maxTextureSize_ = maxTextureSize > 0 ? maxTextureSize : 2048;
    pageSize_ = usablePageSize(std::min(requestedPageSize_, maxTextureSize_));
}

bool TextureStore::madeAnewAtUpload(const GpuTexture& t) {
    // A picture moved within the texture cannot be copied there in place
    // (the copy would read what it writes); one coming from another page's
    // texture can.
    const bool moved = std::any_of(t.pieces.begin(), t.pieces.end(), [&t](const Piece& p) {
        return p.entry >= 0 && p.onGpu && p.gpuTexture == t.id && (p.gpuX != p.x || p.gpuY != p.y);
    });
    return t.id == 0 || t.madeWidth != t.width || t.madeHeight != t.height || moved;
}

void TextureStore::upload(GpuTexture& t) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (madeAnewAtUpload(t)) {
        // New, or a page that grew or was packed again: made anew at its size,
        // the pictures already on the GPU copied over there.
        const GLuint old = t.id;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        setSampling(GL_LINEAR);
        t.madeWidth = t.width;
        t.madeHeight = t.height;
        Piece* whole = !t.packer && t.pieces.size() == 1 && !t.pieces.front().pixels.empty()
                           ? &t.pieces.front()
                           : nullptr;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     whole ? whole->pixels.data() : nullptr);
        if (whole) sent(*whole, t.id);
        copyOnGpu(t);
        // Deleted once every page is sent: a page uploaded after this one may
        // still copy pictures moved to it from the old texture.
        if (old != 0) doomed_.push_back(old);
    } else {
        glBindTexture(GL_TEXTURE_2D, t.id);
        copyOnGpu(t);  // pictures moved here from other pages
    }
    for (Piece& p : t.pieces) {
        if (p.entry < 0 || p.onGpu || p.pixels.empty()) continue;
        glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        p.pixels.data());
        sent(p, t.id);
    }
    t.pending = false;
}

// Copies each picture of `to` (bound) that is on the GPU in another texture
// (its page's texture before it was made anew, or a page it was moved from) to
// its place in `to`, through a framebuffer that reads that texture. Where the
// driver cannot read a texture that way, those pictures are decoded again when
// next drawn, and from then on every picture keeps its copy.
void TextureStore::copyOnGpu(GpuTexture& to) {
    const auto elsewhere = [&to](const Piece& p) {
        return p.entry >= 0 && p.onGpu && p.gpuTexture != to.id;
    };
    if (std::none_of(to.pieces.begin(), to.pieces.end(), elsewhere)) return;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // One source texture at a time, each attached once.
    for (auto first = std::find_if(to.pieces.begin(), to.pieces.end(), elsewhere);
         first != to.pieces.end();
         first = std::find_if(to.pieces.begin(), to.pieces.end(), elsewhere)) {
        const GLuint from = first->gpuTexture;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok && !keepCopies_) {
            keepCopies_ = true;
            warn(log_, "atlas pages cannot be copied on this GPU: pictures keep their copies");
        }
        for (Piece& p : to.pieces) {
            if (!elsewhere(p) || p.gpuTexture != from) continue;
            if (ok) {
                glCopyTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, p.gpuX, p.gpuY, p.width, p.height);
                p.gpuTexture = to.id;
                p.gpuX = p.x;
                p.gpuY = p.y;
            } else {
                p.onGpu = false;
                if (p.lost()) ++lost_;
            }
        }
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glDeleteFramebuffers(1, &framebuffer);
}

// The piece is in `texture` now: its copy goes unless the picture could not
// be decoded again.
void TextureStore::sent(Piece& p, GLuint texture) {
    p.onGpu = true;
    p.gpuTexture = texture;
    p.gpuX = p.x;
    p.gpuY = p.y;
    if (!p.keep && !keepCopies_) engine::PixelBuffer().swap(p.pixels);
}

// A piece lost with its context gets its copy back from the picture's file
// (prepared on the decoding threads when the frame's batch staged it).
void TextureStore::restore(int texture, Piece& p, const engine::Texture& picture) {
    const auto bytes = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
    Prepared prepared = takePrepared(picture);
    if (prepared.decoded && prepared.pixels.size() == bytes) {
        p.pixels = std::move(prepared.pixels);
    } else {
        warn(log_, "picture could not be decoded again: \"" + picture.path() + "\"");
        p.pixels.assign(bytes, 0);  // drawn as nothing, like a picture that never decoded
    }
    picture.dropPixels();
    --lost_;
    textures_[static_cast<std::size_t>(texture)].pending = true;
}

void TextureStore::uploadPending() {
    for (auto& t : textures_)
        if (t.width > 0 && t.pending) upload(t);
    // Last: a page may copy pictures from a texture another page left (made
    // anew, merged into it, or moved from it).
    if (!doomed_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(doomed_.size()), doomed_.data());
        doomed_.clear();
    }
}

void TextureStore::forgetGlObjects() {
    doomed_.clear();
    lost_ = 0;
    for (auto& t : textures_) {
        t.id = 0;
        t.madeWidth = t.madeHeight = 0;
        t.pending = t.width > 0;
        for (Piece& p : t.pieces) {
            p.onGpu = false;
            if (p.lost()) ++lost_;
        }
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
    const auto [width, height] = sidesFor(*t.packer, t.width, t.height);
    if (width == t.width && height == t.height) return;
    t.width = width;
    t.height = height;
    t.pending = true;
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
    unstage(texture);  // prepared and never placed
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
    if (p.lost()) --lost_;
    engine::PixelBuffer().swap(p.pixels);
    p.entry = -1;
    e = Entry{};
    if (t.packer) releasedSinceMerge_ = true;
    if (--t.live == 0) {
        dropPage(t);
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

std::optional<TextureStore::Layout> TextureStore::layTallestFirst(const std::vector<Piece*>& pieces,
                                                                  const SkylinePacker* onto) const {
    std::vector<std::size_t> order(pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Tallest first packs tightest: each row's height is set by its first
    // piece, and the shorter ones fill the steps beside and under it.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return pieces[a]->height > pieces[b]->height;
    });
    Layout layout{onto ? std::make_unique<SkylinePacker>(*onto)
                       : std::make_unique<SkylinePacker>(pageSize_, pageSize_, kPageStep),
                  std::vector<PackedRect>(pieces.size())};
    for (std::size_t i : order) {
        const auto r = layout.packer->insert(pieces[i]->width, pieces[i]->height);
        if (!r) return std::nullopt;
        layout.at[i] = *r;
    }
    return layout;
}

std::vector<TextureStore::Piece*> TextureStore::livePieces(GpuTexture& t) {
    std::vector<Piece*> live;
    for (Piece& p : t.pieces)
        if (p.entry >= 0) live.push_back(&p);
    return live;
}

void TextureStore::setPieces(int page, std::vector<Piece> pieces, Layout layout) {
    GpuTexture& t = textures_[static_cast<std::size_t>(page)];
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].x = layout.at[i].x;
        pieces[i].y = layout.at[i].y;
    }
    t.pieces = std::move(pieces);
    t.packer = std::move(layout.packer);
    t.live = static_cast<int>(t.pieces.size());
    t.releasedArea = 0;
    t.width = std::min(kPageStep, pageSize_);
    t.height = 0;
    growPage(page);
    // Made anew at the next upload, the pictures copied to their new places.
    t.pending = true;
    for (std::size_t i = 0; i < t.pieces.size(); ++i) pointEntryAt(page, i);
    layoutChanged_ = true;
}

bool TextureStore::repack(int page, bool onlyIfSmaller) {
    GpuTexture& t = textures_[static_cast<std::size_t>(page)];
    // Cannot fail for pieces that shared one page at its side, but if it did
    // the old places stay: only the released copies are gone.
    std::optional<Layout> layout = layTallestFirst(livePieces(t));
    if (!layout) return false;
    if (onlyIfSmaller && bytesOf(sidesFor(*layout->packer)) >= rgbaBytes(t.width, t.height))
        return false;
    std::vector<Piece> live;
    for (Piece& p : t.pieces)
        if (p.entry >= 0) live.push_back(std::move(p));
    setPieces(page, std::move(live), std::move(*layout));
    return true;
}

bool TextureStore::merge(int from, int to) {
    GpuTexture& source = textures_[static_cast<std::size_t>(from)];
    GpuTexture& target = textures_[static_cast<std::size_t>(to)];
    const std::uint64_t limit =
        rgbaBytes(source.width, source.height) + rgbaBytes(target.width, target.height);
    const std::vector<Piece*> coming = livePieces(source);
    // Where the target has room as it is: its own pictures stay where they
    // are, it is not made anew, and only the pictures that come are copied.
    if (std::optional<Layout> added = layTallestFirst(coming, target.packer.get());
        added && bytesOf(sidesFor(*added->packer, target.width, target.height)) ==
                     rgbaBytes(target.width, target.height)) {
        moveOnto(to, coming, std::move(*added));
        dropPage(source);
        return true;
    }
    // Else, as the target is made anew anyway, both pages' pictures are laid
    // out again together, tallest first.
    std::vector<Piece*> all = livePieces(target);
    all.insert(all.end(), coming.begin(), coming.end());
    std::optional<Layout> layout = layTallestFirst(all);
    if (!layout || bytesOf(sidesFor(*layout->packer)) > limit) return false;
    std::vector<Piece> pieces;
    for (Piece* p : all) pieces.push_back(std::move(*p));
    dropPage(source);
    setPieces(to, std::move(pieces), std::move(*layout));
    return true;
}

// After a scene change the pictures left may be spread over more pages than
// they need (a screen's first pictures start a page of their own while the
// page of the screen before is on the GPU; those that fitted on that page
// stay there): each page is moved onto the one with the most pictures where
// that page ends no larger than the two were, so the screen draws from one.
void TextureStore::mergePages() {
    std::vector<std::pair<std::uint64_t, int>> pages;  // live area, page
    for (std::size_t i = 0; i < textures_.size(); ++i) {
        const GpuTexture& t = textures_[i];
        if (!t.packer || t.width == 0) continue;
        std::uint64_t area = 0;
        for (const Piece& p : t.pieces)
            if (p.entry >= 0)
                area += static_cast<std::uint64_t>(p.width) * static_cast<std::uint64_t>(p.height);
        pages.emplace_back(area, static_cast<int>(i));
    }
    if (pages.size() < 2) return;
    std::stable_sort(pages.begin(), pages.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = 1; k < pages.size(); ++k) merge(pages[k].second, pages.front().second);
}

void TextureStore::beginFrame() {
    if (++frame_ == 0) ++frame_;  // 0 stands for no frame
    gatherFrom_ = gatherTo_ = -1;
}

void TextureStore::gatherFirstDrawn() {
    if (gatherTo_ < 0 || gatherTo_ == gatherFrom_) return;
    GpuTexture& from = textures_[static_cast<std::size_t>(gatherFrom_)];
    GpuTexture& to = textures_[static_cast<std::size_t>(gatherTo_)];
    if (!from.packer || !to.packer || from.width == 0 || to.width == 0) return;
    std::vector<Piece*> coming;
    for (Piece& p : from.pieces)
        if (p.entry >= 0 && p.firstDrawn == frame_ && p.entry != whiteEntry_) coming.push_back(&p);
    if (coming.empty()) return;
    std::optional<Layout> layout = layTallestFirst(coming, to.packer.get());
    if (!layout) return;
    for (const Piece* p : coming)
        from.releasedArea +=
            static_cast<std::uint64_t>(p->width) * static_cast<std::uint64_t>(p->height);
    from.live -= static_cast<int>(coming.size());
    moveOnto(gatherTo_, coming, std::move(*layout));
    if (from.live == 0) dropPage(from);
}

void TextureStore::moveOnto(int page, const std::vector<Piece*>& pieces, Layout layout) {
    GpuTexture& t = textures_[static_cast<std::size_t>(page)];
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece moved = std::move(*pieces[i]);
        *pieces[i] = Piece{};  // its place on the old page is free once that is packed again
        moved.x = layout.at[i].x;
        moved.y = layout.at[i].y;
        t.pieces.push_back(std::move(moved));
        pointEntryAt(page, t.pieces.size() - 1);
    }
    t.packer = std::move(layout.packer);
    t.live += static_cast<int>(pieces.size());
    // Sent at the next upload, the pictures copied from where they were.
    t.pending = true;
    growPage(page);  // points the entries on it anew if it grew
    layoutChanged_ = true;
}

void TextureStore::dropPage(GpuTexture& t) {
    // Deleted after the next upload, which may still copy pictures from it.
    if (t.id) doomed_.push_back(t.id);
    t = GpuTexture{};
}

void TextureStore::packPagesMadeAnew() {
    for (std::size_t i = 0; i < textures_.size(); ++i) {
        const GpuTexture& t = textures_[i];
        if (t.packer && t.width > 0 && t.pending && t.pieces.size() > 1 && madeAnewAtUpload(t))
            repack(static_cast<int>(i), true);
    }
}

void TextureStore::repackReleased() {
    for (int page : toRepack_)
        if (textures_[static_cast<std::size_t>(page)].width > 0) repack(page, false);
    toRepack_.clear();
    if (releasedSinceMerge_) mergePages();
    releasedSinceMerge_ = false;
}

TextureStore::Prepared TextureStore::makeRoom(const engine::Texture* texture, int width,
                                              int height) const {
    Prepared p;
    p.texture = texture;
    p.width = width;
    p.height = height;
    if (width + 2 * border_ <= pageSize_ && height + 2 * border_ <= pageSize_)
        p.border = border_;
    else if (width > maxTextureSize_ || height > maxTextureSize_)
        return p;
    p.fits = true;
    const auto w = static_cast<std::size_t>(width + 2 * p.border);
    const auto h = static_cast<std::size_t>(height + 2 * p.border);
    // Room only: whoever fills it writes (and so first touches) every byte.
    p.pixels.resize(w * h * 4);
    return p;
}

void TextureStore::fill(Prepared& p,
                        const std::function<bool(std::uint8_t*, std::size_t)>& decode) {
    if (!p.fits) return;
    const int b = p.border;
    const int pieceWidth = p.width + 2 * b;
    const std::size_t stride = static_cast<std::size_t>(pieceWidth) * 4;
    std::uint8_t* const inside =
        p.pixels.data() + static_cast<std::size_t>(b) * stride + static_cast<std::size_t>(b) * 4;
    // Decoded straight into the piece, inside its border, then premultiplied
    // where it lies and its edges repeated outwards.
    p.decoded = decode(inside, stride);
    if (!p.decoded) {
        engine::PixelBuffer().swap(p.pixels);
        return;
    }
    setOpacity(p.opacity, inside, stride, p.width, p.height);
    for (int row = 0; row < p.height; ++row)
        premultiplyInPlace(inside + static_cast<std::size_t>(row) * stride,
                           static_cast<std::size_t>(p.width));
    repeatEdgesOutwards(p.pixels.data(), pieceWidth, p.height + 2 * b, b, b, p.width, p.height, b);
}

void TextureStore::stagePictures(const std::vector<const engine::Texture*>& pictures) {
    batch_.clear();
    batch_.reserve(pictures.size());
    for (const engine::Texture* t : pictures) {
        staged_.push_back(std::make_unique<Prepared>(makeRoom(t, t->width(), t->height())));
        batch_.push_back(staged_.back().get());
    }
}

void TextureStore::preparePicture(std::size_t index) {
    Prepared& p = *batch_[index];
    fill(p, [&p](std::uint8_t* out, std::size_t stride) {
        return p.texture->decodeInto(out, stride);
    });
}

std::vector<std::unique_ptr<TextureStore::Prepared>>::iterator TextureStore::findStaged(
    const engine::Texture& texture) {
    return std::find_if(staged_.begin(), staged_.end(),
                        [&](const auto& p) { return p->texture == &texture; });
}

bool TextureStore::isStaged(const engine::Texture& texture) const {
    return std::any_of(staged_.begin(), staged_.end(),
                       [&](const auto& p) { return p->texture == &texture; });
}

void TextureStore::unstage(const engine::Texture& texture) {
    if (auto it = findStaged(texture); it != staged_.end()) staged_.erase(it);
}

TextureStore::Entry TextureStore::placeOnPage(Prepared& picture) {
    const int b = picture.border;
    const int w = picture.width + 2 * b, h = picture.height + 2 * b;
    std::optional<PackedRect> at;
    int page = -1;
    // The first page with room takes it. A picture a frame draws tries the
    // pages made anew at the next upload first, so that a screen's first
    // pictures go together onto the page they start (see below) rather than
    // into the gaps of the page the screen before it left on the GPU.
    for (int pass = placingAhead_ ? 1 : 0; pass < 2 && !at; ++pass) {
        for (std::size_t i = 0; i < textures_.size() && !at; ++i) {
            GpuTexture& t = textures_[i];
            if (!t.packer) continue;
            const bool anew = t.pending && madeAnewAtUpload(t);
            if (!placingAhead_ && anew != (pass == 0)) continue;
            if (!placingAhead_ && !anew && rgbaBytes(w, h) >= kOwnPageMinBytes) {
                // A page on the GPU as it is grows for a large picture a
                // frame draws only while it stays within kGrowOnGpuBytes of
                // a page the picture would start: growing makes it anew,
                // whole (the driver's memory for it, its pictures copied
                // over), where a new page costs only the picture's own box.
                // Pictures placed ahead, and small ones, grow it as before.
                // The pages are merged again when pictures are released
                // (mergePages).
                SkylinePacker trial = *t.packer;
                const std::optional<PackedRect> r = trial.insert(w, h);
                if (!r) continue;
                const std::uint64_t grown = bytesOf(sidesFor(trial, t.width, t.height));
                if (grown > rgbaBytes(t.width, t.height) &&
                    grown > rgbaBytes(pageSide(w), pageSide(h)) + kGrowOnGpuBytes) {
                    if (gatherFrom_ < 0) gatherFrom_ = static_cast<int>(i);
                    continue;
                }
                *t.packer = std::move(trial);
                at = r;
            } else {
                at = t.packer->insert(w, h);
            }
            page = static_cast<int>(i);
        }
    }
    if (!at) {
        page = newPage();
        at = textures_[static_cast<std::size_t>(page)].packer->insert(w, h);
    }
    if (gatherFrom_ >= 0 && gatherTo_ < 0) gatherTo_ = page;
    GpuTexture& t = textures_[static_cast<std::size_t>(page)];
    // The picture and its border as one rectangle; the rest of the page is
    // never sampled, so it is never written.
    t.pieces.push_back({at->x, at->y, w, h, std::move(picture.pixels)});
    if (!placingAhead_) t.pieces.back().firstDrawn = frame_;
    growPage(page);
    t.pending = true;
    ++t.live;
    Entry e;
    e.texture = page;
    e.piece = static_cast<int>(t.pieces.size()) - 1;
    e.u0 = static_cast<float>(at->x + b) / static_cast<float>(t.width);
    e.v0 = static_cast<float>(at->y + b) / static_cast<float>(t.height);
    e.su = static_cast<float>(picture.width) / static_cast<float>(t.width);
    e.sv = static_cast<float>(picture.height) / static_cast<float>(t.height);
    return e;
}

TextureStore::Entry TextureStore::place(Prepared& picture, const std::string& name) {
    const int w = picture.width, h = picture.height;
    if (!picture.fits) {
        warn(log_, "picture is larger than this GPU allows (" + std::to_string(w) + " x " +
                       std::to_string(h) + ", at most " + std::to_string(maxTextureSize_) +
                       "): \"" + name + "\"");
        return {};
    }
    if (picture.border > 0 || (w + 2 * border_ <= pageSize_ && h + 2 * border_ <= pageSize_))
        return placeOnPage(picture);
    GpuTexture own;
    own.width = w;
    own.height = h;
    own.pieces.push_back({0, 0, w, h, std::move(picture.pixels)});
    own.live = 1;
    textures_.push_back(std::move(own));
    Entry e;
    e.texture = static_cast<int>(textures_.size()) - 1;
    e.piece = 0;
    return e;
}

TextureStore::Prepared TextureStore::takePrepared(const engine::Texture& texture) {
    if (const auto staged = findStaged(texture); staged != staged_.end()) {
        Prepared p = std::move(**staged);
        staged_.erase(staged);
        return p;
    }
    Prepared p = makeRoom(&texture, texture.width(), texture.height());
    fill(p, [&texture](std::uint8_t* out, std::size_t stride) {
        return texture.decodeInto(out, stride);
    });
    return p;
}

TextureStore::Entry TextureStore::makeEntry(const engine::Texture& texture) {
    if (!texture.valid()) return {};  // the picture cache has already said why
    Prepared picture = takePrepared(texture);
    if (picture.fits && !picture.decoded) {
        warn(log_, "picture could not be decoded: \"" + texture.path() + "\"");
        return {};
    }
    Entry e = place(picture, texture.path());
    e.opaque = picture.opacity.opaque;
    e.opaqueTopRows = picture.opacity.opaqueTopRows;
    e.opaqueBottomRows = picture.opacity.opaqueBottomRows;
    // The store has its premultiplied copy, kept after it is sent only when
    // the picture cannot be decoded again.
    if (e.texture >= 0)
        textures_[static_cast<std::size_t>(e.texture)]
            .pieces[static_cast<std::size_t>(e.piece)]
            .keep = !texture.canDecodeAgain();
    texture.dropPixels();
    return e;
}

const TextureStore::Entry& TextureStore::resolveAhead(const engine::Texture& texture) {
    placingAhead_ = true;
    const Entry& e = resolve(&texture);
    placingAhead_ = false;
    return e;
}

TextureStore::SendCost TextureStore::sendCost(const engine::Texture& texture) const {
    const int w = texture.width() + 2 * border_, h = texture.height() + 2 * border_;
    if (w > pageSize_ || h > pageSize_)
        return {rgbaBytes(texture.width(), texture.height()), false};
    // The page placeOnPage() would take, tried on a copy of its packer.
    for (const GpuTexture& t : textures_) {
        if (!t.packer) continue;
        SkylinePacker trial = *t.packer;
        if (!trial.insert(w, h)) continue;
        const auto [width, height] = sidesFor(trial, t.width, t.height);
        if (width == t.width && height == t.height) return {rgbaBytes(w, h), false};
        return {rgbaBytes(width, height), true};
    }
    return {rgbaBytes(w, h), false};  // a new page, made at the box round it
}

void TextureStore::makeRoomFor(const std::vector<const engine::Texture*>& coming,
                               std::uint64_t maxBytes) {
    if (coming.empty()) return;
    // Each page's packer tried on a copy, in the order placeOnPage() takes them.
    struct Trial {
        std::size_t page;
        SkylinePacker packer;
        bool madeAnew;
        int width, height;  // what the page must be for what was tried on it
        double leastFill;   // the share of it its pictures must still cover
    };
    // How much of a width x height page the pictures on the packer cover.
    const auto fill = [](const SkylinePacker& packer, int width, int height) {
        return static_cast<double>(packer.usedArea()) /
               (static_cast<double>(width) * static_cast<double>(height));
    };
    std::vector<Trial> trials;
    for (std::size_t i = 0; i < textures_.size(); ++i) {
        const GpuTexture& t = textures_[i];
        if (t.packer && t.width > 0 && t.height > 0)
            trials.push_back({i, *t.packer, t.pending && madeAnewAtUpload(t), t.width, t.height,
                              std::min(kRoomAheadFill, fill(*t.packer, t.width, t.height))});
    }
    if (std::none_of(trials.begin(), trials.end(), [](const Trial& t) { return t.madeAnew; }))
        return;
    std::uint64_t extra = 0;
    for (const engine::Texture* picture : coming) {
        if (!picture->valid() || holds(*picture)) continue;
        const int w = picture->width() + 2 * border_, h = picture->height() + 2 * border_;
        if (w > pageSize_ || h > pageSize_) continue;  // a texture of its own
        // The first page with room takes it, as placeOnPage() does.
        for (Trial& trial : trials) {
            SkylinePacker tried = trial.packer;
            if (!tried.insert(w, h)) continue;
            const auto [width, height] = sidesFor(tried, trial.width, trial.height);
            const std::uint64_t more =
                rgbaBytes(width, height) - rgbaBytes(trial.width, trial.height);
            // Given no room: placed later, it grows its page (the pictures
            // after it are tried as if it were not there, as it is then left
            // to its first draw). Nor is room made that would leave the page
            // less full than kRoomAheadFill, or than it was made if it was
            // made less full: a wide page grown in height for one tall picture
            // would hold mostly nothing.
            const bool tooEmpty = fill(tried, width, height) < trial.leastFill;
            if (more > 0 && (!trial.madeAnew || extra + more > maxBytes || tooEmpty)) break;
            extra += more;
            trial.packer = std::move(tried);
            trial.width = width;
            trial.height = height;
            break;
        }
    }
    for (const Trial& trial : trials) {
        GpuTexture& t = textures_[trial.page];
        if (trial.width == t.width && trial.height == t.height) continue;
        t.width = trial.width;
        t.height = trial.height;
        for (std::size_t i = 0; i < t.pieces.size(); ++i)
            if (t.pieces[i].entry >= 0) pointEntryAt(static_cast<int>(trial.page), i);
        layoutChanged_ = true;
    }
}

bool TextureStore::holds(const engine::Texture& texture) const {
    const std::uint64_t slot = texture.rendererSlot;
    if ((slot >> 32) != id_ || (slot & 0xffffffffu) == 0) return false;
    if (lost_ == 0) return true;
    const Entry& e = entries_[(slot & 0xffffffffu) - 1];
    return e.texture < 0 || !textures_[static_cast<std::size_t>(e.texture)]
                                 .pieces[static_cast<std::size_t>(e.piece)]
                                 .lost();
}

const TextureStore::Entry& TextureStore::resolve(const engine::Texture* texture) {
    if (!texture) {
        if (whiteEntry_ < 0) {
            Prepared white = makeRoom(nullptr, 4, 4);
            fill(white, [](std::uint8_t* out, std::size_t stride) {
                for (int row = 0; row < 4; ++row)
                    std::memset(out + static_cast<std::size_t>(row) * stride, 255, 4 * 4);
                return true;
            });
            Entry e = place(white, "solid colour");
            e.opaque = true;
            solidColourCentre(e);
            entries_.push_back(e);
            whiteEntry_ = static_cast<int>(entries_.size()) - 1;
            Piece& square = textures_[static_cast<std::size_t>(e.texture)]
                                .pieces[static_cast<std::size_t>(e.piece)];
            square.entry = whiteEntry_;
            square.keep = true;
        }
        return entries_[static_cast<std::size_t>(whiteEntry_)];
    }
    static const Entry kNothing;
    const std::uint64_t slot = texture->rendererSlot;
    if ((slot >> 32) == id_ && (slot & 0xffffffffu) != 0) {
        const Entry& e = entries_[(slot & 0xffffffffu) - 1];
        if (e.texture >= 0) {
            Piece& p = textures_[static_cast<std::size_t>(e.texture)]
                           .pieces[static_cast<std::size_t>(e.piece)];
            if (p.firstDrawn == 0) p.firstDrawn = frame_;
            if (lost_ > 0 && p.lost()) {
                if (collecting_) {
                    collecting_->push_back(texture);
                    return kNothing;
                }
                restore(e.texture, p, *texture);
            }
        }
        return e;
    }
    if (collecting_ && texture->valid()) {
        // Named only: it is decoded and placed when the frame is planned for real.
        collecting_->push_back(texture);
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

std::uint64_t TextureStore::cpuCopyBytes() const {
    std::uint64_t total = 0;
    for (const auto& t : textures_)
        for (const Piece& p : t.pieces) total += p.pixels.size();
    return total;
}

std::uint64_t TextureStore::stagedBytes() const {
    std::uint64_t total = 0;
    for (const auto& p : staged_) total += p->pixels.size();
    return total;
}

std::uint64_t TextureStore::bytes() const {
    std::uint64_t total = 0;
    for (const auto& t : textures_) total += rgbaBytes(t.width, t.height);
    return total;
}

}  // namespace gles
