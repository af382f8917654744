#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

enum class BlendMode : std::uint8_t {
    Normal,    // source over destination
    Additive,  // source added to destination
};

struct QuadVertex {
    float x, y;  // design points
    float u, v;  // normalised coordinates in the source picture, v = 0 at its top row
};

// One textured quad. Vertices are bottom-left, bottom-right, top-left, top-right.
// The colour is a straight-alpha tint; its alpha carries the node's opacity.
struct Quad {
    const Texture* texture = nullptr;
    QuadVertex v[4];
    Color4B color;
    BlendMode blend = BlendMode::Normal;
};

// What one frame draws, in order: runs of quads, and the layer groups that
// transitions use (a group is drawn into its own surface, then composited with
// an opacity and an optional clip rectangle in design points).
struct DrawOp {
    enum class Type : std::uint8_t { Quads, BeginGroup, EndGroup };
    Type type = Type::Quads;
    std::uint32_t first = 0;  // Quads: first quad index
    std::uint32_t count = 0;  // Quads: number of quads
    float opacity = 1.0f;     // BeginGroup
    bool clipped = false;     // BeginGroup
    Rect clip;                // BeginGroup, when clipped
};

class DrawList {
  public:
    void clear() {
        quads_.clear();
        ops_.clear();
    }
    void addQuad(const Quad& q) { appendQuad() = q; }
    // A new quad at the end of the list, for the caller to fill in place.
    Quad& appendQuad() {
        if (ops_.empty() || ops_.back().type != DrawOp::Type::Quads) {
            DrawOp op;
            op.first = static_cast<std::uint32_t>(quads_.size());
            ops_.push_back(op);
        }
        ++ops_.back().count;
        return quads_.emplace_back();
    }
    void beginGroup(float opacity, const Rect* clip = nullptr) {
        DrawOp op;
        op.type = DrawOp::Type::BeginGroup;
        op.opacity = opacity;
        if (clip) {
            op.clipped = true;
            op.clip = *clip;
        }
        ops_.push_back(op);
    }
    void endGroup() {
        DrawOp op;
        op.type = DrawOp::Type::EndGroup;
        ops_.push_back(op);
    }

    const std::vector<Quad>& quads() const { return quads_; }
    const std::vector<DrawOp>& ops() const { return ops_; }

  private:
    std::vector<Quad> quads_;
    std::vector<DrawOp> ops_;
};

struct RenderStats {
    std::uint32_t drawCalls = 0;
    std::uint32_t quads = 0;
    std::uint64_t textureBytes = 0;
};

// The renderer draws a frame's draw list onto the screen (or counts it).
class Renderer {
  public:
    virtual ~Renderer() = default;
    // Design size of the canvas the list was built for (960 x 640 in the game).
    virtual void render(const DrawList& list, Size designSize) = 0;
    virtual RenderStats lastFrameStats() const = 0;
    // The picture is about to be destroyed: whatever the renderer keeps for it
    // can go (its next use, if any, is a new picture).
    virtual void releaseTexture(const Texture& texture) { (void)texture; }
    // The game has just made this picture and is likely to draw it soon: the
    // renderer may start getting its pixels ready (decoding, sending) before
    // its first draw. It changes nothing that is drawn; the picture may also
    // be released before it is ever drawn.
    virtual void prefetch(const Texture& texture) { (void)texture; }
};

}  // namespace engine
