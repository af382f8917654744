#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "platform/gles/FramePlan.h"
#include "platform/gles/ProgramBinaries.h"

namespace engine {
class LogSink;
}

namespace gles {

// The GL side of drawing quads: the shader programs (GLSL ES 1.00), the
// shared index buffer (two triangles per quad) and the vertex buffer that
// takes each frame's vertices.
//
// With a store of program binaries and a way to find the driver's extension
// functions, a program linked once is kept as the driver's binary of it
// (OES_get_program_binary) and taken from there at the next start; where the
// driver offers no binaries, or refuses a kept one (another driver, another
// build of it), the program is compiled and linked as without a store.
class QuadPipeline {
  public:
    explicit QuadPipeline(engine::LogSink* log, ProgramBinaryStore* binaries = nullptr,
                          GlProcAddress procAddress = nullptr)
        : log_(log), binaries_(binaries), procAddress_(procAddress) {}
    QuadPipeline(const QuadPipeline&) = delete;
    QuadPipeline& operator=(const QuadPipeline&) = delete;

    bool ready() const { return ready_; }
    // Compiles the shaders and makes the buffers in the current context.
    void createGlObjects();
    // The context is gone: forget every object without deleting it.
    void forgetGlObjects();
    void deleteGlObjects();

    // Sends the frame's vertices and their tints (none when every run has
    // one tint of its own) and sets the projection (the design canvas over
    // the target) and the fixed state up.
    void begin(std::span<const Vertex> vertices, std::span<const Tint> tints, engine::Size design);
    // Blending for the mode, or none for quads that are opaque all over.
    void setBlend(engine::BlendMode mode, bool blended);
    // Draws `count` quads starting at quad `first` with the bound texture,
    // each with its vertices' tints, or all with `tint` when given (then the
    // tints of those vertices are not read).
    void drawQuads(std::uint32_t first, std::uint32_t count, engine::RenderStats& stats,
                   const engine::Color4B* tint = nullptr);
    void end();

    // Programs the last createGlObjects() took from the store of binaries.
    int programsFromBinaries() const { return programsFromBinaries_; }

  private:
    struct Program {
        GLuint id = 0;
        GLint uProjection = -1, uTexture = -1, uTint = -1;
        bool projectionSet = false;  // this frame's projection is set
    };
    // The driver's functions for program binaries, where it has them.
    struct BinaryCalls {
        PFNGLGETPROGRAMBINARYOESPROC get = nullptr;
        PFNGLPROGRAMBINARYOESPROC put = nullptr;
    };
    GLuint compile(GLenum type, const char* source);
    Program link(const char* name, const char* vertexSource, const char* fragmentSource);
    // The program made from the binary kept for it, or 0 (none kept, or refused).
    GLuint programFromBinary(const char* name, const std::string& key);
    void keepBinary(GLuint program, const char* name, const std::string& key);
    BinaryCalls findBinaryCalls() const;
    void use(Program& p);

    engine::LogSink* log_;
    ProgramBinaryStore* binaries_;
    GlProcAddress procAddress_;
    BinaryCalls binaryCalls_;
    std::string driver_;  // what made the context's programs, for the binaries' keys
    int programsFromBinaries_ = 0;
    bool saveFailureSaid_ = false;
    bool ready_ = false;
    // Tints from the vertices, or one tint for a whole run.
    Program perVertex_, oneTint_;
    Program* current_ = nullptr;
    float projection_[2] = {1, 1};
    GLuint vertexBuffer_ = 0;
    GLuint tintBuffer_ = 0;
    GLuint indexBuffer_ = 0;
};

}  // namespace gles
