/*
 * Turns a draw list into GL calls in two passes. Planning walks the list, resolves each quad's
 * picture to a texture index and fills flat vertex and command arrays; execution then uploads new
 * texture contents and replays the commands. Planning has to come first because resolving a
 * picture may create a texture or change a page, and that must reach the GPU before the first
 * draw. Textures and entries are referred to by index, since their vectors grow, and a GL name of
 * 0 means "not created yet". GL objects are made at the first draw or when a context is restored,
 * so those calls need a current context.
 */
#include "platform/sdl/GlesRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace sdl {

namespace {

// 16-bit indices address 65,536 vertices: 16,384 quads per draw call.
constexpr std::uint32_t kMaxQuadsPerDraw = 16384;

// Corners of a quad follow each other as bottom left, bottom right, top left, top right, the order
// the index buffer relies on. Positions are in design units and the colour is not premultiplied
// yet. At 20 bytes a vertex, a quad takes 80 bytes.
struct Vertex {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 20, "vertex layout is shared with the shader attributes");

// Design coordinates become clip space by one multiply and one add. The tint is premultiplied
// here: white at alpha 0.5 goes in as (1, 1, 1, 0.5) and comes out as (0.5, 0.5, 0.5, 0.5).
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
}
)";

// Textures hold premultiplied colour; the tint is premultiplied in the vertex
// shader, so one product gives premultiplied output for both blend modes.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// Starts at 1 so that a texture slot of 0 cannot match a renderer.
std::uint32_t gNextRendererId = 1;

}  // namespace

// Holds the CPU side, which survives a context loss (entries, textures' pixels, packers), next to
// the GL names, which do not. The three planning vectors are members so that their memory is
// reused from frame to frame.
struct GlesRenderer::Impl {
    // Where one picture lives: a GL texture and the mapping of the picture's
    // own UVs into it (uv' = origin + uv * scale).
    struct Entry {
        // Stays valid as textures grows, because elements are only appended.
        int texture = -1;  // index into textures; -1: nothing to draw
        float u0 = 0, v0 = 0, su = 1, sv = 1;
    };

    // An id of 0 asks for a full upload from pixels, whatever the dirty rows say. Pages and
    // pictures with their own texture share this type; a null packer tells them apart.
    struct GpuTexture {
        GLuint id = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;       // premultiplied RGBA8, top row first
        std::unique_ptr<SkylinePacker> packer;  // atlas pages only
        // The band is half open: dirtyTop is included, dirtyBottom is not. INT_MAX and -1 mark it
        // empty and let min and max widen it without a special case.
        int dirtyTop = INT_MAX;                 // rows changed since the last upload
        int dirtyBottom = -1;
        std::uint64_t bytes() const {
            return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
        }
    };

    // An offscreen target as large as the framebuffer, one for each nesting depth of groups. Once
    // broken is set, creation is not tried again until forgetGlObjects resets the surface.
    struct Surface {
        GLuint framebuffer = 0;
        GLuint texture = 0;
        int width = 0;
        int height = 0;
        bool broken = false;
    };

    // One step for execute. A Draw covers quadCount quads from firstQuad on; an EndGroup carries
    // its composite quad in the same two fields; a BeginGroup uses neither.
    struct Command {
        enum class Kind : std::uint8_t { Draw, BeginGroup, EndGroup } kind;
        engine::BlendMode blend = engine::BlendMode::Normal;
        int texture = -1;
        std::uint32_t firstQuad = 0;
        std::uint32_t quadCount = 0;
    };

    // A group that planning has entered but not left. The rectangle is already cut to the canvas
    // and is not empty.
    struct OpenGroup {
        engine::Rect rect;
        float opacity;
    };

    Impl(engine::LogSink* logSink, Options opts)
        : log(logSink), options(opts), id(gNextRendererId++) {}

    engine::LogSink* log;
    Options options;
    std::uint32_t id;

    bool glReady = false;
    int maxTextureSize = 2048;
    int pageSize = 2048;
    GLuint program = 0;
    GLint aPosition = -1, aUv = -1, aColor = -1;
    GLint uProjection = -1, uTexture = -1;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::size_t vertexCapacity = 0;  // bytes
    GLint screenFramebuffer = 0;
    bool loggedGlError = false;
    bool loggedSurfaceError = false;

