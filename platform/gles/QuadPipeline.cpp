#include "platform/gles/QuadPipeline.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "platform/gles/GlLog.h"

namespace gles {

namespace {

// A vertex's position and picture coordinates are one attribute (x, y, u, v):
// one fetch a vertex where two cost the driver more.
constexpr const char* kVertexShader = R"(
attribute vec4 a_vertex;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_vertex.zw;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    gl_Position = vec4(a_vertex.xy * u_projection.xy + u_projection.zw, 0.0, 1.0);
}
)";

// Put before each fragment shader.
constexpr const char* kFragmentPrecision = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
)";

// Textures hold premultiplied colour; the tint is premultiplied in the vertex
// shader, so one product gives premultiplied output for both blend modes.
constexpr const char* kFragmentShader = R"(
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// The same for a run of quads that all have one tint: the tint (premultiplied
// on the CPU the way the vertex shader does it) is a uniform, so the driver
// fetches, shades and interpolates no colour a vertex.
constexpr const char* kOneTintVertexShader = R"(
attribute vec4 a_vertex;
uniform vec4 u_projection;
varying vec2 v_uv;
void main() {
    v_uv = a_vertex.zw;
    gl_Position = vec4(a_vertex.xy * u_projection.xy + u_projection.zw, 0.0, 1.0);
}
)";

constexpr const char* kOneTintFragmentShader = R"(
uniform sampler2D u_texture;
uniform vec4 u_tint;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * u_tint;
}
)";

// Both programs read the vertex buffer through the same attribute slots.
constexpr GLuint kVertexSlot = 0;
constexpr GLuint kColorSlot = 1;

}  // namespace

GLuint QuadPipeline::compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    const char* parts[] = {kFragmentPrecision, source};
    if (type == GL_FRAGMENT_SHADER)
        glShaderSource(shader, 2, parts, nullptr);
    else
        glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        warn(log_, std::string("shader does not compile: ") + info);
    }
    return shader;
}

QuadPipeline::BinaryCalls QuadPipeline::findBinaryCalls() const {
    BinaryCalls calls;
    if (!binaries_ || !procAddress_ || !driverGivesProgramBinaries()) return calls;
    calls.get = reinterpret_cast<decltype(calls.get)>(procAddress_("glGetProgramBinaryOES"));
    calls.put = reinterpret_cast<decltype(calls.put)>(procAddress_("glProgramBinaryOES"));
    if (!calls.get || !calls.put) return {};
    return calls;
}

GLuint QuadPipeline::programFromBinary(const char* name, const std::string& key) {
    const std::optional<ProgramBinary> binary = binaries_->load(name, key);
    if (!binary) return 0;
    const GLuint program = glCreateProgram();
    binaryCalls_.put(program, binary->format, binary->bytes.data(),
                     static_cast<GLint>(binary->bytes.size()));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // A refused binary (another driver or build) may leave an error behind,
    // which is not the frame's.
    for (int i = 0; i < 4 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (ok == GL_TRUE) return program;
    glDeleteProgram(program);
    return 0;
}

void QuadPipeline::keepBinary(GLuint program, const char* name, const std::string& key) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
    ProgramBinary binary;
    binary.bytes.resize(static_cast<std::size_t>(std::max(length, 0)));
    GLsizei written = 0;
    GLenum format = 0;
    if (length > 0) binaryCalls_.get(program, length, &written, &format, binary.bytes.data());
    binary.bytes.resize(static_cast<std::size_t>(std::max(written, 0)));
    binary.format = format;
    if (binaries_->save(name, key, binary) || saveFailureSaid_) return;
    saveFailureSaid_ = true;
    if (log_)
        log_->system(engine::LogPriority::Info, "renderer",
                     "shader programs cannot be kept for the next start; they are compiled at "
                     "every start");
}

QuadPipeline::Program QuadPipeline::link(const char* name, const char* vertexSource,
                                         const char* fragmentSource) {
    Program p;
    const bool kept = binaryCalls_.put != nullptr;
    const std::string key = kept ? driver_ + "vertex shader:\n" + vertexSource +
                                       "fragment shader:\n" + kFragmentPrecision + fragmentSource
                                 : std::string();
    p.id = kept ? programFromBinary(name, key) : 0;
    if (p.id) {
        ++programsFromBinaries_;
    } else {
        // None kept, or the driver refused the one kept: compiled afresh.
        p.id = glCreateProgram();
        const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glBindAttribLocation(p.id, kVertexSlot, "a_vertex");
        glBindAttribLocation(p.id, kColorSlot, "a_color");
        glLinkProgram(p.id);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = GL_FALSE;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetProgramInfoLog(p.id, sizeof info, nullptr, info);
            warn(log_, std::string("shader program does not link: ") + info);
        } else if (kept) {
            keepBinary(p.id, name, key);
        }
    }
    p.uProjection = glGetUniformLocation(p.id, "u_projection");
    p.uTexture = glGetUniformLocation(p.id, "u_texture");
    p.uTint = glGetUniformLocation(p.id, "u_tint");
    return p;
}

