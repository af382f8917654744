#include "platform/gles/FramePlan.h"

#include <algorithm>

#include "platform/gles/TextureStore.h"

namespace gles {

void FramePlan::addQuad(const engine::Quad& q, TextureStore& textures) {
    const TextureStore::Entry e = textures.resolve(q.texture);
    if (e.texture < 0) return;
    if (commands_.empty() || commands_.back().kind != Command::Kind::Draw ||
        commands_.back().texture != e.texture || commands_.back().blend != q.blend ||
        commands_.back().quadCount >= kMaxQuadsPerDraw) {
        commands_.push_back({Command::Kind::Draw, q.blend, e.texture, quadCount(), 0});
    }
    ++commands_.back().quadCount;
    for (const auto& v : q.v)
        vertices_.push_back({v.x, v.y, e.u0 + v.u * e.su, e.v0 + v.v * e.sv, q.color.r, q.color.g,
                             q.color.b, q.color.a});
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
    vertices_.push_back(vertex(x0, y0));
    vertices_.push_back(vertex(x1, y0));
    vertices_.push_back(vertex(x0, y1));
    vertices_.push_back(vertex(x1, y1));
}

void FramePlan::closeGroup(engine::Size design) {
    const OpenGroup g = groupStack_.back();
    groupStack_.pop_back();
    commands_.push_back({Command::Kind::EndGroup, engine::BlendMode::Normal, -1, quadCount(), 1});
    addCompositeQuad(g, design);
}

void FramePlan::build(const engine::DrawList& list, engine::Size design, TextureStore& textures) {
    vertices_.clear();
    commands_.clear();
    groupStack_.clear();
    vertices_.reserve(list.quads().size() * 4);
    const engine::Rect canvas{0, 0, design.width, design.height};
    int skipping = 0;  // depth inside a group that shows nothing
    for (const auto& op : list.ops()) {
        switch (op.type) {
            case engine::DrawOp::Type::Quads:
                if (skipping) break;
                for (std::uint32_t i = op.first; i < op.first + op.count; ++i)
                    addQuad(list.quads()[i], textures);
                break;
            case engine::DrawOp::Type::BeginGroup: {
                if (skipping) {
                    ++skipping;
                    break;
                }
                engine::Rect r = canvas;
                if (op.clipped) {
                    const float x0 = std::max(canvas.minX(), op.clip.minX());
                    const float y0 = std::max(canvas.minY(), op.clip.minY());
                    const float x1 = std::min(canvas.maxX(), op.clip.maxX());
                    const float y1 = std::min(canvas.maxY(), op.clip.maxY());
                    r = {x0, y0, x1 - x0, y1 - y0};
                }
                if (op.opacity <= 0 || r.size.width <= 0 || r.size.height <= 0) {
                    skipping = 1;
                    break;
                }
                groupStack_.push_back({r, op.opacity});
                commands_.push_back(
                    {Command::Kind::BeginGroup, engine::BlendMode::Normal, -1, 0, 0});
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
