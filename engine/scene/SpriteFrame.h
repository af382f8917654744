#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {

class AssetSource;
class LogSink;
class TextureCache;

// A region of a picture shown by a sprite. `rect` is the region's place and
// logical size in the picture, in pixels from its top-left corner; a rotated
// region is stored turned 90 degrees clockwise, so it covers rect.height x
// rect.width pixels there. A trimmed region sits at `offset` from the centre
// of its untrimmed `originalSize`.
class SpriteFrame final : public Object {
  public:
    static SpriteFrame* create(Texture* texture);
    static SpriteFrame* create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                               Size originalSize);
    SpriteFrame(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool rotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }
    // Name of the frame in its sheet, or the picture path for whole pictures.
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

  private:
    Ref<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

// Frames of the loaded sprite sheets, by frame name.
class SpriteFrameCache {
  public:
    SpriteFrameCache(const AssetSource* source, TextureCache* textures, LogSink* log);

    // Loads a sheet (plist + picture). Returns false, after logging once, when
    // the sheet is missing or damaged. Loading the same sheet twice is a no-op.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (logged once per name) when no loaded sheet holds the name.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    bool hasFrame(const std::string& name) const { return frames_.count(name) != 0; }
    std::size_t size() const { return frames_.size(); }
    void clear();

  private:
    const AssetSource* source_;
    TextureCache* textures_;
    LogSink* log_;
    std::unordered_map<std::string, Ref<SpriteFrame>> frames_;
    std::unordered_map<std::string, bool> sheets_;
    std::unordered_map<std::string, bool> reportedMissing_;
};

}  // namespace engine