void QuadPipeline::createGlObjects() {
    programsFromBinaries_ = 0;
    binaryCalls_ = findBinaryCalls();
    if (binaryCalls_.put) {
        // A kept program is taken only from the same driver, of the same version.
        driver_.clear();
        for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
            const auto* text = reinterpret_cast<const char*>(glGetString(what));
            driver_ += text ? text : "";
            driver_ += '\n';
        }
    }
    perVertex_ = link("quad-tints", kVertexShader, kFragmentShader);
    oneTint_ = link("quad-one-tint", kOneTintVertexShader, kOneTintFragmentShader);

    // Every quad is two triangles: bl, br, tl and tl, br, tr.
    std::vector<std::uint16_t> indices(kMaxQuadsPerDraw * 6);
    for (std::uint32_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        const auto base = static_cast<std::uint16_t>(q * 4);
        const std::uint16_t quad[6] = {base,
                                       static_cast<std::uint16_t>(base + 1),
                                       static_cast<std::uint16_t>(base + 2),
                                       static_cast<std::uint16_t>(base + 2),
                                       static_cast<std::uint16_t>(base + 1),
                                       static_cast<std::uint16_t>(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &tintBuffer_);
    ready_ = true;
}

void QuadPipeline::forgetGlObjects() {
    ready_ = false;
    perVertex_ = oneTint_ = {};
    vertexBuffer_ = tintBuffer_ = indexBuffer_ = 0;
}

void QuadPipeline::deleteGlObjects() {
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (tintBuffer_) glDeleteBuffers(1, &tintBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (perVertex_.id) glDeleteProgram(perVertex_.id);
    if (oneTint_.id) glDeleteProgram(oneTint_.id);
    forgetGlObjects();
}

void QuadPipeline::begin(std::span<const Vertex> vertices, std::span<const Tint> tints,
                         engine::Size design) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // A fresh store each frame, filled in the same call, so the driver never
    // waits for last frame's draws. (An empty store followed by a sub-upload
    // costs a second pass: drivers clear a store made without data.)
    if (!tints.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, tintBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tints.size_bytes()), tints.data(),
                     GL_STREAM_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()),
                 vertices.empty() ? nullptr : vertices.data(), GL_STREAM_DRAW);

    projection_[0] = 2.0f / design.width;
    projection_[1] = 2.0f / design.height;
    for (Program* p : {&perVertex_, &oneTint_}) p->projectionSet = false;
    current_ = nullptr;
    glActiveTexture(GL_TEXTURE0);
    glEnableVertexAttribArray(kVertexSlot);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
}

void QuadPipeline::use(Program& p) {
    if (current_ == &p) return;
    current_ = &p;
    glUseProgram(p.id);
    if (p.projectionSet) return;
    p.projectionSet = true;
    glUniform4f(p.uProjection, projection_[0], projection_[1], -1.0f, -1.0f);
    glUniform1i(p.uTexture, 0);
}

void QuadPipeline::setBlend(engine::BlendMode mode, bool blended) {
    if (!blended) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (mode == engine::BlendMode::Additive)
        glBlendFunc(GL_ONE, GL_ONE);
    else
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void QuadPipeline::drawQuads(std::uint32_t first, std::uint32_t count, engine::RenderStats& stats,
                             const engine::Color4B* tint) {
    if (tint) {
        use(oneTint_);
        // What the vertex shader makes of a colour attribute: each byte over
        // 255, the colour times the alpha.
        const float scale = 1.0f / 255.0f;
        const float a = static_cast<float>(tint->a) * scale;
        glUniform4f(oneTint_.uTint, static_cast<float>(tint->r) * scale * a,
                    static_cast<float>(tint->g) * scale * a,
                    static_cast<float>(tint->b) * scale * a, a);
    } else {
        use(perVertex_);
    }
    // The tints' array is read only by the program that takes them.
    if (tint) {
        glDisableVertexAttribArray(kColorSlot);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, tintBuffer_);
        glEnableVertexAttribArray(kColorSlot);
        glVertexAttribPointer(kColorSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Tint),
                              reinterpret_cast<const void*>(std::size_t{first} * 4 * sizeof(Tint)));
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    }
    glVertexAttribPointer(kVertexSlot, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(std::size_t{first} * 4 * sizeof(Vertex)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.quads += count;
}

void QuadPipeline::end() {
    glDisableVertexAttribArray(kVertexSlot);
    glDisableVertexAttribArray(kColorSlot);
}

}  // namespace gles
