#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace gles {

class TextureStore;

// 16-bit indices address 65,536 vertices: 16,384 quads per draw call.
constexpr std::uint32_t kMaxQuadsPerDraw = 16384;

struct Vertex {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 20, "vertex layout is shared with the shader attributes");

// One step of a frame: a run of quads that share a texture and a blend mode,
// or the start or end of a layer group (whose end composites the group's
// surface with its one quad).
struct Command {
    enum class Kind : std::uint8_t { Draw, BeginGroup, EndGroup } kind;
    engine::BlendMode blend = engine::BlendMode::Normal;
    int texture = -1;  // TextureStore index (Draw only)
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
};

// Turns a draw list into the vertices and commands of one frame, without
// touching GL: consecutive quads of one texture and blend mode become one
// command; groups are clipped to the canvas, and a group that can show nothing
// (no opacity, an empty clip) is dropped with everything inside it.
class FramePlan {
  public:
    void build(const engine::DrawList& list, engine::Size design, TextureStore& textures);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Command>& commands() const { return commands_; }

  private:
    struct OpenGroup {
        engine::Rect rect;
        float opacity;
    };

    std::uint32_t quadCount() const { return static_cast<std::uint32_t>(vertices_.size() / 4); }
    void addQuad(const engine::Quad& q, TextureStore& textures);
    void addCompositeQuad(const OpenGroup& g, engine::Size design);
    void closeGroup(engine::Size design);

    std::vector<Vertex> vertices_;
    std::vector<Command> commands_;
    std::vector<OpenGroup> groupStack_;
};

}  // namespace gles
