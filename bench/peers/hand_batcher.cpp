// A minimal hand-written batched OpenGL ES 2 program: the sprite stress
// workload drawn the plain way, to measure the engine's renderer against.
// N rotating, scaled, semi-transparent sprites; every frame the corners are
// worked out on the CPU into one vertex array (four corners a sprite, one
// index buffer made once), uploaded once and drawn with one call per run of
// sprites sharing a texture (with two interleaved textures, every sprite is
// its own run; a run longer than 16-bit indices reach is split). Each frame
// ends with glFinish. Prints, per case, the median frame time and the draw
// calls of a frame:
//     sprite_frame_ms<TAB>N/size/textures<TAB>median ms
//     sprite_draw_calls<TAB>N/size/textures<TAB>calls
//
//     peer_hand_batcher [--frames N] [--case N/size/textures]
//
// --case runs that one case alone ("20000/eighth/1tex"), for profiling.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "StressWorkload.h"

namespace {

using stress::kH;
using stress::kPicture;
using stress::kW;

struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};

struct Sprite {
    float x, y, scale, angle, spin;
    int texture;
};

GLuint compile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "hand_batcher: shader: %s\n", log);
        std::exit(2);
    }
    return s;
}

GLuint program() {
    const char* vs =
        "attribute vec2 a_pos; attribute vec2 a_uv; attribute vec4 a_col;\n"
        "varying vec2 v_uv; varying vec4 v_col;\n"
        "void main() {\n"
        "  v_uv = a_uv; v_col = a_col;\n"
        "  gl_Position = vec4(a_pos.x / 480.0 - 1.0, 1.0 - a_pos.y / 320.0, 0.0, 1.0);\n"
        "}\n";
    const char* fs =
        "precision mediump float; uniform sampler2D u_tex;\n"
        "varying vec2 v_uv; varying vec4 v_col;\n"
        "void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_col; }\n";
    const GLuint p = glCreateProgram();
    glAttachShader(p, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(p, compile(GL_FRAGMENT_SHADER, fs));
    glBindAttribLocation(p, 0, "a_pos");
    glBindAttribLocation(p, 1, "a_uv");
    glBindAttribLocation(p, 2, "a_col");
    glLinkProgram(p);
    return p;
}

// GLES 2 indices are 16-bit: one draw call covers at most this many sprites.
constexpr int kMaxQuads = 65536 / 4;

// Writes one sprite's four corners.
void corners(const Sprite& s, float half, Vertex* out) {
    const float c = std::cos(s.angle) * half * s.scale;
    const float n = std::sin(s.angle) * half * s.scale;
    out[0] = {s.x - c + n, s.y - n - c, 0, 0, 255, 255, 255, 160};
    out[1] = {s.x + c + n, s.y + n - c, 1, 0, 255, 255, 255, 160};
    out[2] = {s.x - c - n, s.y - n + c, 0, 1, 255, 255, 255, 160};
    out[3] = {s.x + c - n, s.y + n + c, 1, 1, 255, 255, 255, 160};
}

// Draws `count` sprites from `first`, in calls of at most kMaxQuads.
int drawRun(int first, int count) {
    int calls = 0;
    for (int done = 0; done < count; done += kMaxQuads, ++calls) {
        const auto base = static_cast<std::uintptr_t>(first + done) * 4 * sizeof(Vertex);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + 8));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + 16));
        glDrawElements(GL_TRIANGLES, std::min(kMaxQuads, count - done) * 6, GL_UNSIGNED_SHORT,
                       nullptr);
    }
    return calls;
}

stress::Result runCase(int n, float baseScale, int textures, const GLuint* tex, GLuint buffer,
                       int frames) {
    std::vector<Sprite> sprites(static_cast<std::size_t>(n));
    stress::Scatter scatter;
    for (int i = 0; i < n; ++i) {
        Sprite& s = sprites[static_cast<std::size_t>(i)];
        s.x = scatter.next(kW);
        s.y = scatter.next(kH);
        s.scale = baseScale * (0.75f + scatter.next(0.5f));
        s.angle = scatter.next(6.2831853f);
        s.spin = (0.5f + scatter.next(2.0f)) / 60.0f;
        s.texture = textures == 2 ? i % 2 : 0;
    }
    std::vector<Vertex> vertices(static_cast<std::size_t>(n) * 4);
    std::vector<double> times;
    const float half = kPicture / 2.0f;
    int calls = 0;
    for (int f = 0; f < frames + 5; ++f) {
        const double start = stress::now();
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < n; ++i) {
            Sprite& s = sprites[static_cast<std::size_t>(i)];
            s.angle += s.spin;
            corners(s, half, &vertices[static_cast<std::size_t>(i) * 4]);
        }
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STREAM_DRAW);
        calls = 0;
        int runStart = 0;
        for (int i = 1; i <= n; ++i) {
            const std::size_t at = static_cast<std::size_t>(runStart);
            if (i < n && sprites[static_cast<std::size_t>(i)].texture == sprites[at].texture)
                continue;
            glBindTexture(GL_TEXTURE_2D, tex[sprites[at].texture]);
            calls += drawRun(runStart, i - runStart);
            runStart = i;
        }
        glFinish();
        if (f >= 5) times.push_back((stress::now() - start) * 1e3);  // the first frames warm up
    }
    return {stress::median(times), calls};
}

}  // namespace

int main(int argc, char** argv) {
    const stress::Options options = stress::parseOptions(argc, argv);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "hand_batcher: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("sprites", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "hand_batcher: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, kW, kH);
    glClearColor(0.1f, 0.1f, 0.15f, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLuint prog = program();
    glUseProgram(prog);
    glUniform1i(glGetUniformLocation(prog, "u_tex"), 0);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    GLuint tex[2];
    glGenTextures(2, tex);
    const std::vector<std::uint8_t> pixels[2] = {stress::softSpot(255, 128, 64),
                                                 stress::softSpot(64, 128, 255)};
    for (int t = 0; t < 2; ++t) {
        glBindTexture(GL_TEXTURE_2D, tex[t]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPicture, kPicture, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels[t].data());
    }
    // The same two triangles of every quad, made once.
    std::vector<std::uint16_t> indices;
    for (int q = 0; q < kMaxQuads; ++q) {
        const auto v = static_cast<std::uint16_t>(q * 4);
        for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<std::uint16_t>(v + k));
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    const GLuint buffer = buffers[0];
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    stress::forEachCase(options, [&](int n, float scale, int textures) {
        return runCase(n, scale, textures, tex, buffer, options.frames);
    });
    glDeleteBuffers(2, buffers);
    glDeleteTextures(2, tex);
    glDeleteProgram(prog);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
