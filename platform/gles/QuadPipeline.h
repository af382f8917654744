#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "platform/gles/FramePlan.h"

namespace engine {
class LogSink;
}

namespace gles {

// The GL side of drawing quads: the shader program (GLSL ES 1.00), the
// shared index buffer (two triangles per quad) and the vertex buffer that
// takes each frame's vertices.
class QuadPipeline {
  public:
    explicit QuadPipeline(engine::LogSink* log) : log_(log) {}
    QuadPipeline(const QuadPipeline&) = delete;
    QuadPipeline& operator=(const QuadPipeline&) = delete;

    bool ready() const { return ready_; }
    // Compiles the shaders and makes the buffers in the current context.
    void createGlObjects();
    // The context is gone: forget every object without deleting it.
    void forgetGlObjects();
    void deleteGlObjects();

    // Sends the frame's vertices and sets the program, its projection (the
    // design canvas over the target) and the fixed state up.
    void begin(std::span<const Vertex> vertices, engine::Size design);
    // Blending for the mode, or none for quads that are opaque all over.
    void setBlend(engine::BlendMode mode, bool blended);
    // Draws `count` quads starting at quad `first` with the bound texture.
    void drawQuads(std::uint32_t first, std::uint32_t count, engine::RenderStats& stats);
    void end();

  private:
    GLuint compile(GLenum type, const char* source);

    engine::LogSink* log_;
    bool ready_ = false;
    GLuint program_ = 0;
    GLint aVertex_ = -1, aColor_ = -1;  // a_vertex: x, y, u, v (one fetch a vertex)
    GLint uProjection_ = -1, uTexture_ = -1;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
};

}  // namespace gles
