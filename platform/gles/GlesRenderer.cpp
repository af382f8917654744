#include "platform/gles/GlesRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "platform/gles/FramePlan.h"
#include "platform/gles/GlLog.h"
#include "platform/gles/GroupSurfaces.h"
#include "platform/gles/QuadPipeline.h"
#include "platform/gles/TextureStore.h"

namespace gles {

GlesRenderer::GlesRenderer(engine::LogSink* log) : GlesRenderer(log, Options{}) {}

GlesRenderer::GlesRenderer(engine::LogSink* log, Options options)
    : log_(log),
      textures_(std::make_unique<TextureStore>(log, options.pageSize, options.border)),
      surfaces_(std::make_unique<GroupSurfaces>(log)),
      pipeline_(
          std::make_unique<QuadPipeline>(log, options.programBinaries, options.glProcAddress)),
      plan_(std::make_unique<FramePlan>()),
      aheadBytesPerFrame_(options.aheadBytesPerFrame),
      roomAheadBytes_(options.roomAheadBytes),
      aheadWaitingBytes_(options.aheadWaitingBytes),
      solidOverlay_(options.solidOverlay) {
    plan_->setShortcuts(options.shortcuts);
}

GlesRenderer::~GlesRenderer() {
    // Decoding tasks still under way use the list of new pictures.
    if (decoding_) {
        try {
            tasks_->wait();
        } catch (...) {
            // A picture that failed to decode matters no more.
        }
    }
    // Nothing was made in a context, or the objects died with it.
    if (!pipeline_->ready()) return;
    textures_->deleteGlObjects();
    surfaces_->deleteGlObjects();
    pipeline_->deleteGlObjects();
}

void GlesRenderer::createGlObjects() {
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    textures_->setMaxTextureSize(maxTextureSize);
    pipeline_->createGlObjects();
}

void GlesRenderer::prepareGlObjects() {
    if (!pipeline_->ready()) createGlObjects();
}

void GlesRenderer::forgetGlObjects() {
    warmedUp_ = false;
    textures_->forgetGlObjects();
    surfaces_->forgetGlObjects();
    pipeline_->forgetGlObjects();
}

void GlesRenderer::setFramebufferSize(int width, int height) {
    fbWidth_ = std::max(1, width);
    fbHeight_ = std::max(1, height);
}

void GlesRenderer::render(const engine::DrawList& list, engine::Size designSize) {
    stats_ = {};
    textures_->beginFrame();
    plan_->setMaxExtraTintRuns(FramePlan::kSceneTintRuns);
    draw(list, designSize, true, stats_);
    surfaces_->endFrame();
    stats_.textureBytes = textureBytes();
}

void GlesRenderer::renderOverlay(const engine::DrawList& list, engine::Size designSize) {
    overlayStats_ = {};
    // Its few colours each drawn with the tint as a uniform, as the scene's
    // are: no other program is needed for them.
    plan_->setMaxExtraTintRuns(FramePlan::kOverlayTintRuns);
    draw(list, designSize, false, overlayStats_);
}

void GlesRenderer::draw(const engine::DrawList& list, engine::Size design, bool clear,
                        engine::RenderStats& stats) {
    if (design.width <= 0 || design.height <= 0) return;
    // The new pictures decode on the platform's threads while this one makes
    // the shaders (the first frame) and packs pages again.
    startDecoding(list, design);
    if (!pipeline_->ready()) createGlObjects();
    if (!warmedUp_ && clear && finishDecodingFirst_) warmUpDrawStates(design);
    textures_->repackReleased();
    if (finishDecodingFirst_) finishDecoding();
    placeAhead();
    plan_->setPixelScale(static_cast<float>(fbWidth_) / design.width,
                         static_cast<float>(fbHeight_) / design.height);
    plan_->build(list, design, *textures_);
    // The white square the overlay's solid quads sample goes on the page with
    // the frame's pictures, where the overlay would place it, but in the
    // frame's own upload: sent from the overlay, it would wait for the draws
    // that read its page.
    if (clear && solidOverlay_) textures_->resolve(nullptr);
    if (clear) textures_->gatherFirstDrawn();
    textures_->packPagesMadeAnew();
    makeRoomAhead();
    if (textures_->takeLayoutChanged()) plan_->build(list, design, *textures_);
    // What the frame's own batch prepared and the frame did not place goes.
    for (const engine::Texture* t : framePictures_) textures_->unstage(*t);
    framePictures_.clear();
    execute(design, clear, stats);
    decodeAhead();
}

// Drivers make a program's code for each draw state on the first draw that
// uses it, on the thread that draws: the software rasteriser takes several
// milliseconds for the first, with its vertex stage and triangle set-up. A
// frame that waits for its pictures' decode would pay that after the wait, so
// the first such frame in a context first draws one quad that covers no pixel
// (its corners at one point) in the two states most draws take: blended and
// sampled linearly (the pictures), then opaque and sampled nearest (large
// backgrounds showing a texel a pixel). Blended first: the driver's code is
// made for the blend function even with blending off, and opaque draws leave
// it as the blended ones set it. The texture is as large as the smallest page,
// so that its sides follow the pages' rule (no power of two), for which the
// driver makes code of its own. Its code is then made while the pictures
// decode; the frame's clear comes after it.
void GlesRenderer::warmUpDrawStates(engine::Size design) {
    warmedUp_ = true;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const int side = textures_->pageSide(1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const Vertex atOnePoint[4] = {};
    pipeline_->begin(atOnePoint, {}, design);
    glViewport(0, 0, fbWidth_, fbHeight_);
    engine::RenderStats notCounted;
    const engine::Color4B white{255, 255, 255, 255};
    pipeline_->setBlend(engine::BlendMode::Normal, true);
    setSampling(GL_LINEAR);
    pipeline_->drawQuads(0, 1, notCounted, &white);
    pipeline_->setBlend(engine::BlendMode::Normal, false);
    setSampling(GL_NEAREST);
    pipeline_->drawQuads(0, 1, notCounted, &white);
    pipeline_->end();
    glDeleteTextures(1, &texture);
}

void GlesRenderer::startDecoding(const engine::DrawList& list, engine::Size design) {
    drawnFirst_.clear();
    // Without a runner each picture is decoded when the plan places it, and
    // its decoded pixels go as soon as they are copied.
    if (!tasks_) return;
    const auto& quads = list.quads();
    const bool anyNew = std::any_of(quads.begin(), quads.end(), [this](const engine::Quad& q) {
        return q.texture && q.texture->valid() && !textures_->holds(*q.texture);
    });
    if (!anyNew) return;
    // A first plan names the pictures the frame places (off-screen and
    // clipped-away quads place none), so nothing is decoded that is not drawn.
    newPictures_.clear();
    textures_->collectNewPictures(&newPictures_);
    plan_->build(list, design, *textures_);
    textures_->collectNewPictures(nullptr);
    std::sort(newPictures_.begin(), newPictures_.end());
    newPictures_.erase(std::unique(newPictures_.begin(), newPictures_.end()), newPictures_.end());
    drawnFirst_ = newPictures_;
    // A batch of prefetched pictures still decoding is waited for when this
    // frame draws one of them, or needs the threads for its own.
    std::size_t running = 0, toDecode = 0;
    for (const engine::Texture* t : newPictures_) {
        if (decodingUnder(t))
            ++running;
        else if (!inBatch(t) && !textures_->isStaged(*t))
            ++toDecode;
    }
    if (running > 0 || toDecode >= 2) finishDecoding();
    // What an earlier batch decoded is placed from its pixels.
    std::erase_if(newPictures_,
                  [this](const engine::Texture* t) { return textures_->isStaged(*t); });
    // A single picture is decoded when the plan places it.
    if (newPictures_.size() < 2) return;
    framePictures_ = newPictures_;
    startBatch(std::move(newPictures_));
    newPictures_.clear();
    finishDecodingFirst_ = true;
}

void GlesRenderer::startBatch(std::vector<const engine::Texture*> pictures) {
    batch_ = std::move(pictures);
    batchDone_ = std::make_unique<std::atomic<bool>[]>(batch_.size());
    // The room for each picture's pixels comes from this thread's heap, which
    // frees it: no worker thread's heap keeps freed memory.
    textures_->stagePictures(batch_);
    // Each task makes one picture of its own ready to place (decoded,
    // premultiplied, bordered), so the result is the same whatever runs them.
    // A task touches its picture no more once it says it is done.
    tasks_->start(batch_.size(), [this](std::size_t i) {
        textures_->preparePicture(i);
        batchDone_[i].store(true, std::memory_order_release);
    });
    decoding_ = true;
}

void GlesRenderer::finishDecoding() {
    if (!decoding_) return;
    decoding_ = false;
    finishDecodingFirst_ = false;
    tasks_->wait();
    batch_.clear();
    batchDone_.reset();
}

bool GlesRenderer::inBatch(const engine::Texture* texture) const {
    return decoding_ && std::find(batch_.begin(), batch_.end(), texture) != batch_.end();
}

bool GlesRenderer::decodingUnder(const engine::Texture* texture) const {
    if (!decoding_) return false;
    const auto it = std::find(batch_.begin(), batch_.end(), texture);
    if (it == batch_.end()) return false;
    const auto i = static_cast<std::size_t>(it - batch_.begin());
    return !batchDone_[i].load(std::memory_order_acquire);
}

bool GlesRenderer::batchDone() const {
    for (std::size_t i = 0; i < batch_.size(); ++i)
        if (!batchDone_[i].load(std::memory_order_acquire)) return false;
    return true;
}

void GlesRenderer::prefetch(const engine::Texture& texture) {
    if (!texture.valid() || textures_->holds(texture) || aheadBytesPerFrame_ == 0) return;
    // Without a runner the picture is decoded when it is placed.
    ahead_.push_back({&texture, tasks_ == nullptr});
}

// Places prefetched pictures whose decode is done, oldest first, while what
// they send fits the frame's budget; a page that grows for one is sent again
// whole, and counts so. The first picture of a frame may send more when it
// grows no page. A picture still decoding is not waited for: a later frame
// places it, or the frame that first draws it. One whose page would grow by
// more than the budget allows is passed over: the frame may yet make room for
// it, or it waits, prepared, for its first draw (makeRoomAhead).
void GlesRenderer::placeAhead() {
    std::uint64_t budget = aheadBytesPerFrame_;
    bool first = true;
    for (std::size_t i = 0; i < ahead_.size() && budget > 0;) {
        const Ahead next = ahead_[i];
        const engine::Texture* t = next.texture;
        if (textures_->holds(*t)) {  // a frame drew it already
            ahead_.erase(ahead_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Its decode starts at the end of a frame, or is under way.
        if (!next.submitted || decodingUnder(t)) break;
        // This frame draws it: placed with the frame's own new pictures, where
        // they go (onto the page they start, when they start one), it is sent
        // in the same upload.
        if (std::binary_search(drawnFirst_.begin(), drawnFirst_.end(), t)) {
            ++i;
            continue;
        }
        const TextureStore::SendCost cost = textures_->sendCost(*t);
        if (cost.growsPage && cost.bytes > budget) {
            // A page made anew this frame may yet make room for it; if not, it
            // waits or leaves the queue after the frame is planned (makeRoomAhead).
            ++i;
            continue;
        }
        if (cost.bytes > budget && !first) break;
        ahead_.erase(ahead_.begin() + static_cast<std::ptrdiff_t>(i));
        textures_->resolveAhead(*t);
        budget -= std::min(budget, cost.bytes);
        first = false;
    }
    // A batch whose every picture is decoded leaves the threads free.
    if (decoding_ && !finishDecodingFirst_ && batchDone()) finishDecoding();
}

// A page made anew this frame is made large enough for the prefetched
// pictures still to come (within a budget), in the order placeAhead() takes
// them, so that placing them grows no page in a later frame. A prepared
// picture whose page would still grow by more than the frame's budget waits,
// prepared, for the frame that first draws it (which places all its new
// pictures at once, so the page grows once, and decodes none of these again:
// a screen shown while the next one's pictures get ready), as long as the
// copies waiting so stay within Options::aheadWaitingBytes, oldest first. One
// past that limit is left to its first draw, and its prepared copy goes where
// the picture can be decoded again, so that pictures a screen holds and never
// draws keep little memory.
void GlesRenderer::makeRoomAhead() {
    if (ahead_.empty()) return;
    if (roomAheadBytes_ > 0) {
        coming_.clear();
        for (const Ahead& a : ahead_) coming_.push_back(a.texture);
        textures_->makeRoomFor(coming_, roomAheadBytes_);
    }
    std::uint64_t waiting = 0;
    std::erase_if(ahead_, [this, &waiting](const Ahead& a) {
        const engine::Texture* t = a.texture;
        if (!a.submitted || decodingUnder(t) || textures_->holds(*t)) return false;
        const TextureStore::SendCost cost = textures_->sendCost(*t);
        if (!cost.growsPage || cost.bytes <= aheadBytesPerFrame_) return false;
        const std::uint64_t bytes = rgbaBytes(t->width(), t->height());
        if (waiting + bytes <= aheadWaitingBytes_) {
            waiting += bytes;
            return false;
        }
        // Its prepared copy is not kept that long unless it is the only one
        // (the picture's file cannot be read again).
        if (t->canDecodeAgain()) textures_->unstage(*t);
        return true;
    });
}

// Starts decoding the next prefetched pictures no batch has taken yet, a few
// frames' budget of them, once the frame's own work is handed to the GPU.
// Nothing starts while a batch is under way (its pictures are taken at the
// end of a later frame), and a frame that needs the threads for pictures of
// its own waits for the batch first, so batches are kept short.
void GlesRenderer::decodeAhead() {
    // The pictures this frame drew are no longer ahead of anything.
    std::erase_if(ahead_, [this](const Ahead& a) { return textures_->holds(*a.texture); });
    if (!tasks_ || decoding_) return;
    std::vector<const engine::Texture*> pictures;
    std::uint64_t bytes = 0;
    for (Ahead& a : ahead_) {
        if (a.submitted) continue;
        if (bytes >= kAheadFramesPerBatch * aheadBytesPerFrame_) break;
        a.submitted = true;
        if (textures_->holds(*a.texture) || textures_->isStaged(*a.texture)) continue;
        pictures.push_back(a.texture);
        bytes += rgbaBytes(a.texture->width(), a.texture->height());
    }
    if (!pictures.empty()) startBatch(std::move(pictures));
}

namespace {

// A group surface as the target, cleared to nothing.
void bindCleared(const GroupSurfaces::Surface& s) {
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

void GlesRenderer::execute(engine::Size design, bool clear, engine::RenderStats& stats) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFramebuffer_);
    textures_->uploadPending();
    pipeline_->begin(plan_->vertices(), plan_->tints(), design);
    glViewport(0, 0, fbWidth_, fbHeight_);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer_));
    if (clear) {
        // Nothing draws with depth or stencil, so only colour is cleared.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (clear && covered_ && covered_()) {
        // Something opaque is drawn over the whole surface next (a full-screen
        // ad): the frame's pictures are sent, but nothing under it is drawn.
        pipeline_->end();
        reportGlError();
        return;
    }
    auto scissor = [&](const engine::Rect& r) {
        if (r.size.width <= 0 || r.size.height <= 0) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        // The pixels whose centres the rectangle covers, as a quad over it would.
        const float sx = static_cast<float>(fbWidth_) / design.width;
        const float sy = static_cast<float>(fbHeight_) / design.height;
        const auto edge = [](float v) { return static_cast<GLint>(std::ceil(v - 0.5f)); };
        const GLint x0 = edge(r.minX() * sx), x1 = edge(r.maxX() * sx);
        const GLint y0 = edge(r.minY() * sy), y1 = edge(r.maxY() * sy);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    };

    // Framebuffers of the open groups; a group whose surface failed draws
    // straight into its parent.
    std::vector<GLuint> targets{static_cast<GLuint>(screenFramebuffer_)};
    std::vector<GLuint> composites;  // 0: the group draws straight into its parent
    for (const Command& c : plan_->commands()) {
        switch (c.kind) {
            case Command::Kind::Draw:
                glBindTexture(GL_TEXTURE_2D, textures_->glTexture(c.texture));
                if (c.nearest) setSampling(GL_NEAREST);
                pipeline_->setBlend(c.blend, c.blended);
                pipeline_->drawQuads(c.firstQuad, c.quadCount, stats,
                                     c.oneTint ? &c.tint : nullptr);
                if (c.nearest) setSampling(GL_LINEAR);
                break;
            case Command::Kind::BeginClip:
            case Command::Kind::EndClip:
                scissor(c.clip);
                break;
            case Command::Kind::BeginGroup: {
                const GroupSurfaces::Surface& s =
                    surfaces_->at(composites.size(), fbWidth_, fbHeight_);
                composites.push_back(s.broken ? 0 : s.texture);
                if (s.broken) break;
                targets.push_back(s.framebuffer);
                bindCleared(s);
                break;
            }
            case Command::Kind::EndGroup: {
                const GLuint texture = composites.back();
                composites.pop_back();
                if (!texture) break;
                targets.pop_back();
                glBindFramebuffer(GL_FRAMEBUFFER, targets.back());
                glBindTexture(GL_TEXTURE_2D, texture);
                pipeline_->setBlend(engine::BlendMode::Normal, true);
                pipeline_->drawQuads(c.firstQuad, 1, stats, c.oneTint ? &c.tint : nullptr);
                break;
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
    // The surfaces a hidden group will draw into next frame are made and
    // cleared now: making one (its memory first touched) is a few
    // milliseconds the frame that shows the group has no room for.
    for (std::size_t depth = 0; depth < plan_->surfacesAhead(); ++depth) {
        const GroupSurfaces::Surface& s = surfaces_->at(depth, fbWidth_, fbHeight_);
        if (s.broken) break;
        bindCleared(s);
    }
    if (plan_->surfacesAhead() > 0)
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer_));
    pipeline_->end();
    reportGlError();
}

void GlesRenderer::reportGlError() {
    const GLenum err = glGetError();
    if (err == GL_NO_ERROR || loggedGlError_) return;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", err);
    warn(log_, std::string("GL error ") + code + " while drawing a frame");
    loggedGlError_ = true;
}

engine::Image readFramebuffer(unsigned framebuffer, int width, int height) {
    engine::Image out;
    out.width = width;
    out.height = height;
    const auto stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(stride * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    out.rgba.resize(bottomUp.size());
    for (int row = 0; row < height; ++row) {
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(row) * stride,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - row) * stride, stride);
    }
    return out;
}

engine::Image GlesRenderer::readPixels() const {
    return readFramebuffer(static_cast<unsigned>(screenFramebuffer_), fbWidth_, fbHeight_);
}

void GlesRenderer::onContextLost() {
    forgetGlObjects();
}

void GlesRenderer::onContextRestored() {
    forgetGlObjects();
    createGlObjects();
    textures_->uploadPending();
}

void GlesRenderer::releaseTexture(const engine::Texture& texture) {
    // A decode of it that may still run ends before the picture goes.
    if (decodingUnder(&texture)) finishDecoding();
    std::erase_if(ahead_, [&](const Ahead& a) { return a.texture == &texture; });
    textures_->release(texture);
}

int GlesRenderer::programsFromBinaries() const {
    return pipeline_->programsFromBinaries();
}

std::size_t GlesRenderer::atlasPageCount() const {
    return textures_->atlasPageCount();
}

std::size_t GlesRenderer::ownTextureCount() const {
    return textures_->ownTextureCount();
}

std::uint64_t GlesRenderer::textureBytes() const {
    return textures_->bytes() + surfaces_->bytes();
}

std::uint64_t GlesRenderer::cpuCopyBytes() const {
    return textures_->cpuCopyBytes();
}

std::uint64_t GlesRenderer::preparedBytes() const {
    return textures_->stagedBytes();
}

}  // namespace gles
