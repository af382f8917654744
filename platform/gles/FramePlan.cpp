#include "platform/gles/FramePlan.h"

#include <algorithm>
#include <cstring>

#include "platform/gles/TextureStore.h"

namespace gles {

namespace {

struct Bounds {
    float x0, y0, x1, y1;
};

inline Bounds boundsOf(const engine::Quad& q) {
    const auto& v = q.v;
    return {std::min(std::min(v[0].x, v[1].x), std::min(v[2].x, v[3].x)),
            std::min(std::min(v[0].y, v[1].y), std::min(v[2].y, v[3].y)),
            std::max(std::max(v[0].x, v[1].x), std::max(v[2].x, v[3].x)),
            std::max(std::max(v[0].y, v[1].y), std::max(v[2].y, v[3].y))};
}

// No pixel centre of the rectangle can be inside the quad.
bool outside(const Bounds& b, const engine::Rect& r) {
    return b.x1 <= r.minX() || b.x0 >= r.maxX() || b.y1 <= r.minY() || b.y0 >= r.maxY();
}

// Vertices bottom-left, bottom-right, top-left, top-right on an upright rectangle.
bool upright(const engine::Quad& q) {
    return q.v[0].x == q.v[2].x && q.v[1].x == q.v[3].x && q.v[0].y == q.v[1].y &&
           q.v[2].y == q.v[3].y;
}

// Every pixel the quad covers comes out as the picture's own colour, whatever was under it.
bool opaque(const engine::Quad& q, const TextureStore::Entry& e) {
    return e.opaque && q.color.a == 255 && q.blend == engine::BlendMode::Normal;
}

engine::Rect intersection(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// A copy, not a reference: looking up a new picture may move the store's entries.
const TextureStore::Entry& FramePlan::lookUp(Looked& slot, const engine::Texture* texture,
                                             TextureStore& textures) {
    slot = {texture, true, textures.resolve(texture)};
    return slot.entry;
}

// One loop over a run of the list (rather than a call a quad), so the state
// a quad needs stays in registers from one quad to the next.
void FramePlan::addQuads(const engine::Quad* quads, std::uint32_t count, TextureStore& textures) {
    for (const engine::Quad* q = quads; q != quads + count; ++q) {
        const Bounds b = boundsOf(*q);
        if (outside(b, cull_)) continue;
        const TextureStore::Entry& e = entryOf(q->texture, textures);
        if (e.texture < 0) continue;
        const bool blended =
            !shortcuts_ || !opaque(*q, e) || (b.x1 - b.x0) * (b.y1 - b.y0) < largeArea_;
        Command* run = commands_.empty() ? nullptr : &commands_.back();
        if (!run || run->kind != Command::Kind::Draw || run->texture != e.texture ||
            run->blend != q->blend || run->blended != blended ||
            run->quadCount >= kMaxQuadsPerDraw) {
            run = &commands_.emplace_back(
                Command{Command::Kind::Draw, q->blend, e.texture, quadCount(), 0, blended, {}});
        }
        ++run->quadCount;
        // The picture's coordinates into the texture's; the tint's four bytes as they are.
        const float u0 = e.u0, v0 = e.v0, su = e.su, sv = e.sv;
        Vertex* out = nextQuad();
        for (int i = 0; i < 4; ++i) {
            out[i].x = q->v[i].x;
            out[i].y = q->v[i].y;
            out[i].u = u0 + q->v[i].u * su;
            out[i].v = v0 + q->v[i].v * sv;
            std::memcpy(&out[i].r, &q->color, sizeof q->color);
        }
    }
}

// The composite quad of a group: its rectangle, sampling the group's surface
// pixel for pixel (surface rows run bottom-up, like the canvas).
void FramePlan::addCompositeQuad(const OpenGroup& g, engine::Size design) {
    const float x0 = g.rect.minX(), x1 = g.rect.maxX();
    const float y0 = g.rect.minY(), y1 = g.rect.maxY();
    const auto alpha = static_cast<std::uint8_t>(std::clamp(g.opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
    auto vertex = [&](float x, float y) {
        return Vertex{x, y, x / design.width, y / design.height, 255, 255, 255, alpha};
    };
    Vertex* out = nextQuad();
    out[0] = vertex(x0, y0);
    out[1] = vertex(x1, y0);
    out[2] = vertex(x0, y1);
    out[3] = vertex(x1, y1);
}

void FramePlan::closeGroup(engine::Size design) {
    const OpenGroup g = groupStack_.back();
    groupStack_.pop_back();
    cull_ = groupStack_.empty() ? engine::Rect{0, 0, design.width, design.height}
                                : groupStack_.back().cull;
    if (g.scissored) {
        commands_.push_back({Command::Kind::EndClip, engine::BlendMode::Normal, -1, 0, 0, true,
                             groupStack_.empty() ? engine::Rect{} : groupStack_.back().cull});
        return;
    }
    commands_.push_back(
        {Command::Kind::EndGroup, engine::BlendMode::Normal, -1, quadCount(), 1, true, {}});
    addCompositeQuad(g, design);
}

// Whether the group starting at ops[opIndex] begins with an opaque upright
// quad that covers all of `r`: then everything the group draws lands on
// opaque pixels, and drawing it straight into its parent inside `r` gives the
// same pixels as drawing it into a cleared surface and compositing that.
bool FramePlan::coversOpaquely(const engine::DrawList& list, std::size_t opIndex,
                               const engine::Rect& r, TextureStore& textures) const {
    if (opIndex + 1 >= list.ops().size()) return false;
    const engine::DrawOp& next = list.ops()[opIndex + 1];
    if (next.type != engine::DrawOp::Type::Quads || next.count == 0) return false;
    const engine::Quad& q = list.quads()[next.first];
    if (!upright(q)) return false;
    const Bounds b = boundsOf(q);
    if (b.x0 > r.minX() || b.y0 > r.minY() || b.x1 < r.maxX() || b.y1 < r.maxY()) return false;
    return opaque(q, textures.resolve(q.texture));
}

void FramePlan::build(const engine::DrawList& list, engine::Size design, TextureStore& textures) {
    commands_.clear();
    groupStack_.clear();
    used_ = 0;
    for (Looked& slot : looked_) slot.valid = false;
    last_ = nullptr;
    // At most every quad of the list and one composite quad a group.
    const std::size_t most = (list.quads().size() + list.ops().size()) * 4;
    if (vertices_.size() < most) vertices_.resize(most);
    const engine::Rect canvas{0, 0, design.width, design.height};
    cull_ = canvas;
    largeArea_ = design.width * design.height * 0.25f;
    int skipping = 0;  // depth inside a group that shows nothing
    for (std::size_t index = 0; index < list.ops().size(); ++index) {
        const engine::DrawOp& op = list.ops()[index];
        switch (op.type) {
            case engine::DrawOp::Type::Quads:
                if (skipping) break;
                addQuads(list.quads().data() + op.first, op.count, textures);
                break;
            case engine::DrawOp::Type::BeginGroup: {
                if (skipping) {
                    ++skipping;
                    break;
                }
                const engine::Rect r = op.clipped ? intersection(canvas, op.clip) : canvas;
                if (op.opacity <= 0 || r.size.width <= 0 || r.size.height <= 0) {
                    skipping = 1;
                    break;
                }
                const engine::Rect cull = intersection(cull_, r);
                const bool scissored =
                    shortcuts_ && op.opacity >= 1 && coversOpaquely(list, index, r, textures);
                groupStack_.push_back({r, op.opacity, cull, scissored});
                cull_ = cull;
                if (scissored)
                    commands_.push_back({Command::Kind::BeginClip, engine::BlendMode::Normal, -1, 0,
                                         0, true, cull});
                else
                    commands_.push_back(
                        {Command::Kind::BeginGroup, engine::BlendMode::Normal, -1, 0, 0, true, {}});
                break;
            }
            case engine::DrawOp::Type::EndGroup:
                if (skipping)
                    --skipping;
                else if (!groupStack_.empty())
                    closeGroup(design);
                break;
        }
    }
    while (!groupStack_.empty()) closeGroup(design);
}

}  // namespace gles