    std::vector<Entry> entries;
    std::vector<GpuTexture> textures;
    std::vector<Surface> surfaces;
    // Index into entries of the solid white square; -1 until the first quad without a picture
    // needs it.
    int whiteEntry = -1;

    std::vector<Vertex> vertices;
    std::vector<Command> commands;
    std::vector<OpenGroup> groupStack;

    // ---- logging --------------------------------------------------------------------
    void warn(const std::string& line) const {
        if (log)
            log->system(engine::LogPriority::Warn, "renderer", line);
        else
            std::fprintf(stderr, "renderer: %s\n", line.c_str());
    }

    // ---- GL objects ------------------------------------------------------------------
    GLuint compile(GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetShaderInfoLog(shader, sizeof info, nullptr, info);
            warn(std::string("shader does not compile: ") + info);
        }
        return shader;
    }

    // Expects the previous GL names to be deleted or forgotten, as it overwrites them. It leaves
    // textures and surfaces alone: uploadPending and surfaceAt create those when they are needed.
    void createGlObjects() {
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
        if (maxTextureSize <= 0) maxTextureSize = 2048;
        // Pages already filled keep their size; new ones follow the limit.
        pageSize = std::min(options.pageSize, maxTextureSize);

        const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // Deleting an attached shader only marks it; GL frees it together with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetProgramInfoLog(program, sizeof info, nullptr, info);
            warn(std::string("shader program does not link: ") + info);
        }
        aPosition = glGetAttribLocation(program, "a_position");
        aUv = glGetAttribLocation(program, "a_uv");
        aColor = glGetAttribLocation(program, "a_color");
        uProjection = glGetUniformLocation(program, "u_projection");
        uTexture = glGetUniformLocation(program, "u_texture");

        // Every quad is two triangles: bl, br, tl and tl, br, tr.
        std::vector<std::uint16_t> indices(kMaxQuadsPerDraw * 6);
        for (std::uint32_t q = 0; q < kMaxQuadsPerDraw; ++q) {
            // The last quad, 16383, has base 65532 and its last corner is 65535, the highest value
            // 16 bits can hold.
            const auto base = static_cast<std::uint16_t>(q * 4);
            const std::uint16_t quad[6] = {base,
                                           static_cast<std::uint16_t>(base + 1),
                                           static_cast<std::uint16_t>(base + 2),
                                           static_cast<std::uint16_t>(base + 2),
                                           static_cast<std::uint16_t>(base + 1),
                                           static_cast<std::uint16_t>(base + 3)};
            std::copy(quad, quad + 6, indices.begin() + q * 6);
        }
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &vertexBuffer);
        // Only the name exists so far; execute gives the vertex buffer its storage.
        vertexCapacity = 0;
        glReady = true;
    }

    // Makes no GL calls, so it works when the context is already gone. Dirty rows can be dropped
    // because an id of 0 leads to a full upload. Resetting the surfaces also clears their broken
    // flag, so a new context gets a fresh try.
    void forgetGlObjects() {
        glReady = false;
        program = 0;
        vertexBuffer = indexBuffer = 0;
        vertexCapacity = 0;
        for (auto& t : textures) {
            t.id = 0;
            t.dirtyTop = INT_MAX;
            t.dirtyBottom = -1;
        }
        for (auto& s : surfaces) s = Surface{};
    }

    void deleteGlObjects() {
        // After a context loss there is nothing left to delete, and the stored names could belong
        // to other objects in a new context.
        if (!glReady) return;
        for (auto& t : textures)
            if (t.id) glDeleteTextures(1, &t.id);
        for (auto& s : surfaces) {
            if (s.framebuffer) glDeleteFramebuffers(1, &s.framebuffer);
            if (s.texture) glDeleteTextures(1, &s.texture);
        }
        if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
        if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
        if (program) glDeleteProgram(program);
        forgetGlObjects();
    }

    // Creation waits for the first draw, so a renderer can be constructed before a context exists.
    void ensureGl() {
        if (!glReady) createGlObjects();
    }

    // ---- textures ----------------------------------------------------------------------
    static void setSampling(GLint filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Sends new texture contents to the GPU: a whole texture the first time (or
    // after a context loss), afterwards only the band of rows that changed.
    void upload(GpuTexture& t) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (t.id == 0) {
            glGenTextures(1, &t.id);
            glBindTexture(GL_TEXTURE_2D, t.id);
            setSampling(GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t.pixels.data());
        } else if (t.dirtyTop < t.dirtyBottom) {
            glBindTexture(GL_TEXTURE_2D, t.id);
            // Whole rows are sent because core ES 2.0 has no row length setting for unpacking a
            // narrower rectangle. With a width of 2048 and dirtyTop 100 the data starts at byte
            // 100 * 2048 * 4 = 819,200.
            const std::size_t offset =
                static_cast<std::size_t>(t.dirtyTop) * static_cast<std::size_t>(t.width) * 4;
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, t.dirtyTop, t.width, t.dirtyBottom - t.dirtyTop,
                            GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data() + offset);
        }
        t.dirtyTop = INT_MAX;
        t.dirtyBottom = -1;
    }

    // Pictures placed during one planning pass widen the same band, so a page is uploaded once for
    // a frame however many pictures it gained.
    void uploadPending() {
        for (auto& t : textures)
            if (t.id == 0 || t.dirtyTop < t.dirtyBottom) upload(t);
    }

    // Adds an empty, fully transparent page and returns its index. It can move the elements of
    // textures, so references into that vector must be taken afterwards.
    int newPage() {
        GpuTexture page;
        page.width = page.height = pageSize;
        page.pixels.assign(
            static_cast<std::size_t>(pageSize) * static_cast<std::size_t>(pageSize) * 4, 0);
        page.packer = std::make_unique<SkylinePacker>(pageSize, pageSize);
        textures.push_back(std::move(page));
        return static_cast<int>(textures.size()) - 1;
    }

    // Copies a picture into CPU memory and returns where to sample it; the upload follows in
    // uploadPending. The order of preference is an existing page, a new page, then a texture of
    // its own. A picture that fits none of them yields an entry with texture -1, which addQuad
    // skips.
    Entry place(const engine::Image& image, const std::string& name) {
        Entry e;
        const int b = options.border;
        const int w = image.width, h = image.height;
        // The border counts on both sides: with a page of 2048 and a border of 2, a side of 2044
        // still fits and 2045 does not.
        if (w + 2 * b <= pageSize && h + 2 * b <= pageSize) {
            std::optional<PackedRect> at;
            int page = -1;
            // Older pages come first, so gaps left in them are filled before a new page is opened.
            for (std::size_t i = 0; i < textures.size() && !at; ++i) {
                if (!textures[i].packer) continue;
                at = textures[i].packer->insert(w + 2 * b, h + 2 * b);
                page = static_cast<int>(i);
            }
            if (!at) {
                page = newPage();
                at = textures[static_cast<std::size_t>(page)].packer->insert(w + 2 * b, h + 2 * b);
            }
            GpuTexture& t = textures[static_cast<std::size_t>(page)];
            blitPremultipliedWithBorder(t.pixels, t.width, t.height, image, at->x + b, at->y + b,
                                        b);
            // The border rows belong to the band too: a picture 50 high placed at y = 100 with
            // border 2 dirties rows 100 to 153, so dirtyBottom becomes 154.
            t.dirtyTop = std::min(t.dirtyTop, at->y);
            t.dirtyBottom = std::max(t.dirtyBottom, at->y + h + 2 * b);
            // The page's own size, not pageSize, because pages made before a context change may
            // differ from new ones. At x = 100, border 2, width 64 and side 2048, u runs from
            // 102/2048 to 166/2048.
            const auto side = static_cast<float>(t.width);
            e.texture = page;
            e.u0 = static_cast<float>(at->x + b) / side;
            e.v0 = static_cast<float>(at->y + b) / side;
            e.su = static_cast<float>(w) / side;
            e.sv = static_cast<float>(h) / side;
            return e;
        }
        if (w <= maxTextureSize && h <= maxTextureSize) {
            // No packer and no border: nothing lies next to the picture, and clamping repeats its
            // edge. The entry keeps its default mapping, so UVs pass through unchanged.
            GpuTexture own;
            own.width = w;
            own.height = h;
            own.pixels = premultiplied(image);
            textures.push_back(std::move(own));
            e.texture = static_cast<int>(textures.size()) - 1;
            return e;
        }
        warn("picture is larger than this GPU allows (" + std::to_string(w) + " x " +
             std::to_string(h) + ", at most " + std::to_string(maxTextureSize) + "): \"" + name +
             "\"");
        return e;
    }

    // Failures return an entry too, with texture -1. resolve stores it like a good one, so a bad
    // picture is not tried again, or warned about again, for each quad.
    Entry makeEntry(const engine::Texture& tex) {
        if (!tex.valid()) return {};  // the picture cache has already said why
        const engine::Image* image = tex.pixels();
        if (!image) {
            warn("picture could not be decoded: \"" + tex.path() + "\"");
            return {};
        }
        Entry e = place(*image, tex.path());
        // The page (or own texture) keeps the premultiplied copy from now on.
        tex.dropPixels();
        return e;
    }

    // Maps a picture to its index in entries, placing it on first use. Null stands for the white
    // square, which lets solid rectangles share a page, and so a draw call, with pictures.
    std::size_t resolve(const engine::Texture* tex) {
        if (!tex) {
            if (whiteEntry < 0) {
                engine::Image white;
                white.width = white.height = 4;
                white.rgba.assign(4 * 4 * 4, 255);
                Entry e = place(white, "solid colour");
                // Every UV lands on the middle of the white square.
                e.u0 += e.su * 0.5f;
                e.v0 += e.sv * 0.5f;
                // With a scale of zero the quad's own UVs no longer matter.
                e.su = e.sv = 0;
                entries.push_back(e);
                whiteEntry = static_cast<int>(entries.size()) - 1;
            }
            return static_cast<std::size_t>(whiteEntry);
        }
        // The upper 32 bits name the renderer that wrote the slot, the lower 32 hold the entry
        // index plus one, so that 0 can mean "none". For renderer 3 and its first entry the slot
        // is (3 << 32) | 1, which decodes to index 0. A slot written by another renderer does not
        // match.
        const std::uint64_t slot = tex->rendererSlot;
        if ((slot >> 32) == id && (slot & 0xffffffffu) != 0) return (slot & 0xffffffffu) - 1;
        entries.push_back(makeEntry(*tex));
        // Taken after the push, so the size is already the new index plus one.
        tex->rendererSlot = (static_cast<std::uint64_t>(id) << 32) | entries.size();
        return entries.size() - 1;
    }

    // ---- planning ------------------------------------------------------------------------
    std::uint32_t quadCount() const { return static_cast<std::uint32_t>(vertices.size() / 4); }

    // Adds to the last command when texture and blend mode match and it has room; otherwise starts
    // a new one. Only the last command is considered, because joining an earlier one would change
    // the painting order.
    void addQuad(const engine::Quad& q) {
        const Entry& e = entries[resolve(q.texture)];
        if (e.texture < 0) return;
        if (commands.empty() || commands.back().kind != Command::Kind::Draw ||
            commands.back().texture != e.texture || commands.back().blend != q.blend ||
            commands.back().quadCount >= kMaxQuadsPerDraw) {
            // quadCount() is read before the corners are appended, so it is the index of this
            // quad.
            commands.push_back({Command::Kind::Draw, q.blend, e.texture, quadCount(), 0});
        }
        ++commands.back().quadCount;
        for (const auto& v : q.v)
            vertices.push_back({v.x, v.y, e.u0 + v.u * e.su, e.v0 + v.v * e.sv, q.color.r,
                                q.color.g, q.color.b, q.color.a});
    }

    // The composite quad of a group: its rectangle, sampling the group's
    // surface pixel for pixel (surface rows run bottom-up, like the canvas).
    void addCompositeQuad(const OpenGroup& g, engine::Size design) {
        const float x0 = g.rect.minX(), x1 = g.rect.maxX();
        const float y0 = g.rect.minY(), y1 = g.rect.maxY();
        // Adding 0.5 rounds to the nearest step: an opacity of 0.5 gives 127.5 + 0.5 = 128.
        const auto alpha =
            static_cast<std::uint8_t>(std::clamp(g.opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
        auto vertex = [&](float x, float y) {
            // The surface covers the whole canvas, so a corner's UV is its share of the design
            // size. White with the group's alpha is premultiplied by the shader and scales the
            // surface's colour and alpha alike.
            return Vertex{x, y, x / design.width, y / design.height, 255, 255, 255, alpha};
        };
        vertices.push_back(vertex(x0, y0));
        vertices.push_back(vertex(x1, y0));
        vertices.push_back(vertex(x0, y1));
        vertices.push_back(vertex(x1, y1));
    }

    void closeGroup(engine::Size design) {
        const OpenGroup g = groupStack.back();
        groupStack.pop_back();
        // Must precede addCompositeQuad, so that firstQuad points at the quad about to be added.
        // The command also ends the current batch, which keeps the quads of each Draw contiguous.
        commands.push_back(
            {Command::Kind::EndGroup, engine::BlendMode::Normal, -1, quadCount(), 1});
        addCompositeQuad(g, design);
    }

    // Makes no GL calls. Every BeginGroup it emits gets an EndGroup, even if the list leaves
    // groups open, and an end without an open group is ignored; execute depends on this pairing.
    void plan(const engine::DrawList& list, engine::Size design) {
        vertices.clear();
        commands.clear();
        groupStack.clear();
        vertices.reserve(list.quads().size() * 4);
        const engine::Rect canvas{0, 0, design.width, design.height};
        // Nested groups must be counted so that the right end stops the skipping: an invisible
        // group sets 1, one inside it 2, and the two ends bring it back to 0.
        int skipping = 0;  // depth inside a group that shows nothing
        for (const auto& op : list.ops()) {
            switch (op.type) {
                case engine::DrawOp::Type::Quads:
                    if (skipping) break;
                    for (std::uint32_t i = op.first; i < op.first + op.count; ++i)
                        addQuad(list.quads()[i]);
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
                    // A clip wholly outside the canvas gives a negative width or height here, so
                    // this catches it along with empty ones. Skipped quads are not resolved
                    // either, so their pictures are not placed.
                    if (op.opacity <= 0 || r.size.width <= 0 || r.size.height <= 0) {
                        skipping = 1;
                        break;
                    }
                    groupStack.push_back({r, op.opacity});
                    commands.push_back(
                        {Command::Kind::BeginGroup, engine::BlendMode::Normal, -1, 0, 0});
                    break;
                }
                case engine::DrawOp::Type::EndGroup:
                    if (skipping)
                        --skipping;
                    else if (!groupStack.empty())
                        closeGroup(design);
                    break;
            }
        }
        while (!groupStack.empty()) closeGroup(design);
    }

    // ---- execution ------------------------------------------------------------------------
    Surface& surfaceAt(std::size_t depth, int width, int height) {
        if (surfaces.size() <= depth) surfaces.resize(depth + 1);
        Surface& s = surfaces[depth];
        // A resized framebuffer makes the old surface useless, as surfaces are sampled one pixel
        // to one pixel.
        if (s.texture && (s.width != width || s.height != height)) {
            glDeleteFramebuffers(1, &s.framebuffer);
            glDeleteTextures(1, &s.texture);
            s = Surface{};
        }
        if (!s.texture && !s.broken) {
            s.width = width;
            s.height = height;
            glGenTextures(1, &s.texture);
            glBindTexture(GL_TEXTURE_2D, s.texture);
            // Surface and framebuffer have the same size, so no filtering is wanted.
            setSampling(GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glGenFramebuffers(1, &s.framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.texture,
                                   0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                glDeleteFramebuffers(1, &s.framebuffer);
                glDeleteTextures(1, &s.texture);
                s = Surface{};
                s.broken = true;
                if (!loggedSurfaceError) {
                    warn("offscreen surfaces are not available: groups are drawn without fading");
                    loggedSurfaceError = true;
                }
            }
        }
        return s;
    }

    // Sources are premultiplied, hence GL_ONE rather than GL_SRC_ALPHA; using the latter would
    // apply alpha twice.
    void setBlend(engine::BlendMode mode) {
        if (mode == engine::BlendMode::Additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Needs the vertex and index buffers bound. ES 2.0 has no base vertex for indexed draws, so
    // the attribute pointers move instead and the indices start at 0 each time. For first = 10 the
    // base is 10 * 4 * 20 = 800, with UVs at 808 and colours at 816.
    void drawQuads(std::uint32_t first, std::uint32_t count, engine::RenderStats& stats) {
        const std::size_t base = static_cast<std::size_t>(first) * 4 * sizeof(Vertex);
        auto at = [base](std::size_t offset) {
            return reinterpret_cast<const void*>(base + offset);
        };
        glVertexAttribPointer(static_cast<GLuint>(aPosition), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              at(offsetof(Vertex, x)));
        glVertexAttribPointer(static_cast<GLuint>(aUv), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              at(offsetof(Vertex, u)));
        glVertexAttribPointer(static_cast<GLuint>(aColor), 4, GL_UNSIGNED_BYTE, GL_TRUE,
                              sizeof(Vertex), at(offsetof(Vertex, r)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        // Composite quads of groups pass through here as well, so they count in both figures.
        ++stats.drawCalls;
        stats.quads += count;
    }

    void execute(int fbWidth, int fbHeight, engine::Size design, bool clear,
                 engine::RenderStats& stats) {
        // Whatever is bound on entry is taken as the screen, because some platforms do not use
        // framebuffer 0 for it. It must be read before surfaceAt binds others.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFramebuffer);
        uploadPending();

        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        // The store at least doubles when it grows: 100 quads need 8,000 bytes, and a frame with
        // 101 then raises it to 16,000.
        const std::size_t bytes = vertices.size() * sizeof(Vertex);
        if (bytes > vertexCapacity)
            vertexCapacity = std::max<std::size_t>(bytes, vertexCapacity * 2);
        // A fresh store each frame, so the driver never waits for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity), nullptr,
                     GL_STREAM_DRAW);
        if (bytes)
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());

        glUseProgram(program);
        // Maps 0 to -1 and the design size to +1 with y pointing up. With a width of 960, x = 480
        // becomes 480 * 2/960 - 1 = 0.
        glUniform4f(uProjection, 2.0f / design.width, 2.0f / design.height, -1.0f, -1.0f);
        glUniform1i(uTexture, 0);
        glActiveTexture(GL_TEXTURE0);
        glEnableVertexAttribArray(static_cast<GLuint>(aPosition));
        glEnableVertexAttribArray(static_cast<GLuint>(aUv));
        glEnableVertexAttribArray(static_cast<GLuint>(aColor));
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glViewport(0, 0, fbWidth, fbHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
        if (clear) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }

        // Framebuffers of the open groups; a group whose surface failed draws
        // straight into its parent.
        std::vector<GLuint> targets{static_cast<GLuint>(screenFramebuffer)};
        // One flag for each open group, so its size is the nesting depth and picks the surface:
        // nested groups use surfaces 0 and 1, while a later sibling reuses 0.
        std::vector<bool> direct;
        for (const Command& c : commands) {
            switch (c.kind) {
                case Command::Kind::Draw:
                    glBindTexture(GL_TEXTURE_2D, textures[static_cast<std::size_t>(c.texture)].id);
                    setBlend(c.blend);
                    drawQuads(c.firstQuad, c.quadCount, stats);
                    break;
                case Command::Kind::BeginGroup: {
                    Surface& s = surfaceAt(direct.size(), fbWidth, fbHeight);
                    direct.push_back(s.broken);
                    if (s.broken) break;
                    targets.push_back(s.framebuffer);
                    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
                    // Transparent black, since the surface still holds the group that used this
                    // depth before.
                    glClearColor(0, 0, 0, 0);
                    glClear(GL_COLOR_BUFFER_BIT);
                    break;
                }
                case Command::Kind::EndGroup: {
                    const bool wasDirect = direct.back();
                    direct.pop_back();
                    if (wasDirect) break;
                    targets.pop_back();
                    // The parent has to be bound before the surface is sampled; reading a texture
                    // while drawing into it is undefined in GL.
                    glBindFramebuffer(GL_FRAMEBUFFER, targets.back());
                    glBindTexture(GL_TEXTURE_2D, surfaces[direct.size()].texture);
                    setBlend(engine::BlendMode::Normal);
                    drawQuads(c.firstQuad, 1, stats);
                    break;
                }
            }
        }
        glDisableVertexAttribArray(static_cast<GLuint>(aPosition));
        glDisableVertexAttribArray(static_cast<GLuint>(aUv));
        glDisableVertexAttribArray(static_cast<GLuint>(aColor));

        // Logged once for the life of the renderer, so an error that recurs in each frame does not
        // flood the log.
        if (const GLenum err = glGetError(); err != GL_NO_ERROR && !loggedGlError) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04x", err);
            warn(std::string("GL error ") + code + " while drawing a frame");
            loggedGlError = true;
        }
    }

    void draw(const engine::DrawList& list, engine::Size design, int fbWidth, int fbHeight,
              bool clear, engine::RenderStats& stats) {
        // The design size is a divisor in the projection and in the composite UVs. Nothing is
        // cleared in this case either.
        if (design.width <= 0 || design.height <= 0) return;
        ensureGl();
        plan(list, design);
        execute(fbWidth, fbHeight, design, clear, stats);
    }

    // Counts width * height * 4 for each texture and surface; the CPU copies are left out.
    std::uint64_t textureBytes() const {
        std::uint64_t total = 0;
        for (const auto& t : textures) total += t.bytes();
        for (const auto& s : surfaces)
            total += static_cast<std::uint64_t>(s.width) * static_cast<std::uint64_t>(s.height) * 4;
        return total;
    }
};

GlesRenderer::GlesRenderer(engine::LogSink* log) : GlesRenderer(log, Options{}) {}

GlesRenderer::GlesRenderer(engine::LogSink* log, Options options)
    : impl_(std::make_unique<Impl>(log, options)) {}

GlesRenderer::~GlesRenderer() {
    // The context that owns the GL objects must be current here, unless onContextLost was called
    // before.
    impl_->deleteGlObjects();
}

void GlesRenderer::setFramebufferSize(int width, int height) {
    // At least one pixel, so the viewport, the group surfaces and readPixels do not get an empty
    // size.
    fbWidth_ = std::max(1, width);
    fbHeight_ = std::max(1, height);
}

void GlesRenderer::render(const engine::DrawList& list, engine::Size designSize) {
    stats_ = {};
    impl_->draw(list, designSize, fbWidth_, fbHeight_, true, stats_);
    // Read after drawing, as the frame may have added textures or surfaces.
    stats_.textureBytes = impl_->textureBytes();
}

void GlesRenderer::renderOverlay(const engine::DrawList& list, engine::Size designSize) {
    engine::RenderStats ignored;
    impl_->draw(list, designSize, fbWidth_, fbHeight_, false, ignored);
}

// Reads the framebuffer that the last drawn frame recorded as the screen, or 0 if none was drawn,
// and leaves it bound.
engine::Image GlesRenderer::readPixels() const {
    engine::Image out;
    out.width = fbWidth_;
    out.height = fbHeight_;
    const auto stride = static_cast<std::size_t>(fbWidth_) * 4;
    std::vector<std::uint8_t> bottomUp(stride * static_cast<std::size_t>(fbHeight_));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(impl_->screenFramebuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, fbWidth_, fbHeight_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    out.rgba.resize(bottomUp.size());
    // GL returns the bottom row first, so rows are copied in reverse: with a height of 640, output
    // row 0 comes from row 639.
    for (int row = 0; row < fbHeight_; ++row) {
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(row) * stride,
                    bottomUp.data() + static_cast<std::size_t>(fbHeight_ - 1 - row) * stride,
                    stride);
    }
    return out;
}

void GlesRenderer::onContextLost() {
    impl_->forgetGlObjects();
}

void GlesRenderer::onContextRestored() {
    // Forgetting again makes this work even without a preceding onContextLost. Every id is then 0,
    // so uploadPending sends all textures in full; surfaces return when a group next needs them.
    impl_->forgetGlObjects();
    impl_->createGlObjects();
    impl_->uploadPending();
}

std::size_t GlesRenderer::atlasPageCount() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->textures.begin(), impl_->textures.end(),
                      [](const auto& t) { return t.packer != nullptr; }));
}

// Textures without a packer, which are the pictures too large for a page.
std::size_t GlesRenderer::ownTextureCount() const {
    return impl_->textures.size() - atlasPageCount();
}

std::uint64_t GlesRenderer::textureBytes() const {
    return impl_->textureBytes();
}

}  // namespace sdl
