/*
 * Builds reference-counted picture regions and keeps them in a map by name, where sprites find
 * them. The map holds its own reference to each frame, so a frame outlives the call that created
 * it, and several names may lead to one frame.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/core/Log.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture) {
    // A null texture gives a frame of size 0 x 0 without a name.
    const Size s = texture ? texture->size() : Size{};
    auto* f =
        makeAutoreleased<SpriteFrame>(texture, Rect{0, 0, s.width, s.height}, false, Vec2{}, s);
    if (texture) f->setName(texture->path());
    return f;
}

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    return makeAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame::SpriteFrame(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize)
    : texture_(texture),
      rect_(rect),
      rotated_(rotated),
      offset_(offset),
      originalSize_(originalSize) {}

SpriteFrameCache::SpriteFrameCache(const AssetSource* source, TextureCache* textures, LogSink* log)
    : source_(source), textures_(textures), log_(log) {}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    if (frame->name().empty()) frame->setName(name);  // aliases keep the first name
    // A name already in the map moves to the new frame, so the latest addition wins.
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (auto it = frames_.find(name); it != frames_.end()) return it->second.get();
    if (log_ && !reportedMissing_[name]) {
        reportedMissing_[name] = true;
        log_->debug("engine: no loaded sprite sheet has the frame \"" + name + "\"");
    }
    return nullptr;
}

void SpriteFrameCache::clear() {
    frames_.clear();
    // Forgetting the sheets too lets a plist be read again; otherwise its remembered result would
    // come back with no frames behind it.
    sheets_.clear();
}

}  // namespace engine
