/*
 * Keeps one screen-sized texture and framebuffer per nesting depth, created on the first request
 * through at() and reused across frames. Each request marks its entry as used, and endFrame(), run
 * once a frame, turns those marks into idle counts and frees stale entries.
 */
#include "platform/gles/GroupSurfaces.h"

#include "platform/gles/GlLog.h"
#include "platform/gles/TextureStore.h"

namespace gles {

void GroupSurfaces::release(Surface& s) {
    if (s.framebuffer) glDeleteFramebuffers(1, &s.framebuffer);
    if (s.texture) glDeleteTextures(1, &s.texture);
    s = Surface{};
}

// The reference points into the vector, so a later call for a greater depth can invalidate it. The
// framebuffer is left bound only when newly made.
const GroupSurfaces::Surface& GroupSurfaces::at(std::size_t depth, int width, int height) {
    if (surfaces_.size() <= depth) surfaces_.resize(depth + 1);
    Surface& s = surfaces_[depth];
    s.used = true;
    if (s.texture && (s.width != width || s.height != height)) release(s);
    // A broken entry has no texture, so even a new size does not retry it; forgetting or deleting
    // the GL objects does.
    if (s.texture || s.broken) return s;
    s.width = width;
    s.height = height;
    glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    setSampling(GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &s.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        release(s);
        s.broken = true;
        if (!loggedFailure_) {
            warn(log_, "offscreen surfaces are not available: groups are drawn without fading");
            loggedFailure_ = true;
        }
    }
    return s;
}

void GroupSurfaces::endFrame() {
    for (auto& s : surfaces_) {
        s.idleFrames = s.used ? 0 : s.idleFrames + 1;
        s.used = false;
        // With a limit of 60, the 61st unused frame in a row frees it.
        if (s.texture && s.idleFrames > kKeepIdleFrames) release(s);
    }
}

void GroupSurfaces::forgetGlObjects() {
    // The names died with their context; deleting them could hit a new context's objects.
    for (auto& s : surfaces_) s = Surface{};
}

void GroupSurfaces::deleteGlObjects() {
    for (auto& s : surfaces_) release(s);
}

std::uint64_t GroupSurfaces::bytes() const {
    std::uint64_t total = 0;
    for (const auto& s : surfaces_) total += rgbaBytes(s.width, s.height);
    return total;
}

}  // namespace gles
