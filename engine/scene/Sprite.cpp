/*
 * Draws a sprite frame as one textured quad. The ways of choosing a picture here end in
 * setSpriteFrame, which stores the frame, takes over its content size and marks the shape stale.
 * The next draw with some opacity rebuilds the corners and texture coordinates in node space;
 * later draws reuse them and apply only the transform and colour. A missing frame or unusable
 * texture leaves the shape empty, and draw then adds nothing.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/DrawList.h"
#include "engine/runner/Director.h"

namespace engine {

namespace {
// A lasting object, because pictureName returns a reference that must outlive the call.
const std::string kNoPicture;
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite* Sprite::create() {
    return makeAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& path) {
    auto* s = create();
    s->setTexture(path);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = create();
    s->setSpriteFrame(name);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = create();
    s->setSpriteFrame(frame);
    return s;
}

void Sprite::setTexture(const std::string& path) {
    Director* d = Director::current();
    // With no Director there is no cache to ask, so a texture of size 0 is made from the path.
    Ref<Texture> tex =
        d ? d->textureCache().get(path) : Ref<Texture>(new Texture(path, 0, 0, nullptr));
    setSpriteFrame(SpriteFrame::create(tex.get()));
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    Director* d = Director::current();
    SpriteFrame* f = d ? d->spriteFrameCache().getSpriteFrameByName(frameName) : nullptr;
    if (!f) {
        // Keep the sprite usable: an empty frame named for what was asked.
        f = SpriteFrame::create(nullptr);
        f->setName(frameName);
    }
    setSpriteFrame(f);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    shapeDirty_ = true;
    // The untrimmed size is used, so trimming a picture does not shift its anchor or layout.
    setContentSize(frame ? frame->originalSize() : Size{});
}

const std::string& Sprite::pictureName() const {
    return frame_ ? frame_->name() : kNoPicture;
}

void Sprite::updateShape() {
    shapeDirty_ = false;
    shape_ = {};
    if (!frame_ || !frame_->texture() || !frame_->texture()->valid()) return;
    const Texture& tex = *frame_->texture();
    const Rect& r = frame_->rect();
    const Size orig = frame_->originalSize();
    // Place the (possibly trimmed) region inside the untrimmed content box.
    shape_.x0 = (orig.width - r.size.width) * 0.5f + frame_->offset().x;
    // For a 100 by 80 original trimmed to 60 by 40 with offset (5, -10), x0 is 20 + 5 = 25 and y0
    // is 20 - 10 = 10, so the quad covers 25 to 85 across and 10 to 50 up.
    shape_.y0 = (orig.height - r.size.height) * 0.5f + frame_->offset().y;
    shape_.x1 = shape_.x0 + r.size.width;
    shape_.y1 = shape_.y0 + r.size.height;

    const float tw = static_cast<float>(tex.width());
    const float th = static_cast<float>(tex.height());
    // The frame's size is that of the upright picture. A rotated one lies on its side in the
    // texture, so a 60 by 40 frame takes up 40 across and 60 down.
    const float regionW = frame_->rotated() ? r.size.height : r.size.width;
    const float regionH = frame_->rotated() ? r.size.width : r.size.height;
    const float u0 = r.origin.x / tw, u1 = (r.origin.x + regionW) / tw;
    const float v0 = r.origin.y / th, v1 = (r.origin.y + regionH) / th;

    struct UV {
        float u, v;
    };
    // Corners bottom-left, bottom-right, top-left, top-right.
    UV uv[4];
    if (frame_->rotated()) {
        // Left to right in the sprite runs along v here, and bottom to top along u.
        uv[0] = {u0, v0};
        uv[1] = {u0, v1};
        uv[2] = {u1, v0};
        uv[3] = {u1, v1};
    } else {
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u0, v0};
        uv[3] = {u1, v0};
    }
    if (flipX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    for (int i = 0; i < 4; ++i) {
        shape_.u[i] = uv[i].u;
        shape_.v[i] = uv[i].v;
    }
    // A null texture is how draw knows there is nothing to show, so this is filled in only once
    // the checks above have passed.
    shape_.texture = &tex;
}

void Sprite::draw(RenderContext& ctx, const Affine& m, std::uint8_t displayedOpacity) {
    if (displayedOpacity == 0) return;
    if (shapeDirty_) updateShape();
    if (!shape_.texture) return;
    const Shape& s = shape_;
    // The corners through the node-to-world transform (a*x + c*y + tx, b*x +
    // d*y + ty), each product worked out once for the two corners sharing it.
    const float ax0 = m.a * s.x0, ax1 = m.a * s.x1, bx0 = m.b * s.x0, bx1 = m.b * s.x1;
    const float cy0 = m.c * s.y0, cy1 = m.c * s.y1, dy0 = m.d * s.y0, dy1 = m.d * s.y1;
    // Appended after the early returns, so a fully transparent or empty sprite leaves no quad in
    // the list.
    Quad& q = ctx.list.appendQuad();
    q.texture = s.texture;
    q.v[0] = {ax0 + cy0 + m.tx, bx0 + dy0 + m.ty, s.u[0], s.v[0]};
    q.v[1] = {ax1 + cy0 + m.tx, bx1 + dy0 + m.ty, s.u[1], s.v[1]};
    q.v[2] = {ax0 + cy1 + m.tx, bx0 + dy1 + m.ty, s.u[2], s.v[2]};
    q.v[3] = {ax1 + cy1 + m.tx, bx1 + dy1 + m.ty, s.u[3], s.v[3]};
    const Color4B c = getColor();
    // Alpha comes from the opacity passed down by visit, not from the colour, whose own alpha
    // setColor fixes at 255.
    q.color = {c.r, c.g, c.b, displayedOpacity};
    q.blend = blend_;
}

}  // namespace engine
