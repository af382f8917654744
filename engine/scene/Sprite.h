#pragma once

#include <string>

#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// A node that shows a picture or a sprite-sheet frame. Its content size is the
// picture's (untrimmed) size; its anchor is its centre.
class Sprite : public Node {
  public:
    // From a picture file by relative path ("main page/bg.png").
    static Sprite* create(const std::string& path);
    // From a frame of a loaded sprite sheet.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // An empty sprite (size 0 x 0) that shows nothing until given a picture.
    static Sprite* create();

    Sprite();
    const char* typeName() const override { return "Sprite"; }

    // Changes the picture; the content size follows the new picture.
    void setTexture(const std::string& path);
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    Texture* getTexture() const { return frame_ ? frame_->texture() : nullptr; }
    // The picture path or frame name shown now (for dumps and tests).
    const std::string& pictureName() const;

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void setFlippedX(bool f) {
        flipX_ = f;
        shapeDirty_ = true;
    }
    bool isFlippedX() const { return flipX_; }

  protected:
    void draw(RenderContext& ctx, const Affine& toWorld, std::uint8_t displayedOpacity) override;

  private:
    // What the frame and the flip decide, worked out when either changes
    // rather than every frame: the region's corners in the content box and
    // their picture coordinates (bottom-left, bottom-right, top-left, top-right).
    struct Shape {
        const Texture* texture = nullptr;  // null: nothing to draw
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u[4] = {}, v[4] = {};
    };
    void updateShape();

    Ref<SpriteFrame> frame_;
    BlendMode blend_ = BlendMode::Normal;
    bool flipX_ = false;
    bool shapeDirty_ = true;
    Shape shape_;
};

}  // namespace engine
